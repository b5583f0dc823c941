#pragma once
// Ear clipping of a simple polygon into triangles: the ground fill and the terrain modules are
// filled through it. Points are taken in order, the last joined to the first, either winding.
#include <vector>

// The triangulator's point type.
struct Vector2d {
    float x = 0, y = 0;
    bool operator==(const Vector2d&) const = default;
};

class Triangulate {
public:
    // Appends the triangles of the contour to result, three points each, every triangle counter-
    // clockwise. False for fewer than 3 points or when no ear can be found (a self-intersecting or
    // degenerate contour); the triangles found until then stay in result.
    static bool Process(const Vector2d* contour, int n, std::vector<Vector2d>& result);
    static bool Process(const std::vector<Vector2d>& contour, std::vector<Vector2d>& result) {
        return Process(contour.data(), static_cast<int>(contour.size()), result);
    }

    // Signed area by the shoelace sum: positive for a counter-clockwise contour.
    static float Area(const Vector2d* contour, int n);

    // True when p lies inside triangle abc (counter-clockwise) or on its edges.
    static bool InsideTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px,
                               float py);

    // True when corner v of triangle (V[u], V[v], V[w]) is convex and no other of the n remaining
    // points V[0..n) lies inside it.
    static bool Snip(const Vector2d* contour, int u, int v, int w, int n, const int* V);
};
