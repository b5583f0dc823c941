#include "FramePacer.h"

#include <cmath>

namespace {
// Periods measured before deciding that a swap said to wait for vsync really does.
constexpr int kTrialFrames = 30;
}  // namespace

double FramePacer::afterSwap(double now, double vsyncHz) {
    const double rate = 1.0 / interval_;
    // 59.94 Hz and its kin count as the game's 60.
    bool displayMatches = vsyncHz > 0 && std::fabs(vsyncHz - rate) <= rate * 0.05;
    if (displayMatches && !vsyncFailed_) {
        if (last_ >= 0) {
            const double period = now - last_;
            average_ = measured_ == 0 ? period : average_ * 0.9 + period * 0.1;
            ++measured_;
            // A swap that returns at once would run the game as fast as the machine allows.
            if (measured_ >= kTrialFrames && average_ < interval_ * 0.8) vsyncFailed_ = true;
        }
        last_ = now;
        if (!vsyncFailed_) {
            bySwap_ = true;
            next_ = now;
            return 0;
        }
    }
    bySwap_ = false;
    last_ = now;
    if (next_ < 0) next_ = now;
    next_ += interval_;
    if (next_ > now) return next_ - now;
    next_ = now;
    return 0;
}
