#pragma once
// What a phone's accelerometer reads while a hand holds it still: a small sideways bias (the hand is
// never perfectly level) plus a faint tremor. It never reads exactly 0 g, which is what lets every
// sample lean the bike and keep it steady in the air. The tremor comes from a generator of its own,
// so it draws nothing from the game's random sequence; it starts from a fixed state, so a run is the
// same every time and the scatter seed cannot change the ride.
#include <cstdint>

namespace host {

class RestingHand {
public:
    static constexpr float kBias = 0.002f;     // g: about a tenth of a degree off level
    static constexpr float kTremor = 0.0005f;  // g either way, under the bias so the sign holds

    // The next frame's reading, in g; within kBias ± kTremor.
    float sample();

private:
    std::uint64_t state_ = 0x5EEDC0FFEE123457ull;
};

}  // namespace host
