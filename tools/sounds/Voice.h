#pragma once
// Renders one layer of one note into the mix.
#include <cstdint>

#include "Layer.h"
#include "Mix.h"

namespace sndsynth {

struct NoteOn {
    double start = 0;     // seconds
    double hold = 0.1;    // seconds until note off
    double pitch = 0;     // Hz, 0 when the note has none (drum hits)
    double velocity = 1;  // linear gain
    uint64_t seed = 1;
};

class Voice {
public:
    static void render(const Layer& layer, const NoteOn& note, int rate, Mix& mix);
};

}  // namespace sndsynth
