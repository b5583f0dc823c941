#pragma once
// Trapezoidal state-variable filter: stays stable while its cut-off sweeps every few samples,
// which the synthesised sweeps (explosion, engine, plucks) rely on.
#include <algorithm>
#include <cmath>

namespace sndsynth {

class StateVariableFilter {
public:
    enum class Mode { Low, High, Band };

    explicit StateVariableFilter(Mode mode = Mode::Low) : mode_(mode) {}

    void set(double cutoff, double q, double rate) {
        cutoff = std::clamp(cutoff, 5.0, rate * 0.45);
        g_ = std::tan(M_PI * cutoff / rate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }

    double process(double v0) {
        double v3 = v0 - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (mode_) {
            case Mode::Low:
                return v2;
            case Mode::High:
                return v0 - k_ * v1 - v2;
            case Mode::Band:
                return k_ * v1;  // unity gain at the centre
        }
        return v2;
    }

private:
    Mode mode_;
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

}  // namespace sndsynth
