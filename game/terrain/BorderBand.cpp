// Band geometry shared by the hill line and the filled polygons.
#include "terrain/BorderBand.h"

#include <cmath>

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

}  // namespace BorderBand
