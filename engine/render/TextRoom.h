#pragma once
// Room on an atlas page for rasterised text: rectangles handed out on shelves (rows of a height),
// so labels draw from the page the HUD's pictures are on. Nothing is freed one by one: when the
// room is full, the cache drops unused text and places the rest again from the top.
#include <vector>

#include "render/AtlasIndex.h"

namespace rl {

class TextRoom {
public:
    void reset(const PixelRect& area);
    // A w × h rectangle inside the area; false when it does not fit.
    bool place(int w, int h, PixelRect& out);
    const PixelRect& area() const { return area_; }

private:
    struct Shelf {
        int y, h, used;
    };
    PixelRect area_;
    std::vector<Shelf> shelves_;
    int nextY_ = 0;
};

}  // namespace rl
