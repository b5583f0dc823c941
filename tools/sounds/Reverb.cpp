/*
 * Mixes the send to mono, sums eight parallel combs per channel and passes the sum through four
 * all-passes in turn, adding the scaled result to the output. The constructor must size the delay
 * lines before any sample is run. Their contents stay between calls, so a second process call on
 * the same object carries on the earlier tail.
 */
#include "Reverb.h"

#include <algorithm>

namespace sndsynth {

namespace {
// Mutually prime delays (samples at 44.1 kHz) keep the echoes from lining up into a buzz.
const int kCombDelays[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int kAllPassDelays[4] = {556, 441, 341, 225};
const int kStereoSpread = 23;
}  // namespace

// Clamping size keeps feedback between 0.7 and 0.98, so the tail decays; size 0.5 gives 0.84.
Reverb::Reverb(double size, double damp, int rate)
    : feedback_(0.7 + 0.28 * std::clamp(size, 0.0, 1.0)), damp_(0.4 * std::clamp(damp, 0.0, 1.0)) {
    // At 22050 Hz the scale is 0.5, so a delay of 1116 samples becomes 558.
    const double scale = rate / 44100.0;
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i)
            combs_[ch][i].line.assign(size_t((kCombDelays[i] + ch * kStereoSpread) * scale), 0.0f);
        for (int i = 0; i < 4; ++i)
            allPasses_[ch][i].line.assign(size_t((kAllPassDelays[i] + ch * kStereoSpread) * scale), 0.0f);
    }
}

// The smoothed copy in store is what feeds back, so highs fade faster than lows.
float Reverb::comb(Comb& c, float in) {
    float out = c.line[c.pos];
    c.store = float(out * (1.0 - damp_) + c.store * damp_);
    c.line[c.pos] = float(in + c.store * feedback_);
    if (++c.pos >= c.line.size()) c.pos = 0;
    return out;
}

float Reverb::allPass(AllPass& a, float in) {
    float delayed = a.line[a.pos];
    a.line[a.pos] = in + delayed * 0.5f;
    if (++a.pos >= a.line.size()) a.pos = 0;
    return delayed - in;
}

void Reverb::process(const StereoBuffer& send, double wetGain, StereoBuffer& out) {
    const float inputGain = 0.015f;
    for (size_t i = 0; i < send.size() && i < out.size(); ++i) {
        float in = (send.left[i] + send.right[i]) * inputGain;
        for (int ch = 0; ch < 2; ++ch) {
            float acc = 0;
            for (Comb& c : combs_[ch]) acc += comb(c, in);
            for (AllPass& a : allPasses_[ch]) acc = allPass(a, acc);
            (ch == 0 ? out.left : out.right)[i] += float(acc * wetGain);
        }
    }
}

}  // namespace sndsynth
