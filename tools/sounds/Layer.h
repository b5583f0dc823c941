#pragma once
// One synthesis recipe: a source (oscillator, noise or a formant voice), its envelope, filters,
// saturation and placement. Instruments are lists of layers that sound together for each note.
#include <cstdint>
#include <string>

#include "Curve.h"

namespace sndsynth {

struct Layer {
    enum class Kind { Osc, Noise, Formant };
    enum class Wave { Sine, Triangle, Saw, Square, Pulse };
    enum class Color { White, Pink, Brown, Crackle };

    Kind kind = Kind::Osc;

    // Pitch: a fixed curve (drums, sweeps) or the note's pitch, bent in semitones.
    Curve freq;
    Curve bend;
    double vibRate = 0, vibDepth = 0, vibDelay = 0;  // Hz, semitones, seconds
    double jitter = 0;                               // random pitch wander in semitones

    // Oscillator.
    Wave wave = Wave::Sine;
    Curve width{0.5};
    double fmRatio = 0;  // phase modulation by a sine at ratio x pitch (bells, mallets)
    Curve fmIndex{0.0};
    int unison = 1;
    double detune = 0;  // cents between the outer unison voices
    double phase = 0;   // start phase in cycles

    // Noise.
    Color color = Color::White;
    Curve density{400.0};  // crackle impulses a second

    // Formant voice: formant frequencies follow the vowel curve.
    Curve f1, f2, f3;
    double size = 1.0;  // formant scale: above 1 sounds smaller, cartoon-like
    double breath = 0;  // aspiration noise mixed into the source

    // Amplitude: breakpoints (seconds from the note start) or an ADSR that releases at note off.
    Curve amp;
    bool adsr = false;
    double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.05;
    double decayTime = 0;             // extra exponential decay time constant, 0 for none
    double amDepth = 0, amRatio = 1;  // amplitude throb at ratio x pitch (engine firing)

    Curve lowpass, highpass, bandpass;
    double lowQ = 0.707, highQ = 0.707, bandQ = 1.0;
    double drive = 0;

    double gainDb = 0;
    double pan = 0;
    double reverbSend = 0, echoSend = 0;
    uint64_t seed = 1;

    // Applies one key=value of a voice, instrument or layer line; false with a message on error.
    bool set(const std::string& key, const std::string& value, std::string& error);
    bool fixedPitch() const { return !freq.empty(); }
    // Seconds from note start to silence for a note held for `hold` seconds.
    double length(double hold) const;
};

}  // namespace sndsynth
