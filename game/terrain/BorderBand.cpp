// Band geometry and the triangle-list drawing shared by the hill line and the filled polygons.
#include "terrain/BorderBand.h"

#include <cmath>
#include <vector>

namespace BorderBand {

rl::Vec2 offset(rl::Vec2 p, rl::Vec2 q) {
    // The direction angle is taken with atan and turned by half a turn for leftward edges, so that
    // vertical edges and backward steps get a well-defined side.
    float theta;
    if (q.x == p.x) {
        theta = q.y > p.y ? static_cast<float>(M_PI_2) : -static_cast<float>(M_PI_2);
    } else {
        theta = std::atan((q.y - p.y) / (q.x - p.x));
        if (p.x > q.x) theta += static_cast<float>(M_PI);
    }
    return {-kWidth * std::sin(theta), kWidth * std::cos(theta)};
}

bool addTriangle(rl::Vec2* vertices, rl::Vec2* texCoords, int& count, int capacity, const rl::Vec2 v[3],
                 const rl::Vec2 uv[3]) {
    if (count + 3 > capacity) return false;
    for (int k = 0; k < 3; ++k) {
        vertices[count + k] = v[k];
        texCoords[count + k] = uv[k];
    }
    count += 3;
    return true;
}

void drawTriangles(rl::Renderer& r, const rl::Texture* texture, const rl::Vec2* vertices,
                   const rl::Vec2* texCoords, int count, const rl::Affine& nodeToWorld, float contentScale,
                   rl::TexEnv env, rl::BlendMode blend) {
    if (count <= 0) return;
    // One scratch buffer for every terrain draw call: drawing is single-threaded and the buffer
    // stops growing after the first frames.
    static std::vector<rl::Vertex> scratch;
    if (scratch.size() < static_cast<std::size_t>(count)) scratch.resize(static_cast<std::size_t>(count));
    float inv = contentScale > 0 ? 1.0f / contentScale : 1.0f;
    rl::Affine m = nodeToWorld * rl::Affine{inv, 0, 0, inv, 0, 0};
    for (int i = 0; i < count; ++i) {
        scratch[i].pos = m.apply(vertices[i]);
        scratch[i].uv = texCoords[i];
        scratch[i].color = rl::Color4B{};  // white: the texture alone
    }
    r.drawTriangles(texture, scratch.data(), count, env, blend);
}

}  // namespace BorderBand
