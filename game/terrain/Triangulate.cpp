// Ear clipping: walk three consecutive remaining corners and cut off the middle one as soon as it
// is an ear; each cut leaves a simple polygon with one corner fewer.
#include "terrain/Triangulate.h"

namespace {
// Twice the signed area a corner must have to count as convex: collinear corners are no ears.
constexpr float kEpsilon = 1e-10f;
}  // namespace

float Triangulate::Area(const Vector2d* contour, int n) {
    float a = 0;
    for (int p = n - 1, q = 0; q < n; p = q++) a += contour[p].x * contour[q].y - contour[q].x * contour[p].y;
    return a * 0.5f;
}

bool Triangulate::InsideTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px,
                                 float py) {
    float abp = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    float bcp = (cx - bx) * (py - by) - (cy - by) * (px - bx);
    float cap = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
    return abp >= 0 && bcp >= 0 && cap >= 0;
}

bool Triangulate::Snip(const Vector2d* contour, int u, int v, int w, int n, const int* V) {
    const Vector2d& a = contour[V[u]];
    const Vector2d& b = contour[V[v]];
    const Vector2d& c = contour[V[w]];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < kEpsilon) return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        const Vector2d& q = contour[V[p]];
        if (InsideTriangle(a.x, a.y, b.x, b.y, c.x, c.y, q.x, q.y)) return false;
    }
    return true;
}

bool Triangulate::Process(const Vector2d* contour, int n, std::vector<Vector2d>& result) {
    if (n < 3) return false;

    // Remaining corners, counter-clockwise whatever the contour's own winding. The buffer is
    // reused: the ground is re-triangulated whenever the drawn window moves.
    static std::vector<int> V;
    V.resize(static_cast<std::size_t>(n));
    if (Area(contour, n) > 0) {
        for (int i = 0; i < n; ++i) V[i] = i;
    } else {
        for (int i = 0; i < n; ++i) V[i] = n - 1 - i;
    }

    int nv = n;
    int tries = 2 * nv;  // without an ear in a full round or two the contour is not simple
    for (int v = nv - 1; nv > 2;) {
        if (tries-- <= 0) return false;
        int u = v < nv ? v : 0;
        v = u + 1 < nv ? u + 1 : 0;
        int w = v + 1 < nv ? v + 1 : 0;
        if (Snip(contour, u, v, w, nv, V.data())) {
            result.push_back(contour[V[u]]);
            result.push_back(contour[V[v]]);
            result.push_back(contour[V[w]]);
            V.erase(V.begin() + v);
            --nv;
            tries = 2 * nv;
        }
    }
    return true;
}
