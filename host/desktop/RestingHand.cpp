#include "RestingHand.h"

namespace host {

float RestingHand::sample() {
    // splitmix64: a well-mixed stream from a counter, cheap enough for one draw a frame.
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1u << 24);  // [0, 1)
    return kBias + kTremor * (2 * unit - 1);
}

}  // namespace host
