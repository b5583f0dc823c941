#pragma once
// The drawing surface as the game sees it: the frame size in pixels and the design size the game
// lays itself out in. The design size is letterboxed into the frame (aspect kept, bars at the sides).
#include "base/Geometry.h"

namespace rl {

class View {
public:
    static View* shared();

    void setFrameSize(float w, float h);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float w, float h);
    Size getDesignResolutionSize() const { return design_; }
    // Design points → pixels (uniform) and the letterboxed viewport in pixels.
    float scale() const;
    Rect viewportInPixels() const;
    // A point in frame pixels (origin top left, as devices report) → design points (origin bottom left).
    Vec2 pixelsToDesign(Vec2 pixelsTopLeft) const;

private:
    Size frame_{1280, 720};
    Size design_{568, 320};
};

}  // namespace rl
