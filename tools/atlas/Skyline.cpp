/*
 * Keeps the outline of the placed rectangles as segments running left to right without gaps, and
 * rests each new one where its y comes out smallest. Only the outline is stored, so gaps buried
 * under a rectangle are not filled later.
 */
#include "Skyline.h"

#include <algorithm>
#include <climits>

Skyline::Skyline(int width, int height) : width_(width), height_(height) {
    segments_.push_back({0, 0, width});
}

bool Skyline::place(int w, int h, int& outX, int& outY) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return false;
    int bestY = INT_MAX, bestX = 0;
    std::size_t best = segments_.size();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const int x = segments_[i].x;
        // Starts only grow from here, so later segments would overrun the right edge too.
        if (x + w > width_) break;
        // The rectangle rests on the highest segment it spans.
        int y = 0, covered = 0;
        for (std::size_t j = i; j < segments_.size() && covered < w; ++j) {
            y = std::max(y, segments_[j].y);
            covered = segments_[j].x + segments_[j].w - x;
        }
        if (y + h <= height_ && (y < bestY || (y == bestY && x < bestX))) {
            bestY = y;
            bestX = x;
            best = i;
        }
    }
    // Nothing fitted: the outline, outX and outY stay untouched, so the caller can try another
    // page.
    if (best == segments_.size()) return false;

    // The new top covers [x, x + w); segments under it shrink or go.
    Segment top{bestX, bestY + h, w};
    std::vector<Segment> next;
    next.reserve(segments_.size() + 2);
    for (const Segment& s : segments_) {
        const int s0 = s.x, s1 = s.x + s.w, t0 = top.x, t1 = top.x + top.w;
        if (s1 <= t0 || s0 >= t1) {
            if (s0 >= t1 && (next.empty() || next.back().x < t0)) next.push_back(top);
            next.push_back(s);
            continue;
        }
        if (s0 < t0) next.push_back({s0, s.y, t0 - s0});
        if (next.empty() || next.back().x < t0) next.push_back(top);
        // Placing 4 x 3 on a fresh width of 10 turns {0,0,10} into {0,3,4} and {4,0,6}.
        if (s1 > t1) next.push_back({t1, s.y, s1 - t1});
    }
    segments_ = std::move(next);
    used_ = std::max(used_, bestY + h);
    outX = bestX;
    outY = bestY;
    return true;
}
