#pragma once
// A value that changes over the life of a voice: "v" (constant) or breakpoints "v@t,v@t,...".
#include <string>
#include <utility>
#include <vector>

namespace sndsynth {

class Curve {
public:
    Curve() = default;
    explicit Curve(double constant) { points_.push_back({0.0, constant}); }

    // Splits "a@t,b@t" into (text, time) pairs; a lone "a" gives one pair at time 0.
    static bool split(const std::string& text, std::vector<std::pair<std::string, double>>& out,
                      std::string& error);
    static bool parse(const std::string& text, Curve& out, std::string& error);

    void add(double t, double v) { points_.push_back({t, v}); }
    bool empty() const { return points_.empty(); }
    // Linear between breakpoints; the end values hold outside them.
    double at(double t) const;
    // Geometric between breakpoints, for pitch and cut-off where equal ratios sound like equal steps.
    double atGeometric(double t) const;
    double endTime() const { return points_.empty() ? 0.0 : points_.back().t; }
    double minValue() const;

private:
    struct Point {
        double t, v;
    };
    // Index of the segment holding t (last point whose time is <= t).
    size_t segment(double t) const;
    std::vector<Point> points_;
};

}  // namespace sndsynth
