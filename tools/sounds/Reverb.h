#pragma once
// A room for the music: parallel damped combs into series all-passes per channel, the right
// channel's delays a little longer for width.
#include <vector>

#include "Mix.h"

namespace sndsynth {

class Reverb {
public:
    Reverb(double size, double damp, int rate);
    // Adds the wet signal of `send` (times wetGain) into `out`.
    void process(const StereoBuffer& send, double wetGain, StereoBuffer& out);

private:
    struct Comb {
        std::vector<float> line;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t pos = 0;
    };
    float comb(Comb& c, float in);
    float allPass(AllPass& a, float in);

    double feedback_, damp_;
    Comb combs_[2][8];
    AllPass allPasses_[2][4];
};

}  // namespace sndsynth
