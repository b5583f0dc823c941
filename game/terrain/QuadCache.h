#pragma once
// A terrain triangle list as the renderer takes it (positions mapped into the drawing space, one
// quad per triangle whose fourth corner repeats the third), kept while the transform it was made
// with stays the same. Under the race layer's view the ground's transform does not change while
// the camera moves, so every vertex is worked out once; a stretch not drawn before is added when
// it is first drawn.
#include <vector>

#include "base/Geometry.h"
#include "render/Renderer.h"

class QuadCache {
public:
    // Forgets what was made: the triangles (positions or texture coordinates) changed.
    void clear() { from_ = to_ = 0; }

    // Quads of triangles [first, first + count) of a list of `total` triangles whose positions
    // are in pixels (points × contentScale), mapped through nodeToWorld into points. The list
    // must be the one of the last call, unless clear() came between.
    const rl::Vertex* quads(const rl::Vec2* positions, const rl::Vec2* texCoords, int total, int first,
                            int count, const rl::Affine& nodeToWorld, float contentScale);

    // Triangles worked out since the last clear() or change of transform (for the tests).
    int madeCount() const { return to_ - from_; }

private:
    void make(const rl::Vec2* positions, const rl::Vec2* texCoords, int from, int to);

    std::vector<rl::Vertex> quads_;
    rl::Affine nodeToWorld_;  // what the quads were made for
    float contentScale_ = 0;
    rl::Affine transform_;   // pixels to the drawing space
    int from_ = 0, to_ = 0;  // the triangles made, a contiguous stretch
};
