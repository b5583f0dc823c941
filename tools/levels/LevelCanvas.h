#pragma once
// A small software canvas for the level pictures: world pixels in, an RGBA picture out. Filled
// polygons (even-odd, so the hill line's walls and pits fill as they stand), thick lines, discs and
// a plain 5×7 capital-letter font for captions; blending is ordinary alpha over an opaque canvas.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

struct CanvasColor {
    uint8_t r, g, b, a = 255;
};

class LevelCanvas {
public:
    // A picture width × height pixels showing the world from (left, bottom) at `scale` picture
    // pixels per world pixel.
    LevelCanvas(int width, int height, rl::Vec2 worldBottomLeft, float scale);

    int width() const { return width_; }
    int height() const { return height_; }
    // World point to picture pixel (y down).
    rl::Vec2 toPicture(rl::Vec2 world) const;

    void clear(CanvasColor top, CanvasColor bottom);  // a vertical gradient
    // Shapes in world pixels.
    void fillPolygon(const std::vector<rl::Vec2>& world, CanvasColor c);
    void line(rl::Vec2 a, rl::Vec2 b, float widthPx, CanvasColor c);
    void disc(rl::Vec2 centre, float radiusWorld, CanvasColor c);
    void outline(const std::vector<rl::Vec2>& world, float widthPx, CanvasColor c, bool closed = true);
    // Picture-space drawing (pixels, y down) for the caption, labels and scale bar.
    void fillRectPx(float x0, float y0, float x1, float y1, CanvasColor c);
    // Text in capitals, digits and a few signs; `size` is the pixel size of one font dot. Returns
    // the width drawn.
    float textPx(float x, float y, const std::string& text, float size, CanvasColor c);
    static float textWidth(const std::string& text, float size);

    const std::vector<uint8_t>& pixels() const { return rgba_; }

private:
    void fillPolygonPx(const std::vector<rl::Vec2>& px, CanvasColor c);
    void blend(int x, int y, CanvasColor c, float coverage);

    int width_, height_;
    rl::Vec2 origin_;
    float scale_;
    std::vector<uint8_t> rgba_;
};
