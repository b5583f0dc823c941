// The level pictures' canvas: scanline polygon fill with 4× vertical sampling for soft edges,
// lines as filled quads with round ends, discs as polygons, and a 5×7 dot font.
//
// Sections: set-up · polygons and lines · picture-space drawing · font
#include "LevelCanvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

// ---- set-up

LevelCanvas::LevelCanvas(int width, int height, rl::Vec2 worldBottomLeft, float scale)
    : width_(width),
      height_(height),
      origin_(worldBottomLeft),
      scale_(scale),
      rgba_(static_cast<std::size_t>(width) * height * 4, 255) {}

// Moves the point to the canvas origin, scales it and flips y. With origin (0, 0), scale 0.5 and
// height 100, world (20, 40) lands at picture (10, 80).
rl::Vec2 LevelCanvas::toPicture(rl::Vec2 w) const {
    return {(w.x - origin_.x) * scale_, height_ - (w.y - origin_.y) * scale_};
}

void LevelCanvas::clear(CanvasColor top, CanvasColor bottom) {
    for (int y = 0; y < height_; ++y) {
        // Runs from 0 on the first row to 1 on the last; a picture one row high would divide by
        // zero, so it takes the top colour.
        const float t = height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0;
        const CanvasColor c{static_cast<uint8_t>(top.r + (bottom.r - top.r) * t),
                            static_cast<uint8_t>(top.g + (bottom.g - top.g) * t),
                            static_cast<uint8_t>(top.b + (bottom.b - top.b) * t), 255};
        for (int x = 0; x < width_; ++x) {
            uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
        }
    }
}

// The one place where shapes reach the pixels. It does its own clipping, so callers may pass
// points outside the picture.
void LevelCanvas::blend(int x, int y, CanvasColor c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    // Coverage is capped because spans summed in floating point may come out a little above 1.
    // Half coverage of an opaque 200 over 100 gives 150. The alpha byte is not touched, so the
    // canvas stays opaque.
    const float a = std::min(1.0f, coverage) * c.a / 255.0f;
    uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
}

// ---- polygons and lines

void LevelCanvas::fillPolygonPx(const std::vector<rl::Vec2>& px, CanvasColor c) {
    if (px.size() < 3) return;
    float minY = px[0].y, maxY = px[0].y;
    for (const rl::Vec2& p : px) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Rows are clipped to the picture; a polygon wholly above or below it leaves y0 greater than
    // y1 and the loop does not run.
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    constexpr int kSub = 4;  // sample rows per pixel row
    std::vector<float> coverage(static_cast<std::size_t>(width_) + 1);
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        // Coverage gathers over all the sample rows of one pixel row and is blended once at the
        // end. Blending each sample row by itself would give a translucent colour a different
        // strength.
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int s = 0; s < kSub; ++s) {
            // Sample rows sit at the middle of each quarter: 0.125, 0.375, 0.625 and 0.875 below
            // the pixel's top.
            const float sy = y + (s + 0.5f) / kSub;
            xs.clear();
            for (std::size_t i = 0, j = px.size() - 1; i < px.size(); j = i++) {
                const rl::Vec2 a = px[j], b = px[i];
                // The test counts an end exactly on the sample row as above it. A corner shared by
                // two edges is therefore crossed once when the outline passes through, and twice
                // or not at all at a peak, which keeps the crossings paired. Horizontal edges
                // never pass, so the division cannot be by zero.
                if ((a.y <= sy) != (b.y <= sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            // Edges come in outline order, but the spans below pair crossings from left to right.
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                // Span [xa, xb) with partial coverage of its end pixels.
                const float xa = std::clamp(xs[k], 0.0f, static_cast<float>(width_));
                const float xb = std::clamp(xs[k + 1], 0.0f, static_cast<float>(width_));
                if (xb <= xa) continue;
                const int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
                if (ia == ib) {
                    // Both ends fall in one pixel, so it gets the span's own width.
                    coverage[ia] += (xb - xa) / kSub;
                    continue;
                }
                // A span from 2.25 to 4.5 adds 0.75, 1 and 0.5 to pixels 2, 3 and 4, each divided
                // by the four sample rows.
                coverage[ia] += (ia + 1 - xa) / kSub;
                for (int x = ia + 1; x < ib; ++x) coverage[x] += 1.0f / kSub;
                // A span clamped to the right edge ends at ib == width_, where there is no pixel
                // to cover.
                if (ib < width_) coverage[ib] += (xb - ib) / kSub;
            }
        }
        for (int x = 0; x < width_; ++x)
            if (coverage[x] > 0) blend(x, y, c, coverage[x]);
    }
}

