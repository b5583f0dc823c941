/*
 * Fills in a layer's settings from key=value text and works out how long a note on it lasts. set
 * tries the curve keys first and hands them to Curve::parse, then the keys with a format of their
 * own, and last the plain numbers. A bad value gives false and a message, though some fields may
 * have changed by then. length depends on which envelope those keys chose.
 */
#include "Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <vector>

namespace sndsynth {

namespace {

// The test for an empty string matters because strtod stops at once on the terminator there, which
// would otherwise pass as the number 0.
bool number(const std::string& s, double& v, std::string& error) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) {
        error = "'" + s + "' is not a number";
        return false;
    }
    return true;
}

// Reads a comma-separated list and accepts it only if the count lies from minCount to maxCount. An
// empty piece fails in number, so "1,,2" and a trailing comma are both refused.
bool numbers(const std::string& s, std::vector<double>& out, size_t minCount, size_t maxCount,
             std::string& error) {
    out.clear();
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        double v = 0;
        if (!number(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start), v,
                    error))
            return false;
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.size() < minCount || out.size() > maxCount) {
        error =
            "'" + s + "' needs " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " numbers";
        return false;
    }
    return true;
}

// set adds the three frequencies to f1, f2 and f3 at the same time, so those curves get matching
// breakpoints.
struct Vowel {
    double f1, f2, f3;
};

// Average formants of adult speech; `size` scales them for the cartoon voices.
const std::map<std::string, Vowel>& vowels() {
    // Built once, on the first call. set compares iterators taken from separate calls, which works
    // only because the same map is returned each time.
    static const std::map<std::string, Vowel> table = {
        {"a", {730, 1090, 2440}},  {"e", {530, 1840, 2480}},  {"i", {270, 2290, 3010}},
        {"o", {570, 840, 2410}},   {"u", {300, 870, 2240}},   {"ae", {660, 1720, 2410}},
        {"uh", {640, 1190, 2390}}, {"er", {490, 1350, 1690}},
    };
    return table;
}

}  // namespace

