#pragma once
// Rectangle packing for atlas pages: a skyline of placed rectangles, each new one put as low (then
// as far left) as it fits.
#include <vector>

class Skyline {
public:
    Skyline(int width, int height);
    // Places a w × h rectangle; false when it does not fit. x, y: its top-left corner.
    bool place(int w, int h, int& x, int& y);
    // The lowest row any placed rectangle reaches (how tall the page needs to be).
    int usedHeight() const { return used_; }

private:
    struct Segment {
        int x, y, w;
    };
    std::vector<Segment> segments_;
    int width_, height_, used_ = 0;
};
