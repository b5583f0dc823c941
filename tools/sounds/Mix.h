#pragma once
// The stereo buses every voice renders into: dry, and the sends to the reverb and the echo.
#include <cstddef>
#include <vector>

namespace sndsynth {

struct StereoBuffer {
    std::vector<float> left, right;
    void resize(size_t n) {
        left.assign(n, 0.0f);
        right.assign(n, 0.0f);
    }
    size_t size() const { return left.size(); }
};

struct Mix {
    StereoBuffer dry, reverb, echo;
    void resize(size_t n) {
        dry.resize(n);
        reverb.resize(n);
        echo.resize(n);
    }
};

}  // namespace sndsynth