bool Layer::set(const std::string& key, const std::string& value, std::string& error) {
    double v = 0;
    std::vector<double> list;
    // Two names for one curve. Once it has a point, fixedPitch is true and the layer no longer
    // counts as needing a note.
    if (key == "freq" || key == "f0") return Curve::parse(value, freq, error);
    if (key == "bend") return Curve::parse(value, bend, error);
    if (key == "width") return Curve::parse(value, width, error);
    if (key == "index") return Curve::parse(value, fmIndex, error);
    if (key == "density") return Curve::parse(value, density, error);
    if (key == "amp") return Curve::parse(value, amp, error);
    if (key == "lp") return Curve::parse(value, lowpass, error);
    if (key == "hp") return Curve::parse(value, highpass, error);
    if (key == "bp") return Curve::parse(value, bandpass, error);
    if (key == "wave") {
        static const std::map<std::string, Wave> w = {{"sine", Wave::Sine},
                                                      {"tri", Wave::Triangle},
                                                      {"saw", Wave::Saw},
                                                      {"square", Wave::Square},
                                                      {"pulse", Wave::Pulse}};
        auto it = w.find(value);
        if (it == w.end()) {
            error = "unknown wave '" + value + "' (sine, tri, saw, square, pulse)";
            return false;
        }
        wave = it->second;
        return true;
    }
    if (key == "color") {
        static const std::map<std::string, Color> c = {{"white", Color::White},
                                                       {"pink", Color::Pink},
                                                       {"brown", Color::Brown},
                                                       {"crackle", Color::Crackle}};
        auto it = c.find(value);
        if (it == c.end()) {
            error = "unknown noise colour '" + value + "' (white, pink, brown, crackle)";
            return false;
        }
        color = it->second;
        return true;
    }
    if (key == "vowel") {
        std::vector<std::pair<std::string, double>> items;
        if (!Curve::split(value, items, error)) return false;
        // Emptied first, so a second vowel key replaces the earlier shape and does not add points
        // after it.
        f1 = f2 = f3 = Curve();
        for (const auto& [name, t] : items) {
            auto it = vowels().find(name);
            if (it == vowels().end()) {
                error = "unknown vowel '" + name + "' (a, e, i, o, u, ae, uh, er)";
                return false;
            }
            f1.add(t, it->second.f1);
            f2.add(t, it->second.f2);
            f3.add(t, it->second.f3);
        }
        return true;
    }
    if (key == "env") {
        if (!numbers(value, list, 4, 4, error)) return false;
        // The order is attack, decay, sustain, release. This decay is the ADSR stage; the separate
        // key "decay" sets decayTime.
        attack = list[0], decay = list[1], sustain = list[2], release = list[3];
        if (attack < 0 || decay < 0 || release < 0 || sustain < 0) {
            error = "env times and level must not be negative";
            return false;
        }
        adsr = true;
        return true;
    }
    if (key == "vib") {
        if (!numbers(value, list, 2, 3, error)) return false;
        // Without a third number the delay goes back to 0, so a later vib does not inherit the
        // delay of an earlier one.
        vibRate = list[0], vibDepth = list[1], vibDelay = list.size() > 2 ? list[2] : 0.0;
        return true;
    }
    if (key == "fm") {
        if (!number(value, fmRatio, error)) return false;
        return true;
    }
    if (key == "am") {
        if (!numbers(value, list, 1, 2, error)) return false;
        amDepth = list[0], amRatio = list.size() > 1 ? list[1] : 1.0;
        return true;
    }
    // The rest are plain numbers.
    static const char* const kNumberKeys[] = {"unison", "detune", "phase", "jitter", "size",  "breath",
                                              "decay",  "lpq",    "hpq",   "bpq",    "drive", "gain",
                                              "pan",    "send",   "echo",  "seed"};
    // Looking up the key before reading the number lets a misspelt key be reported as unknown. A
    // key added to this list also needs a branch below, or it ends in the last error.
    if (std::find(std::begin(kNumberKeys), std::end(kNumberKeys), key) == std::end(kNumberKeys)) {
        error = "unknown key '" + key + "'";
        return false;
    }
    if (!number(value, v, error)) return false;
    if (key == "unison") {
        if (v < 1 || v > 8) {
            error = "unison must be 1..8";
            return false;
        }
        // The range is checked before the fraction is dropped: 2.7 gives 2 voices, while 8.5 is
        // refused.
        unison = int(v);
    } else if (key == "detune") {
        detune = v;
    } else if (key == "phase") {
        phase = v;
    } else if (key == "jitter") {
        jitter = v;
    } else if (key == "size") {
        size = v;
    } else if (key == "breath") {
        breath = v;
    } else if (key == "decay") {
        decayTime = v;
    } else if (key == "lpq") {
        lowQ = v;
    } else if (key == "hpq") {
        highQ = v;
    } else if (key == "bpq") {
        bandQ = v;
    } else if (key == "drive") {
        drive = v;
    } else if (key == "gain") {
        gainDb = v;
    } else if (key == "pan") {
        if (v < -1 || v > 1) {
            error = "pan must be -1..1";
            return false;
        }
        pan = v;
    } else if (key == "send") {
        reverbSend = v;
    } else if (key == "echo") {
        echoSend = v;
    } else if (key == "seed") {
        seed = uint64_t(v);
    } else {
        error = "unknown key '" + key + "'";
        return false;
    }
    return true;
}

// An ADSR takes precedence over amp breakpoints. With release 0.3, a note held for 0.5 seconds
// lasts 0.8; without an ADSR, an amp curve ending at 2 gives 2 seconds whatever the hold.
double Layer::length(double hold) const {
    if (adsr) return hold + release;
    if (!amp.empty()) return amp.endTime();
    return hold;
}

}  // namespace sndsynth
