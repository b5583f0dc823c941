#include "render/TextRoom.h"

namespace rl {

void TextRoom::reset(const PixelRect& area) {
    area_ = area;
    shelves_.clear();
    nextY_ = 0;
}

bool TextRoom::place(int w, int h, PixelRect& out) {
    if (w <= 0 || h <= 0 || w > area_.w || h > area_.h) return false;
    // The lowest shelf that takes it without wasting more than a quarter of its height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (s.h >= h && s.h <= h + h / 4 + 2 && s.used + w <= area_.w && (!best || s.h < best->h)) best = &s;
    if (!best) {
        if (nextY_ + h > area_.h) return false;
        shelves_.push_back({nextY_, h, 0});
        nextY_ += h;
        best = &shelves_.back();
    }
    out = {area_.x + best->used, area_.y + best->y, w, h};
    best->used += w;
    return true;
}

}  // namespace rl
