// Rasterising a level's side view.
#include "ProfilePicture.h"

#include <algorithm>
#include <cmath>

#include "render/Renderer.h"

namespace {
constexpr int kMinHeight = 48, kMaxHeight = 160;
constexpr float kHeightStretch = 2.0f;
constexpr int kMargin = 4;
}  // namespace

// The scales are settled first, because px() and py() depend on them. Painting then goes from back
// to front: sky, ground, modules, objects, posts. Each layer covers the ones before it, and
// drawRide() later adds its path on top.
ProfilePicture::ProfilePicture(const TrackSurvey& survey, int width) : survey_(survey), w_(width) {
    // The floor of 1 here and for the length keeps the divisions below away from zero when the
    // survey is empty.
    float top = std::max(survey.top, 1.0f);
    for (const TrackSurvey::Edge& e : survey.moduleEdges) top = std::max({top, e.a.y, e.b.y});
    for (const TrackSurvey::Box& b : survey.objects) top = std::max(top, b.hi.y);
    const float length = std::max(survey.length, 1.0f);
    scale_ = static_cast<float>(w_ - 2 * kMargin) / length;
    yScale_ = kHeightStretch * scale_;
    x0_ = -kMargin / scale_;
    // With a width of 800 and a length of 7920, scale_ is 0.1 and yScale_ 0.2. A top of 300 needs
    // 60 + 8 = 68 rows, which fits. A top of 1000 would need 208, is held to 160, and yScale_ then
    // drops to 152 / 1000 = 0.152.
    h_ = std::clamp(static_cast<int>(std::ceil(top * yScale_)) + 2 * kMargin, kMinHeight, kMaxHeight);
    // A very tall level is drawn squeezed rather than cut off.
    yScale_ = std::min(yScale_, static_cast<float>(h_ - 2 * kMargin) / top);
    // Must follow the final yScale_, so that the zero line lies exactly kMargin pixels above the
    // bottom row.
    y0_ = -kMargin / yScale_;
    rgba_.assign(static_cast<std::size_t>(w_) * h_ * 4, 255);

    // Sky, lighter towards the top.
    for (int y = 0; y < h_; ++y) {
        const float t = static_cast<float>(y) / h_;
        const Colour sky{static_cast<uint8_t>(170 + 60 * (1 - t)), static_cast<uint8_t>(205 + 40 * (1 - t)),
                         250};
        for (int x = 0; x < w_; ++x) plot(x, y, sky);
    }

    // The ground: the hill line closed along the zero line.
    std::vector<TrackSurvey::Edge> ground;
    const std::vector<rl::Vec2>& hill = survey.hill;
    for (std::size_t i = 0; i + 1 < hill.size(); ++i) ground.push_back({hill[i], hill[i + 1]});
    // The three extra edges go down at the right end, back along zero and up at the left end.
    // Without them fill() would meet unpaired crossings on some rows.
    if (!hill.empty()) {
        ground.push_back({hill.back(), {hill.back().x, 0}});
        ground.push_back({{hill.back().x, 0}, {hill.front().x, 0}});
        ground.push_back({{hill.front().x, 0}, hill.front()});
    }
    fill(ground, {139, 104, 64});
    for (std::size_t i = 0; i + 1 < hill.size(); ++i) {
        const bool hole = hill[i].y <= 0 && hill[i + 1].y <= 0;
        line(hill[i], hill[i + 1], hole ? Colour{220, 30, 30} : Colour{70, 150, 50}, hole ? 3 : 2);
    }

    fill(survey.moduleEdges, {150, 120, 90});
    for (const TrackSurvey::Edge& e : survey.moduleEdges) line(e.a, e.b, {60, 130, 45}, 1);
    for (const TrackSurvey::Box& b : survey.objects) {
        const std::vector<TrackSurvey::Edge> box = {{b.lo, {b.hi.x, b.lo.y}},
                                                    {{b.hi.x, b.lo.y}, b.hi},
                                                    {b.hi, {b.lo.x, b.hi.y}},
                                                    {{b.lo.x, b.hi.y}, b.lo}};
        fill(box, {90, 80, 75});
    }

    // Start and finish posts.
    const float postH = 12 / yScale_;
    const float startX = hill.size() > 1 ? hill[1].x : 0;
    line({startX, survey.heightAt(startX)}, {startX, survey.heightAt(startX) + postH / 2}, {30, 160, 30}, 2);
    const float endX = survey.length;
    const float endY = hill.empty() ? 0 : hill.back().y;
    line({endX, endY}, {endX, endY + postH}, {20, 20, 20}, 2);
}

void ProfilePicture::drawRide(const std::vector<rl::Vec2>& path, bool finished, bool secondary) {
    const Colour c = secondary ? Colour{255, 255, 255} : Colour{250, 220, 40};
    for (std::size_t i = 0; i + 1 < path.size(); ++i) line(path[i], path[i + 1], c, 1);
    if (!finished && !path.empty()) {
        const rl::Vec2 p = path.back();
        const float dx = 4 / scale_, dy = 4 / yScale_;
        line({p.x - dx, p.y - dy}, {p.x + dx, p.y + dy}, {230, 0, 0}, 2);
        line({p.x - dx, p.y + dy}, {p.x + dx, p.y - dy}, {230, 0, 0}, 2);
    }
}

bool ProfilePicture::save(const std::string& path) const { return rl::writePng(path, w_, h_, rgba_); }

void ProfilePicture::plot(int x, int y, Colour c) {
    // Dropping points outside the picture here lets line() and its callers draw without clipping.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
}

void ProfilePicture::line(rl::Vec2 a, rl::Vec2 b, Colour c, int thickness) {
    const float ax = px(a.x), ay = py(a.y), bx = px(b.x), by = py(b.y);
    // One step per pixel of the longer axis leaves no gaps, and the minimum of 1 avoids a division
    // by zero when both ends coincide.
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))));
    // The integer division gives 0..0 for thickness 1, 0..1 for 2 and -1..1 for 3.
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const int x = static_cast<int>(std::lround(ax + (bx - ax) * t));
        const int y = static_cast<int>(std::lround(ay + (by - ay) * t));
        for (int dy = lo; dy <= hi; ++dy)
            for (int dx = lo; dx <= hi; ++dx) plot(x + dx, y + dy, c);
    }
}

void ProfilePicture::fill(const std::vector<TrackSurvey::Edge>& edges, Colour c) {
    std::vector<float> xs;
    for (int y = 0; y < h_; ++y) {
        const float sy = y + 0.5f;
        xs.clear();
        for (const TrackSurvey::Edge& e : edges) {
            const float y1 = py(e.a.y), y2 = py(e.b.y);
            // An edge counts only when its ends lie on different sides of the row's centre. A
            // corner shared by two edges is thus not counted twice on a passing outline, and level
            // edges drop out before the division by y2 - y1.
            if ((y1 <= sy) == (y2 <= sy)) continue;
            const float t = (sy - y1) / (y2 - y1);
            xs.push_back(px(e.a.x) + t * (px(e.b.x) - px(e.a.x)));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Only pixels whose centre lies inside the span are painted: crossings at 2.3 and 5.8
            // give pixels 2 to 5.
            const int from = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5f)));
            const int to = std::min(w_ - 1, static_cast<int>(std::floor(xs[i + 1] - 0.5f)));
            for (int x = from; x <= to; ++x) plot(x, y, c);
        }
    }
}
