#pragma once
// A small side view of a level for the report: sky, the ground under the hill line, holes in red,
// modules, objects, start and finish, and the autopilot's ride over it (its path, and a cross
// where it failed).
#include <cstdint>
#include <string>
#include <vector>

#include "TrackSurvey.h"

class ProfilePicture {
public:
    // width pixels wide; heights drawn twice as tall as lengths (a long track is flat at its
    // true shape), the picture as high as the level needs within limits.
    ProfilePicture(const TrackSurvey& survey, int width);

    // A ride's path (yellow; white for a second ride), with a red cross where it failed.
    void drawRide(const std::vector<rl::Vec2>& path, bool finished, bool secondary = false);
    bool save(const std::string& path) const;

    int width() const { return w_; }
    int height() const { return h_; }

private:
    struct Colour {
        uint8_t r, g, b;
    };
    // World pixels to picture pixels (y down).
    float px(float x) const { return (x - x0_) * scale_; }
    float py(float y) const { return static_cast<float>(h_ - 1) - (y - y0_) * yScale_; }
    void plot(int x, int y, Colour c);
    void line(rl::Vec2 a, rl::Vec2 b, Colour c, int thickness);
    // Even-odd fill of a set of edges in world pixels.
    void fill(const std::vector<TrackSurvey::Edge>& edges, Colour c);

    const TrackSurvey& survey_;
    int w_ = 0, h_ = 0;
    float scale_ = 1, yScale_ = 1, x0_ = 0, y0_ = 0;
    std::vector<uint8_t> rgba_;
};
