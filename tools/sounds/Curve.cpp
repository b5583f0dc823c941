/*
 * Turns breakpoint text into points in time and reads values between them. split cuts the text at
 * commas and checks the times, parse turns the values into numbers, and at and atGeometric find
 * their place through segment. Lookups rely on points_ being in time order: split ensures this for
 * parsed text, but add does not check it.
 */
#include "Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sndsynth {

namespace {

// The whole string must be used up, so "1.5x" fails. strtod also reads words such as "inf" and
// "nan", which isfinite turns away.
bool toNumber(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v);
}

}  // namespace

// Only a text with a single item may leave out its time: "5" gives ("5", 0), but "5,6@1" fails at
// its first item. On failure, out may hold the items read so far.
bool Curve::split(const std::string& text, std::vector<std::pair<std::string, double>>& out,
                  std::string& error) {
    out.clear();
    size_t start = 0;
    double lastT = -1.0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t at = item.find('@');
        double t = 0.0;
        if (at != std::string::npos) {
            if (!toNumber(item.substr(at + 1), t) || t < 0) {
                error = "bad time in breakpoint '" + item + "'";
                return false;
            }
            item = item.substr(0, at);
        } else if (comma != std::string::npos || !out.empty()) {
            error = "breakpoint '" + item + "' needs a time (value@seconds)";
            return false;
        }
        if (item.empty()) {
            error = "empty value in '" + text + "'";
            return false;
        }
        // Equal times pass and make a jump: "1@0,1@2,5@2" stays at 1 until 2 seconds, then reads
        // 5.
        if (t < lastT) {
            error = "breakpoint times must not go back in '" + text + "'";
            return false;
        }
        lastT = t;
        out.emplace_back(item, t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool Curve::parse(const std::string& text, Curve& out, std::string& error) {
    std::vector<std::pair<std::string, double>> items;
    if (!split(text, items, error)) return false;
    Curve c;
    for (const auto& [value, t] : items) {
        double v = 0;
        if (!toNumber(value, v)) {
            error = "'" + value + "' is not a number";
            return false;
        }
        c.add(t, v);
    }
    // Assigned last, so text that fails leaves the caller's curve as it was.
    out = std::move(c);
    return true;
}

size_t Curve::segment(double t) const {
    auto it =
        std::upper_bound(points_.begin(), points_.end(), t, [](double x, const Point& p) { return x < p.t; });
    return it == points_.begin() ? 0 : size_t(it - points_.begin()) - 1;
}

double Curve::at(double t) const {
    if (points_.empty()) return 0.0;
    size_t i = segment(t);
    // Past this line t lies strictly between two points, so the division below cannot be by zero.
    if (t <= points_[i].t || i + 1 >= points_.size()) return points_[i].v;
    const Point& a = points_[i];
    const Point& b = points_[i + 1];
    double f = (t - a.t) / (b.t - a.t);
    return a.v + (b.v - a.v) * f;
}

double Curve::atGeometric(double t) const {
    if (points_.empty()) return 0.0;
    size_t i = segment(t);
    if (t <= points_[i].t || i + 1 >= points_.size()) return points_[i].v;
    const Point& a = points_[i];
    const Point& b = points_[i + 1];
    double f = (t - a.t) / (b.t - a.t);
    // A ratio needs both ends above zero, so other pairs fall back to a straight line. Halfway
    // from 100 to 400 this gives 200, where at gives 250.
    if (a.v <= 0 || b.v <= 0) return a.v + (b.v - a.v) * f;
    return a.v * std::pow(b.v / a.v, f);
}

double Curve::minValue() const {
    double m = points_.empty() ? 0.0 : points_[0].v;
    for (const Point& p : points_) m = std::min(m, p.v);
    return m;
}

}  // namespace sndsynth