void LevelCanvas::fillPolygon(const std::vector<rl::Vec2>& world, CanvasColor c) {
    std::vector<rl::Vec2> px;
    px.reserve(world.size());
    for (const rl::Vec2& p : world) px.push_back(toPicture(p));
    fillPolygonPx(px, c);
}

// The ends are in world pixels but w is in picture pixels, so a line keeps its thickness at any
// scale.
void LevelCanvas::line(rl::Vec2 a, rl::Vec2 b, float w, CanvasColor c) {
    const rl::Vec2 pa = toPicture(a), pb = toPicture(b);
    const float dx = pb.x - pa.x, dy = pb.y - pa.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Ends that meet in the picture have no direction, and the division below would fail; nothing
    // is drawn.
    if (len < 1e-4f) return;
    // The normal, half the width long, is laid off to both sides: a horizontal line with w = 4
    // reaches 2 pixels up and 2 down.
    const float nx = -dy / len * w / 2, ny = dx / len * w / 2;
    fillPolygonPx(
        {{pa.x + nx, pa.y + ny}, {pb.x + nx, pb.y + ny}, {pb.x - nx, pb.y - ny}, {pa.x - nx, pa.y - ny}}, c);
}

void LevelCanvas::outline(const std::vector<rl::Vec2>& world, float w, CanvasColor c, bool closed) {
    for (std::size_t i = 0; i + 1 < world.size(); ++i) line(world[i], world[i + 1], w, c);
    // Two points are already joined by the loop; closing them would draw the same segment twice.
    if (closed && world.size() > 2) line(world.back(), world.front(), w, c);
}

void LevelCanvas::disc(rl::Vec2 centre, float radius, CanvasColor c) {
    // The number of sides follows the radius in the picture: world radius 100 at scale 0.25 gets
    // 25 sides, small discs keep 8 and large ones stop at 48.
    const int n = std::clamp(static_cast<int>(radius * scale_), 8, 48);
    std::vector<rl::Vec2> pts;
    for (int i = 0; i < n; ++i) {
        const float t = 6.2831853f * i / n;
        pts.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
    }
    fillPolygon(pts, c);
}

// ---- picture-space drawing

void LevelCanvas::fillRectPx(float x0, float y0, float x1, float y1, CanvasColor c) {
    fillPolygonPx({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
}

// ---- font

namespace {

// Seven rows of five dots each, the top row first; bit 4 is the left dot.
struct Glyph {
    char ch;
    uint8_t rows[7];
};

// Letters are stored as capitals only, because glyphOf raises its argument before it searches. The
// order does not matter, but a character entered twice would use its first entry.
constexpr Glyph kGlyphs[] = {
    {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}}, {'B', {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}},
    {'C', {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}}, {'D', {0x1e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1e}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}}, {'F', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10}},
    {'G', {0x0e, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0f}}, {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}},
    {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}}, {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}},
    {'Q', {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}}, {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}}, {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0a}}, {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0a, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}},
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}}, {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}}, {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}}, {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}}, {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}}, {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0c, 0x04, 0x08}},
    {':', {0x00, 0x0c, 0x0c, 0x00, 0x0c, 0x0c, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'?', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}}, {'+', {0x00, 0x04, 0x04, 0x1f, 0x04, 0x04, 0x00}},
};

const Glyph* glyphOf(char ch) {
    // toupper is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the cast.
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

}  // namespace

float LevelCanvas::textWidth(const std::string& text, float size) {
    // Each character takes 5 dots and a gap of 1, without the gap after the last: three characters
    // at size 2 are 34 wide. The empty case is apart because the unsigned 0 - 1 would wrap to a
    // huge number.
    return text.empty() ? 0 : (6 * text.size() - 1) * size;
}

float LevelCanvas::textPx(float x, float y, const std::string& text, float size, CanvasColor c) {
    float cx = x;
    for (char ch : text) {
        if (const Glyph* g = glyphOf(ch)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        fillRectPx(cx + col * size, y + row * size, cx + (col + 1) * size,
                                   y + (row + 1) * size, c);
        }
        cx += 6 * size;  // unknown characters (and spaces) leave a gap
    }
    // This counts the gap after the last character too, so three characters at size 2 return 36
    // where textWidth gives 34.
    return cx - x;
}
