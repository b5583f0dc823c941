// View: the design size letterboxed into the frame.
#include "director/View.h"

#include <algorithm>

namespace rl {

View* View::shared() {
    static View v;
    return &v;
}

// Both sizes are held at 1 or more, so the divisions by the design size and by the scale stay
// defined.
void View::setFrameSize(float w, float h) { frame_ = {std::max(1.0f, w), std::max(1.0f, h)}; }
void View::setDesignResolutionSize(float w, float h) { design_ = {std::max(1.0f, w), std::max(1.0f, h)}; }

float View::scale() const { return std::min(frame_.width / design_.width, frame_.height / design_.height); }

Rect View::viewportInPixels() const {
    const float s = scale();
    const float w = design_.width * s, h = design_.height * s;
    return {(frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h};
}

// The y axis is flipped, and points on the bars land outside the design area. With the default
// sizes the scale is 2.25 and each side bar 1 pixel, so pixel (1, 720) gives (0, 0).
Vec2 View::pixelsToDesign(Vec2 p) const {
    const Rect vp = viewportInPixels();
    const float s = scale();
    return {(p.x - vp.origin.x) / s, (frame_.height - p.y - vp.origin.y) / s};
}

}  // namespace rl
