// Voice rendering, in three parts: the sources (band-limited oscillators, noises, the formant
// voice), the envelope, and the chain filters -> saturation -> level -> pan -> buses.
#include "Voice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Random.h"
#include "StateVariableFilter.h"

namespace sndsynth {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;
// At 44100 Hz this is an update about every 0.18 ms, which saves the tan and curve lookups on the
// samples in between. A larger value makes fast sweeps step audibly.
constexpr int kControlEvery = 8;  // samples between filter coefficient updates

// Polynomial correction around a waveform step: removes most of the aliasing of naive saws and
// squares at the pitches the music uses.
double polyBlep(double t, double dt) {
    // Both t and dt are in cycles, with the step at t = 0. The correction runs from -1 up to 0 in
    // the sample after the step, and from 0 up to 1 in the sample before it. With dt = 0 neither
    // branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Both phases stay in 0 to 1 and advance by the current frequency on each call, so pitch sweeps
// bend the wave without a jump.
struct Oscillator {
    double phase = 0;     // cycles
    double modPhase = 0;  // FM modulator

    double next(Layer::Wave wave, double fmRatio, double freq, double width, double index, int rate) {
        // Half a cycle per sample is the highest pitch the rate can carry. The cap also keeps the
        // two correction windows in polyBlep from overlapping.
        double dt = std::min(freq / rate, 0.5);
        double out = 0;
        switch (wave) {
            case Layer::Wave::Sine: {
                double pm = 0;
                if (fmRatio > 0) {
                    // The modulator shifts the carrier's phase by up to index radians and leaves
                    // its increment alone, so a deep index does not move the note's pitch.
                    pm = index * std::sin(kTwoPi * modPhase);
                    modPhase += fmRatio * dt;
                    modPhase -= std::floor(modPhase);
                }
                out = std::sin(kTwoPi * phase + pm);
                break;
            }
            case Layer::Wave::Triangle:
                out = 4.0 * std::fabs(phase - 0.5) - 1.0;
                break;
            case Layer::Wave::Saw:
                // The saw drops from 1 to -1 at the wrap, so the correction is subtracted: at
                // phase 0 this gives -1 + 1 = 0, the middle of the step.
                out = 2.0 * phase - 1.0 - polyBlep(phase, dt);
                break;
            case Layer::Wave::Square:
            case Layer::Wave::Pulse: {
                double w = wave == Layer::Wave::Square ? 0.5 : std::clamp(width, 0.02, 0.98);
                out = phase < w ? 1.0 : -1.0;
                out += polyBlep(phase, dt);
                // Moves the falling edge at w to 0, where polyBlep expects a step. With w = 0.25,
                // phase 0.25 gives 1.0, which wraps to 0. This edge falls, so its correction has
                // the opposite sign to the rising one.
                double shifted = phase + 1.0 - w;
                out -= polyBlep(shifted - std::floor(shifted), dt);
                // The mean of the raw pulse is w - (1 - w). For w = 0.25 that is -0.5, so the
                // output swings between 1.5 and -0.5.
                out -= 2.0 * w - 1.0;  // no DC for narrow pulses
                break;
            }
        }
        phase += dt;
        phase -= std::floor(phase);
        return out;
    }
};

struct Noise {
    Random rng;
    double b0 = 0, b1 = 0, b2 = 0, brown = 0, crackle = 0;
    explicit Noise(uint64_t seed) : rng(seed) {}

    double next(Layer::Color color, double density, int rate) {
        // Drawn for crackle too, which does not use it; skipping it there would change the random
        // sequence and so the sound.
        double w = rng.bipolar();
        switch (color) {
            case Layer::Color::White:
                return w;
            case Layer::Color::Pink:
                // Three leaky integrators approximate a -3 dB/octave slope.
                b0 = 0.99765 * b0 + w * 0.0990460;
                b1 = 0.96300 * b1 + w * 0.2965164;
                b2 = 0.57000 * b2 + w * 1.0526913;
                return (b0 + b1 + b2 + w * 0.1848) * 0.25;
            case Layer::Color::Brown:
                // The division leaks a little of the sum each sample, so the running total cannot
                // drift beyond the range of the input.
                brown = (brown + 0.02 * w) / 1.02;
                return brown * 3.5;
            case Layer::Color::Crackle:
                // Sparse pops, each a short decaying spike.
                crackle *= std::exp(-1.0 / (0.0004 * rate));
                // Density is the average number of pops per second: 441 at 44100 Hz is a 1% chance
                // per sample. Pops add to whatever is left of the previous one.
                if (rng.uniform() < density / rate)
                    crackle += (rng.uniform() < 0.5 ? -1.0 : 1.0) * (0.3 + 0.7 * rng.uniform());
                return crackle;
        }
        return w;
    }
};

// The ADSR takes precedence over the amp curve, and with neither the level stays at 1. The
// exponential decay multiplies whichever was used.
double envelope(const Layer& l, double t, double hold) {
    double a = 1.0;
    if (l.adsr) {
        auto ads = [&](double x) {
            // A zero attack or decay fails its comparison, so the division is never reached.
            if (x < l.attack) return x / l.attack;
            x -= l.attack;
            if (x < l.decay) return 1.0 - (1.0 - l.sustain) * (x / l.decay);
            return l.sustain;
        };
        if (t < hold) {
            a = ads(t);
        } else {
            // A squared fall sounds less abrupt than a straight line.
            double r = l.release > 0 ? std::max(0.0, 1.0 - (t - hold) / l.release) : 0.0;
            // The release starts from the level reached at hold, so a note let go early does not
            // jump. With attack 0.1 and hold 0.05 it starts at 0.5, and halfway through the
            // release it is 0.5 * 0.25 = 0.125.
            a = ads(hold) * r * r;
        }
    } else if (!l.amp.empty()) {
        a = l.amp.at(t);
    }
    if (l.decayTime > 0) a *= std::exp(-t / l.decayTime);
    return a;
}

double saturate(double x, double drive) {
    if (drive <= 0) return x;
    // Dividing by tanh(1 + drive) keeps an input of 1 at 1, while quiet input is lifted: with
    // drive 1, 0.1 becomes about 0.2.
    return std::tanh(x * (1.0 + drive)) / std::tanh(1.0 + drive);
}

}  // namespace

// Adds to the buses without clearing them, so voices can be rendered one after another. Bounds are
// taken from the dry bus alone, so the reverb and echo buses must be at least as long.
void Voice::render(const Layer& l, const NoteOn& note, int rate, Mix& mix) {
    const double length = l.length(note.hold);
    const size_t first = size_t(std::llround(note.start * rate));
    const size_t count = size_t(std::ceil(length * rate));
    if (count == 0 || first >= mix.dry.size()) return;
    const size_t n = std::min(count, mix.dry.size() - first);

    // The same note and layer seeds reproduce the same samples. Unison phases, noise seeds and
    // jitter all draw from this generator, so reordering the draws changes the sound.
    Random rng(note.seed * 7919 + l.seed);
    std::vector<Oscillator> oscs(size_t(l.unison));
    std::vector<double> detuneRatio(size_t(l.unison), 1.0);
    for (size_t u = 0; u < oscs.size(); ++u) {
        oscs[u].phase = l.phase;
        if (l.unison > 1) {
            // Three voices get -1, 0 and 1; a detune of 20 puts the outer ones 10 cents either
            // side. A single voice skips this, which avoids dividing by zero and keeps the layer's
            // own start phase.
            double spread = double(u) / double(l.unison - 1) * 2.0 - 1.0;  // -1..1
            detuneRatio[u] = std::pow(2.0, spread * l.detune * 0.5 / 1200.0);
            oscs[u].phase = rng.uniform();
        }
    }
    Noise noise(rng.next());
    Noise breath(rng.next());
    StateVariableFilter lp(StateVariableFilter::Mode::Low), hp(StateVariableFilter::Mode::High),
        bp(StateVariableFilter::Mode::Band);
    StateVariableFilter formants[4] = {StateVariableFilter(StateVariableFilter::Mode::Band),
                                       StateVariableFilter(StateVariableFilter::Mode::Band),
                                       StateVariableFilter(StateVariableFilter::Mode::Band),
                                       StateVariableFilter(StateVariableFilter::Mode::Band)};
    const double formantGain[4] = {1.0, 0.55, 0.3, 0.12};
    const double formantWidth[4] = {90, 110, 170, 250};
    double amPhase = 0, wander = 0, tilt = 0;
    const double tiltCoeff = 1.0 - std::exp(-2.0 * M_PI * 1400.0 / rate);

    const double gain = std::pow(10.0, l.gainDb / 20.0) * note.velocity;
    // Equal-power panning: the angle runs from 0 to a quarter turn, and the factor of root 2 makes
    // both sides exactly 1 at the centre.
    const double panAngle = (l.pan + 1.0) * M_PI / 4.0;
    const double gl = std::cos(panAngle) * M_SQRT2 * gain, gr = std::sin(panAngle) * M_SQRT2 * gain;
    // Voices with random phases add in power, not amplitude, so four of them are halved rather
    // than quartered.
    const double unisonNorm = 1.0 / std::sqrt(double(l.unison));

    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double semis = l.bend.empty() ? 0.0 : l.bend.at(t);
        if (l.vibDepth > 0 && t >= l.vibDelay) {
            // Vibrato depth grows over 0.15 s and its sine starts at zero when the delay ends, so
            // the pitch does not jump.
            double ramp = std::min(1.0, (t - l.vibDelay) / 0.15);
            semis += l.vibDepth * ramp * std::sin(kTwoPi * l.vibRate * (t - l.vibDelay));
        }
        if (l.jitter > 0) {
            wander = 0.999 * wander + 0.03 * rng.bipolar();
            semis += l.jitter * wander;
        }
        double pitch = l.fixedPitch() ? l.freq.atGeometric(t) : note.pitch;
        if (pitch <= 0) pitch = 440.0;
        pitch *= std::pow(2.0, semis / 12.0);

        // True at i = 0, so coefficients are set before the first process call; a filter that was
        // never set has all of them but k_ at zero.
        if (i % kControlEvery == 0) {
            if (!l.lowpass.empty()) lp.set(l.lowpass.atGeometric(t), l.lowQ, rate);
            if (!l.highpass.empty()) hp.set(l.highpass.atGeometric(t), l.highQ, rate);
            if (!l.bandpass.empty()) bp.set(l.bandpass.atGeometric(t), l.bandQ, rate);
            if (l.kind == Layer::Kind::Formant) {
                double f[4] = {l.f1.atGeometric(t), l.f2.atGeometric(t), l.f3.atGeometric(t), 3500.0};
                for (int k = 0; k < 4; ++k) {
                    double fc = f[k] * l.size;
                    // Size scales centre and width alike, so it cancels in q: a 700 Hz first
                    // formant has q of about 7.8 at any size.
                    formants[k].set(fc, fc / (formantWidth[k] * l.size), rate);
                }
            }
        }

        double x = 0;
        switch (l.kind) {
            case Layer::Kind::Osc: {
                double w = l.width.at(t), idx = l.fmIndex.at(t);
                for (size_t u = 0; u < oscs.size(); ++u)
                    x += oscs[u].next(l.wave, l.fmRatio, pitch * detuneRatio[u], w, idx, rate);
                x *= unisonNorm;
                break;
            }
            case Layer::Kind::Noise:
                x = noise.next(l.color, l.density.at(t), rate);
                break;
            case Layer::Kind::Formant: {
                double src = oscs[0].next(Layer::Wave::Saw, 0.0, pitch, 0.5, 0.0, rate) * (1.0 - l.breath) +
                             breath.next(Layer::Color::White, 0, rate) * l.breath;
                // Soften the buzz of the saw towards the gentler slope of a voice.
                tilt += (src - tilt) * tiltCoeff;
                src = tilt * 2.0;
                for (int k = 0; k < 4; ++k) x += formants[k].process(src) * formantGain[k];
                break;
            }
        }
        if (l.amDepth > 0) {
            // The gain moves between 1 and 1 - amDepth, starting at 1. The rate is a multiple of
            // the current pitch, so it follows bends and vibrato.
            x *= 1.0 - l.amDepth * 0.5 * (1.0 - std::cos(kTwoPi * amPhase));
            amPhase += l.amRatio * pitch / rate;
            amPhase -= std::floor(amPhase);
        }
        if (!l.highpass.empty()) x = hp.process(x);
        if (!l.lowpass.empty()) x = lp.process(x);
        if (!l.bandpass.empty()) x = bp.process(x);
        // Comes after the filters, so the harmonics it adds are not filtered, and before the
        // envelope, so the amount of distortion does not fade with the note.
        x = saturate(x, l.drive);

        // A short ramp at both ends keeps every note free of clicks, whatever its envelope.
        double a = envelope(l, t, note.hold);
        a *= std::min(1.0, t / 0.0015) * std::min(1.0, (length - t) / 0.003);
        // An amp curve that dips below zero is silenced here instead of inverting the signal.
        x *= std::max(a, 0.0);

        const size_t j = first + i;
        const float xl = float(x * gl), xr = float(x * gr);
        mix.dry.left[j] += xl;
        mix.dry.right[j] += xr;
        // Sends are taken after gain, envelope and pan, so they fade and sit in the stereo field
        // with the dry signal, which is not reduced by them.
        if (l.reverbSend > 0) {
            mix.reverb.left[j] += xl * float(l.reverbSend);
            mix.reverb.right[j] += xr * float(l.reverbSend);
        }
        if (l.echoSend > 0) {
            mix.echo.left[j] += xl * float(l.echoSend);
            mix.echo.right[j] += xr * float(l.echoSend);
        }
    }
}

}  // namespace sndsynth
