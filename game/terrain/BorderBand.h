#pragma once
// The 18-point textured band laid along the top of the ground: the geometry shared by the hill
// line's band and the border of a filled polygon.
#include "base/Geometry.h"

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

}  // namespace BorderBand
