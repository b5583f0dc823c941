#pragma once
// A ping-pong delay: repeats alternate between the sides and lose their highs on each pass.
#include "Mix.h"

namespace sndsynth {

class Echo {
public:
    Echo(double seconds, double feedback, double damping, int rate);
    void process(const StereoBuffer& send, double wetGain, StereoBuffer& out);

private:
    size_t delay_;
    double feedback_, lowpassCoeff_;
};

}  // namespace sndsynth
