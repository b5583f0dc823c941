// sndsynth: renders one sound description (.snd) to a 16-bit WAV for the MP3 encoder.
//   sndsynth [--info] [--solo INSTRUMENT] INPUT.snd OUTPUT.wav
// --solo renders one instrument alone at the level it has in the full mix, to check a balance.
// Stages: render every event into the buses, run reverb and echo, close the loop (fold the tail
// into the head, or cross-fade), soft-saturate, normalise to the peak asked for, fade, write.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Echo.h"
#include "Reverb.h"
#include "SoundScript.h"
#include "Voice.h"
#include "WavFile.h"

using namespace sndsynth;

namespace {

double peakOf(const StereoBuffer& b) {
    double p = 0;
    for (size_t i = 0; i < b.size(); ++i)
        p = std::max({p, double(std::fabs(b.left[i])), double(std::fabs(b.right[i]))});
    return p;
}

double rmsOf(const StereoBuffer& b) {
    double sum = 0;
    for (size_t i = 0; i < b.size(); ++i)
        sum += double(b.left[i]) * b.left[i] + double(b.right[i]) * b.right[i];
    return b.size() ? std::sqrt(sum / (2.0 * double(b.size()))) : 0.0;
}

void scale(StereoBuffer& b, double k) {
    for (size_t i = 0; i < b.size(); ++i)
        b.left[i] = float(b.left[i] * k), b.right[i] = float(b.right[i] * k);
}

// Where the cross-fade should take the loop's end: near the asked length, at the offset whose next
// stretch looks most like the start, so the two halves of the fade are in step and do not cancel.
size_t bestLoopEnd(const StereoBuffer& b, size_t asked, size_t fadeFrames, size_t searchFrames,
                   double& match) {
    size_t best = asked;
    match = -1;
    const size_t hi = std::min(asked + searchFrames, b.size() - fadeFrames);
    for (size_t end = asked > searchFrames ? asked - searchFrames : 1; end <= hi; ++end) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = 0; i < fadeFrames; i += 2) {
            double x = double(b.left[i]) + b.right[i], y = double(b.left[end + i]) + b.right[end + i];
            xy += x * y, xx += x * x, yy += y * y;
        }
        double c = xy / std::sqrt(std::max(xx * yy, 1e-30));
        if (c > match) match = c, best = end;
    }
    return best;
}

// Makes the sound loop: what rang on past the loop end belongs at its start (wrap), or the sound
// running on past the end is blended into the start (cross-fade). Returns the loop length.
size_t closeLoop(StereoBuffer& b, const OutputSettings& out, size_t loopFrames) {
    const size_t n = b.size();
    size_t from = loopFrames;
    if (out.loop == OutputSettings::Loop::Crossfade) {
        const size_t x = std::min(size_t(out.crossfade * out.rate), std::min(loopFrames, n - loopFrames));
        double match = 0;
        loopFrames = bestLoopEnd(b, loopFrames, x, size_t(out.rate / 40), match);
        // In-step halves add up like one signal (linear fade); unrelated ones add in power.
        const bool linear = match > 0.5;
        for (size_t i = 0; i < x; ++i) {
            double f = double(i) / double(x);
            double in = linear ? f : std::sin(f * M_PI / 2),
                   outGain = linear ? 1.0 - f : std::cos(f * M_PI / 2);
            b.left[i] = float(b.left[i] * in + b.left[loopFrames + i] * outGain);
            b.right[i] = float(b.right[i] * in + b.right[loopFrames + i] * outGain);
        }
        // Past the cross-fade the voices only repeat what the start already holds.
        from = n;
    }
    for (size_t i = from; i < n; ++i) {
        size_t j = (i - loopFrames) % loopFrames;
        b.left[j] += b.left[i];
        b.right[j] += b.right[i];
    }
    b.left.resize(loopFrames);
    b.right.resize(loopFrames);
    return loopFrames;
}

// Turns a closed loop so that it starts at its quietest sample within [-back, +ahead]: played
// once, it then starts and ends without a step; looped, nothing changes.
void rotateToQuietStart(StereoBuffer& b, size_t back, size_t ahead) {
    const size_t n = b.size();
    size_t best = 0;
    double quietest = 1e30;
    for (size_t k = (n - std::min(back, n - 1)) % n; k != (ahead + 1) % n; k = (k + 1) % n) {
        double v = std::fabs(b.left[k]) + std::fabs(b.right[k]);
        if (v < quietest) quietest = v, best = k;
    }
    std::rotate(b.left.begin(), b.left.begin() + long(best), b.left.end());
    std::rotate(b.right.begin(), b.right.begin() + long(best), b.right.end());
}

void trimSilence(StereoBuffer& b, double peak) {
    const double floor = peak * 1e-4;  // -80 dB under the peak
    size_t end = b.size();
    while (end > 1 && std::fabs(b.left[end - 1]) < floor && std::fabs(b.right[end - 1]) < floor) --end;
    b.left.resize(end);
    b.right.resize(end);
}

void fade(StereoBuffer& b, double seconds, int rate, bool atStart) {
    const size_t n = std::min(b.size(), size_t(seconds * rate));
    for (size_t i = 0; i < n; ++i) {
        float g = float(double(i) / double(n));
        size_t j = atStart ? i : b.size() - 1 - i;
        b.left[j] *= g;
        b.right[j] *= g;
    }
}

