#pragma once
// The 18-point textured band laid along the top of the ground: the geometry shared by the hill
// line's band and the border of a filled polygon, and the drawing of a textured triangle list.
#include "base/Geometry.h"
#include "render/Renderer.h"

namespace BorderBand {

// Thickness of the band in points.
constexpr float kWidth = 18.0f;

// Offset of the band's top from an edge p→q: its left normal, kWidth long (above a left-to-right
// edge, below a right-to-left one; a zero-length edge points right).
rl::Vec2 offset(rl::Vec2 p, rl::Vec2 q);

// Appends one band triangle with its texture coordinates when it fits into capacity vertices.
// Returns false (and appends nothing) when it does not.
bool addTriangle(rl::Vec2* vertices, rl::Vec2* texCoords, int& count, int capacity, const rl::Vec2 v[3],
                 const rl::Vec2 uv[3]);

// Draws count vertices of a triangle list whose positions are in pixels of the node's space (points
// multiplied by contentScale): they are mapped through nodeToWorld into design points.
void drawTriangles(rl::Renderer& r, const rl::Texture* texture, const rl::Vec2* vertices,
                   const rl::Vec2* texCoords, int count, const rl::Affine& nodeToWorld, float contentScale,
                   rl::TexEnv env, rl::BlendMode blend);

}  // namespace BorderBand
