/*
 * Mixes the send to mono and passes it through two cross-fed delay lines, adding only the delayed
 * signal to the output.
 */
#include "Echo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sndsynth {

// A delay of at least one sample keeps the lines from being empty, and feedback stays below 1 so
// repeats die away.
Echo::Echo(double seconds, double feedback, double damping, int rate)
    : delay_(std::max<size_t>(1, size_t(std::llround(seconds * rate)))),
      feedback_(std::clamp(feedback, 0.0, 0.95)),
      lowpassCoeff_(std::exp(-2.0 * M_PI * std::max(damping, 100.0) / rate)) {}

void Echo::process(const StereoBuffer& send, double wetGain, StereoBuffer& out) {
    std::vector<float> lineL(delay_, 0.0f), lineR(delay_, 0.0f);
    size_t pos = 0;
    double lowL = 0, lowR = 0;
    for (size_t i = 0; i < send.size() && i < out.size(); ++i) {
        float dl = lineL[pos], dr = lineR[pos];
        lowL = dl + (lowL - dl) * lowpassCoeff_;
        lowR = dr + (lowR - dr) * lowpassCoeff_;
        float in = (send.left[i] + send.right[i]) * 0.5f;
        // New input enters on the left only, and each line takes the other's filtered output, so
        // repeats swap sides.
        lineL[pos] = float(in + lowR * feedback_);
        lineR[pos] = float(lowL * feedback_);
        if (++pos >= delay_) pos = 0;
        out.left[i] += float(dl * wetGain);
        out.right[i] += float(dr * wetGain);
    }
}

}  // namespace sndsynth