// Everything up to the master stage: voices, reverb, echo, loop closing, down-mix.
StereoBuffer renderMix(const SoundScript& script, const std::vector<Event>& events) {
    const OutputSettings& out = script.output();
    const bool looping = out.loop != OutputSettings::Loop::None;
    double end = 0;
    for (const Event& e : events) end = std::max(end, e.note.start + e.layer->length(e.note.hold));
    const double loopSeconds = out.length > 0 ? out.length : script.songLength();
    const bool effects = script.reverb().on || script.echo().on;
    const double tail = out.tail >= 0 ? out.tail : (effects ? 4.0 : 0.02);
    double total = std::max(end, loopSeconds) + tail;
    if (looping) total = std::max(total, loopSeconds + out.crossfade + 0.01);

    Mix mix;
    mix.resize(size_t(std::ceil(total * out.rate)));
    for (const Event& e : events) Voice::render(*e.layer, e.note, out.rate, mix);
    StereoBuffer master = mix.dry;
    if (script.reverb().on) {
        Reverb reverb(script.reverb().size, script.reverb().damp, out.rate);
        reverb.process(mix.reverb, std::pow(10.0, script.reverb().wetDb / 20.0), master);
    }
    if (script.echo().on) {
        const EchoSettings& e = script.echo();
        Echo echo(e.beats > 0 ? e.beats * script.beatSeconds() : e.seconds, e.feedback, e.damping, out.rate);
        echo.process(mix.echo, std::pow(10.0, e.wetDb / 20.0), master);
    }
    if (looping) {
        closeLoop(master, out, size_t(std::llround(loopSeconds * out.rate)));
        // Music keeps its downbeat within a few milliseconds of the start.
        const bool music = out.loop == OutputSettings::Loop::Wrap;
        rotateToQuietStart(master, size_t(out.rate * (music ? 0.004 : 0.01)),
                           music ? 0 : size_t(out.rate * 0.01));
    } else if (out.length > 0) {
        master.left.resize(std::min(master.size(), size_t(out.length * out.rate)));
        master.right.resize(master.left.size());
    }
    if (out.channels == 1) {
        for (size_t i = 0; i < master.size(); ++i)
            master.left[i] = float((master.left[i] + master.right[i]) * M_SQRT1_2);
        master.right = master.left;
    }
    return master;
}

int usage() {
    std::fprintf(stderr, "usage: sndsynth [--info] [--solo INSTRUMENT] INPUT.snd OUTPUT.wav\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool info = false;
    std::string solo;
    int arg = 1;
    while (arg < argc && argv[arg][0] == '-') {
        if (std::strcmp(argv[arg], "--info") == 0) {
            info = true, ++arg;
        } else if (std::strcmp(argv[arg], "--solo") == 0 && arg + 1 < argc) {
            solo = argv[arg + 1], arg += 2;
        } else {
            return usage();
        }
    }
    if (argc - arg != 2) return usage();
    const std::string input = argv[arg], output = argv[arg + 1];

    SoundScript script;
    std::string error;
    if (!script.load(input, error)) {
        std::fprintf(stderr, "sndsynth: %s\n", error.c_str());
        return 1;
    }
    if (!solo.empty() && !script.hasInstrument(solo)) {
        std::fprintf(stderr, "sndsynth: %s: no instrument '%s'\n", input.c_str(), solo.c_str());
        return 1;
    }
    const OutputSettings& out = script.output();
    const bool looping = out.loop != OutputSettings::Loop::None;
    const std::vector<Event> events = script.events();
    StereoBuffer master = renderMix(script, events);
    const double peak = peakOf(master);
    if (peak <= 0) {
        std::fprintf(stderr, "sndsynth: %s: renders silence\n", input.c_str());
        return 1;
    }
    if (!solo.empty()) {
        // The solo takes the full mix's gain (the saturation left out).
        master = renderMix(script, script.events(solo));
        scale(master, std::pow(10.0, out.peakDb / 20.0) / peak);
    } else {
        if (!looping && out.length <= 0) trimSilence(master, peak);
        scale(master, 1.0 / peak);
        if (out.drive > 0) {
            const double k = 1.0 + out.drive;
            for (size_t i = 0; i < master.size(); ++i) {
                master.left[i] = float(std::tanh(master.left[i] * k));
                master.right[i] = float(std::tanh(master.right[i] * k));
            }
            scale(master, 1.0 / peakOf(master));
        }
        scale(master, std::pow(10.0, out.peakDb / 20.0));
        if (out.fadeIn > 0) fade(master, out.fadeIn, out.rate, true);
        if (!looping && out.fadeOut > 0) fade(master, out.fadeOut, out.rate, false);
    }

    if (!WavFile::write(output, out.rate, out.channels, master.left, master.right, error)) {
        std::fprintf(stderr, "sndsynth: %s\n", error.c_str());
        return 1;
    }
    if (info) {
        std::printf("%s: %.3f s, %d ch, peak %.2f dBFS, rms %.2f dBFS, %zu events\n", output.c_str(),
                    double(master.size()) / out.rate, out.channels,
                    20 * std::log10(std::max(peakOf(master), 1e-9)),
                    20 * std::log10(std::max(rmsOf(master), 1e-9)), events.size());
    }
    return 0;
}
