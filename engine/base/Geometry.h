#pragma once
// Points, sizes, rectangles, colours and the 2-D affine transform used by the scene graph.
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rl {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    bool containsPoint(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color4F&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr Affine identity() { return {}; }
    // The same numbers, bit for bit: three word compares where six float compares (and their
    // NaN checks) would be, for what is asked of every sprite drawn. (-0 and 0 count as different,
    // which only ever means working a kept quad out again.)
    bool operator==(const Affine& o) const { return std::memcmp(this, &o, sizeof(Affine)) == 0; }
    // The one identity a local view hands its children: a child may tell it by its address and
    // skip multiplying by it.
    static const Affine& sharedIdentity() {
        static const Affine one{};
        return one;
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this applied after `inner`: (this * inner)(p) = this(inner(p))
    Affine operator*(const Affine& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {};
        float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // The most a length grows under the transform (the longer image of the two unit axes; for
    // a rotation and scale, the scale).
    float largestStretch() const {
        const float x = a * a + b * b, y = c * c + d * d;
        return std::sqrt(x < y ? y : x);
    }
    // The axis-aligned box around a rectangle after the transform.
    Rect applyToBounds(const Rect& r) const {
        const Vec2 centre = apply({r.midX(), r.midY()});
        const float hw = 0.5f * (std::fabs(a * r.size.width) + std::fabs(c * r.size.height));
        const float hh = 0.5f * (std::fabs(b * r.size.width) + std::fabs(d * r.size.height));
        return {centre.x - hw, centre.y - hh, 2 * hw, 2 * hh};
    }
};
static_assert(sizeof(Affine) == 6 * sizeof(float), "compared as bytes: no padding");

}  // namespace rl
