// Sound description files. Sections: reading lines and words; layers and their keys; patterns
// (steps, chords, holds); statements; turning the song and the hits into events.
#include "SoundScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sndsynth {

namespace {

// ---- words ----------------------------------------------------------------------------------

// Splits a line into words; a word that starts with '#' starts a comment ("C#4" is a note).
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    // Extraction skips runs of blanks, so w has at least one character here. A blank or
    // comment-only line gives an empty list, which load passes over.
    while (in >> w) {
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

// Accepts only a whole word that reads as a finite number. It sets no message, because the callers
// have limits of their own to name.
bool number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(v);
}

// Splits at the first '=', so a value may contain another one. Both sides must have text: "=3" and
// "gain=" are refused.
bool keyValue(const std::string& word, std::string& key, std::string& value, std::string& error) {
    size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == word.size()) {
        error = "expected key=value, got '" + word + "'";
        return false;
    }
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

// "C4", "F#2", "Bb5" -> MIDI number (C4 = 60); -1 if it is not a note.
int midiNote(const std::string& s) {
    // Semitones above C, in letter order from A, because octave numbers change at C and not at A.
    static const int pitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return -1;
    int n = pitchClass[s[0] - 'A'];
    size_t i = 1;
    // An accidental may carry the note into the next octave: "B#3" has n = 12 and comes out as 60,
    // the same as "C4".
    if (s[i] == '#')
        n += 1, ++i;
    else if (s[i] == 'b')
        n -= 1, ++i;
    if (i >= s.size()) return -1;
    bool negative = s[i] == '-';
    if (negative) ++i;
    // Exactly one digit must be left, so "C10" and "C4x" are not notes.
    if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    int octave = (s[i] - '0') * (negative ? -1 : 1);
    // The lowest name is "C-1", which gives 0, and the highest is "G9", which gives 127.
    int midi = 12 * (octave + 1) + n;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

// Equal temperament with note 69 at 440 Hz; twelve semitones more double it, so 81 gives 880.
double midiToHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace

// ---- layers ---------------------------------------------------------------------------------

bool SoundScript::hitKey(const std::string& key, const std::string& value, Hit& hit, bool& handled,
                         std::string& error) {
    // A key that does not belong to the note returns true with handled false and leaves the choice
    // to the caller: parseLayer passes the key on to Layer::set, while a hit statement refuses it.
    handled = key == "at" || key == "dur" || key == "vel" || key == "note";
    if (!handled) return true;
    if (key == "note") {
        int m = midiNote(value);
        if (m < 0) {
            error = "'" + value + "' is not a note";
            return false;
        }
        // Kept in hertz. statement takes a pitch of 0 or below to mean that no note was given.
        hit.note.pitch = midiToHz(m);
        return true;
    }
    double v = 0;
    if (!number(value, v) || v < 0) {
        error = key + " must be a number >= 0";
        return false;
    }
    (key == "at" ? hit.note.start : key == "dur" ? hit.note.hold : hit.note.velocity) = v;
    return true;
}

// Reads the source kind at w[from] and then the keys after it. Instrument and layer lines pass
// instrument, which lets gate through; a voice line passes hit, whose at, dur, vel and note are
// tried first. Keys not claimed there go to Layer::set.
bool SoundScript::parseLayer(const std::vector<std::string>& w, size_t from, Layer& layer,
                             Instrument* instrument, Hit* hit, int line, std::string& error) {
    if (from >= w.size()) {
        error = "missing source kind (osc, noise, formant)";
        return false;
    }
    const std::string& kind = w[from];
    if (kind == "osc")
        layer.kind = Layer::Kind::Osc;
    else if (kind == "noise")
        layer.kind = Layer::Kind::Noise;
    else if (kind == "formant")
        layer.kind = Layer::Kind::Formant;
    else {
        error = "unknown source kind '" + kind + "' (osc, noise, formant)";
        return false;
    }
    // The line number gives layers different seeds that stay the same from run to run. It is set
    // before the keys are read so that seed= can replace it. Moving a layer to another line
    // changes its default seed.
    layer.seed = uint64_t(line);
    for (size_t i = from + 1; i < w.size(); ++i) {
        std::string key, value;
        if (!keyValue(w[i], key, value, error)) return false;
        double v = 0;
        // The gate belongs to the whole instrument, so one given on a later layer line replaces
        // the earlier value for all its layers. events multiplies the written note length by it,
        // and a gate above 1 makes notes overlap the next step.
        if (instrument && key == "gate") {
            if (!number(value, v) || v <= 0 || v > 4) {
                error = "gate must be a number in (0, 4]";
                return false;
            }
            instrument->gate = v;
            continue;
        }
        if (hit) {
            bool handled = false;
            if (!hitKey(key, value, *hit, handled, error)) return false;
            if (handled) continue;
        }
        if (!layer.set(key, value, error)) return false;
    }
    // Tested after the loop because vowel= may stand anywhere on the line. Looking at f1 is
    // enough, since Layer::set fills the three formant curves together.
    if (layer.kind == Layer::Kind::Formant && layer.f1.empty()) {
        error = "a formant voice needs vowel=";
        return false;
    }
    return true;
}

// ---- patterns -------------------------------------------------------------------------------

bool SoundScript::parseRef(const std::string& word, Ref& ref, std::string& error) const {
    // With no colon, substr runs to the end and the whole word is the name. "bass:+5" gives the
    // name "bass" and a transposition of 5, as strtod accepts the plus sign.
    size_t colon = word.find(':');
    ref.name = word.substr(0, colon);
    ref.transpose = 0;
    if (colon != std::string::npos) {
        double v = 0;
        if (!number(word.substr(colon + 1), v) || v != std::floor(v) || std::fabs(v) > 48) {
            error = "bad transposition in '" + word + "' (name:+5, name:-7)";
            return false;
        }
        ref.transpose = int(v);
    }
    return true;
}

// Turns the words from w[from] on into steps at the end of p, first writing out the repeats and
// then reading one token per step. p.length counts steps and not notes, so it is also the position
// of the next step. An error part of the way through leaves the earlier steps in p.
bool SoundScript::appendSteps(Pattern& p, const std::string& instrumentName,
                              const std::vector<std::string>& w, size_t from, std::string& error) {
    auto found = instruments_.find(instrumentName);
    if (found == instruments_.end()) {
        error = "unknown instrument '" + instrumentName + "'";
        return false;
    }
    // Hits carry no pitch, so x and o are allowed only if every layer has its own frequency or is
    // noise. This looks at the layers defined so far, so a layer line further down has no say in
    // it.
    bool fixed = std::all_of(found->second.layers.begin(), found->second.layers.end(),
                             [](const Layer& l) { return l.fixedPitch() || l.kind == Layer::Kind::Noise; });
    // "tok*N" stands for N copies of tok ("-*15" holds a note for a bar).
    std::vector<std::string> tokens;
    for (size_t i = from; i < w.size(); ++i) {
        // Repeats work on rests, holds and chords as well as on hits: "C4 -*15" stores one note
        // and lengthens it by 15 steps.
        size_t star = w[i].rfind('*');
        if (star == std::string::npos) {
            tokens.push_back(w[i]);
            continue;
        }
        double count = 0;
        // The limits are checked before the count becomes a size, and a word that starts with the
        // star has no token to repeat.
        if (star == 0 || !number(w[i].substr(star + 1), count) || count < 1 || count > 1024 ||
            count != std::floor(count)) {
            error = "bad repeat '" + w[i] + "' (token*count)";
            return false;
        }
        tokens.insert(tokens.end(), size_t(count), w[i].substr(0, star));
    }
    // Starts out false for each line, so a line cannot open with '-' to lengthen the last note of
    // the line before it.
    bool holding = false;  // the previous step belongs to a note that a '-' may extend
    for (std::string token : tokens) {
        // Skipped before the length is counted, so a bar line takes no time and a hold may cross
        // it.
        if (token == "|") continue;  // bar line, for reading
        if (token == ".") {
            holding = false;
        } else if (token == "-") {
            if (!holding || p.steps.empty()) {
                error = "'-' holds nothing at step " + std::to_string(p.length + 1);
                return false;
            }
            // Lengthens the stored note and adds no step of its own, yet the position still moves
            // on below: "C4 - -" fills three steps with one entry.
            p.steps.back().steps += 1;
        } else {
            Step s;
            s.step = p.length;
            s.instrument = instrumentName;
            // The mark comes off before the token is read, so it works on hits, notes and whole
            // chords. A lone "!" leaves an empty name, which midiNote refuses.
            if (token.back() == '!')
                s.velocity = 1.25, token.pop_back();
            else if (token.back() == '?')
                s.velocity = 0.6, token.pop_back();
            if (token == "x" || token == "o") {
                if (!fixed) {
                    error = "'" + token + "' hits need a fixed-pitch instrument; '" + instrumentName +
                            "' takes notes";
                    return false;
                }
                // Multiplied and not assigned, so that an accent still counts: "o!" gives 1.25 *
                // 0.55 = 0.6875.
                if (token == "o") s.velocity *= 0.55;
            } else {
                // Names joined by '+' form one chord in a single step: "C4+E4+G4" stores 60, 64
                // and 67. A hit leaves notes empty, and events tells the two apart by that.
                size_t start = 0;
                while (start <= token.size()) {
                    size_t plus = token.find('+', start);
                    std::string name =
                        token.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                    int m = midiNote(name);
                    if (m < 0) {
                        error = "'" + name + "' is not a note, hit (x, o), hold (-) or rest (.)";
                        return false;
                    }
                    s.notes.push_back(m);
                    if (plus == std::string::npos) break;
                    start = plus + 1;
                }
            }
            p.steps.push_back(s);
            holding = true;
        }
        p.length += 1;
    }
    return true;
}

// ---- statements -----------------------------------------------------------------------------

bool SoundScript::statement(const std::vector<std::string>& w, int line, std::string& error) {
    const std::string& cmd = w[0];
    auto needs = [&](size_t n, const char* usage) {
        if (w.size() < n) {
            error = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };
    // Hands the key=value words from w[from] on to apply, one at a time, and stops at the first
    // failure. Settings before the failing one have already been applied.
    auto settings = [&](size_t from, auto&& apply) {
        for (size_t i = from; i < w.size(); ++i) {
            std::string key, value;
            if (!keyValue(w[i], key, value, error)) return false;
            if (!apply(key, value)) {
                // apply may fail without giving a reason, and this fills one in. It depends on
                // error being empty at the start, which load ensures with a new string for each
                // line.
                if (error.empty()) error = "bad value for " + key + ": '" + value + "'";
                return false;
            }
        }
        return true;
    };

    if (cmd == "output") {
        return settings(1, [&](const std::string& k, const std::string& v) {
            double x = 0;
            // Handled before the number check because its values are words. For "xfade:2", rfind
            // at position 0 tests only the prefix, and substr(6) leaves the "2".
            if (k == "loop") {
                if (v == "none")
                    output_.loop = OutputSettings::Loop::None;
                else if (v == "wrap")
                    output_.loop = OutputSettings::Loop::Wrap;
                else if (v.rfind("xfade:", 0) == 0 && number(v.substr(6), x) && x > 0) {
                    output_.loop = OutputSettings::Loop::Crossfade;
                    output_.crossfade = x;
                } else {
                    error = "loop is none, wrap or xfade:SECONDS";
                    return false;
                }
                return true;
            }
            if (!number(v, x)) return false;
            if (k == "channels") {
                if (x != 1 && x != 2) return false;
                output_.channels = int(x);
            } else if (k == "rate") {
                if (x < 8000 || x > 96000) return false;
                output_.rate = int(x);
            } else if (k == "peak") {
                if (x > 0 || x < -24) return false;
                output_.peakDb = x;
            } else if (k == "length" && x >= 0)
                output_.length = x;
            else if (k == "drive" && x >= 0)
                output_.drive = x;
            else if (k == "fadein" && x >= 0)
                output_.fadeIn = x;
            else if (k == "fadeout" && x >= 0)
                output_.fadeOut = x;
            else if (k == "tail" && x >= 0)
                output_.tail = x;
            else {
                error = "unknown or bad output setting '" + k + "'";
                return false;
            }
            return true;
        });
    }
    if (cmd == "tempo" || cmd == "steps" || cmd == "beats" || cmd == "swing") {
        double x = 0;
        if (w.size() != 2 || !number(w[1], x)) {
            error = "usage: " + cmd + " NUMBER";
            return false;
        }
        // The range tests are part of the conditions, so a bad value such as "steps 2.5" falls
        // through to the shared error at the end.
        if (cmd == "tempo" && x >= 20 && x <= 300)
            tempo_ = x;
        else if (cmd == "steps" && x >= 1 && x <= 12 && x == std::floor(x))
            stepsPerBeat_ = int(x);
        else if (cmd == "beats" && x >= 1 && x <= 16 && x == std::floor(x))
            beatsPerBar_ = int(x);
        else if (cmd == "swing" && x >= 0 && x < 1)
            swing_ = x;
        else {
            error = cmd + " out of range";
            return false;
        }
        return true;
    }
    if (cmd == "reverb") {
        // The statement alone turns the reverb on, even without keys. A second reverb line changes
        // only the keys it names.
        reverb_.on = true;
        return settings(1, [&](const std::string& k, const std::string& v) {
            double x = 0;
            if (!number(v, x)) return false;
            if (k == "size")
                reverb_.size = x;
            else if (k == "damp")
                reverb_.damp = x;
            else if (k == "wet")
                reverb_.wetDb = x;
            else
                return false;
            return true;
        });
    }
    if (cmd == "echo") {
        echo_.on = true;
        return settings(1, [&](const std::string& k, const std::string& v) {
            double x = 0;
            if (!number(v, x)) return false;
            // wet is a level in decibels and may be negative, so it comes before the test that
            // refuses values below zero. Of the other keys, time= also clears beats, while beats=
            // leaves the seconds as they were.
            if (k == "wet")
                echo_.wetDb = x;
            else if (x < 0)
                return false;
            else if (k == "time")
                echo_.seconds = x, echo_.beats = 0;
            else if (k == "beats")
                echo_.beats = x;
            else if (k == "feedback")
                echo_.feedback = x;
            else if (k == "damp")
                echo_.damping = x;
            else
                return false;
            return true;
        });
    }
    if (cmd == "instrument" || cmd == "layer") {
        if (!needs(3, "instrument|layer NAME osc|noise|formant key=value...")) return false;
        // The two commands differ only here: instrument needs a new name and layer an existing
        // one. After that, both add one layer in the same way.
        bool exists = instruments_.count(w[1]) != 0;
        if (cmd == "instrument" && exists) {
            error = "instrument '" + w[1] + "' is already defined";
            return false;
        }
        if (cmd == "layer" && !exists) {
            error = "layer for unknown instrument '" + w[1] + "'";
            return false;
        }
        Instrument& ins = instruments_[w[1]];
        Layer layer;
        if (!parseLayer(w, 2, layer, &ins, nullptr, line, error)) return false;
        ins.layers.push_back(layer);
        return true;
    }
    if (cmd == "voice") {
        Hit hit;
        hit.instrument = " voice" + std::to_string(line);
        Instrument& ins = instruments_[hit.instrument];
        Layer layer;
        if (!parseLayer(w, 1, layer, nullptr, &hit, line, error)) return false;
        if (layer.kind == Layer::Kind::Osc && !layer.fixedPitch() && hit.note.pitch <= 0) {
            error = "an oscillator voice needs freq= or note=";
            return false;
        }
        // A breakpoint envelope sets its own length, so it replaces any dur= on the line. A voice
        // with env= keeps its dur=.
        if (!layer.adsr && !layer.amp.empty()) hit.note.hold = layer.amp.endTime();
        ins.layers.push_back(layer);
        hit.note.seed = uint64_t(line);
        hits_.push_back(hit);
        return true;
    }
    if (cmd == "hit") {
        if (!needs(2, "hit INSTRUMENT at=SECONDS [dur=] [note=] [vel=]")) return false;
        auto found = instruments_.find(w[1]);
        if (found == instruments_.end()) {
            error = "unknown instrument '" + w[1] + "'";
            return false;
        }
        Hit hit;
        hit.instrument = w[1];
        hit.note.seed = uint64_t(line);
        for (size_t i = 2; i < w.size(); ++i) {
            std::string key, value;
            bool handled = false;
            if (!keyValue(w[i], key, value, error) || !hitKey(key, value, hit, handled, error)) return false;
            // Layer keys such as gain= end up here: a hit plays an instrument as it was defined
            // and cannot alter its sound.
            if (!handled) {
                error = "a hit takes at=, dur=, note= and vel=, not '" + key + "'";
                return false;
            }
        }
        // One oscillator layer without a frequency of its own is enough to make note= necessary,
        // even if the other layers could sound without it.
        for (const Layer& l : found->second.layers) {
            if (l.kind == Layer::Kind::Osc && !l.fixedPitch() && hit.note.pitch <= 0) {
                error = "instrument '" + w[1] + "' takes notes: give note=";
                return false;
            }
        }
        hits_.push_back(hit);
        return true;
    }
    if (cmd == "pattern") {
        if (!needs(4, "pattern NAME INSTRUMENT steps...")) return false;
        // Creates the pattern on first use and finds it again later, so several lines with one
        // name continue the same pattern. They may use different instruments, since each step
        // keeps its instrument's name.
        Pattern& p = patterns_[w[1]];
        return appendSteps(p, w[2], w, 3, error);
    }
    if (cmd == "chain") {
        if (!needs(3, "chain NAME pattern[:transpose]...")) return false;
        if (patterns_.count(w[1])) {
            error = "pattern '" + w[1] + "' is already defined";
            return false;
        }
        // Built apart and stored only at the end, so a chain that names itself is reported as an
        // unknown pattern. The steps are copied, and lines that extend a source pattern later do
        // not reach the chain.
        Pattern chained;
        for (size_t i = 2; i < w.size(); ++i) {
            Ref ref;
            if (!parseRef(w[i], ref, error)) return false;
            auto found = patterns_.find(ref.name);
            if (found == patterns_.end()) {
                error = "unknown pattern '" + ref.name + "'";
                return false;
            }
            for (Step s : found->second.steps) {
                // Moves the step past what is already chained: after a 16-step pattern, step 4 of
                // the next one lands on 20.
                s.step += chained.length;
                // Clamped and not wrapped at the ends of the MIDI range: 120 raised by 12 becomes
                // 127.
                for (int& n : s.notes) n = std::clamp(n + ref.transpose, 0, 127);
                chained.steps.push_back(s);
            }
            chained.length += found->second.length;
        }
        patterns_[w[1]] = chained;
        return true;
    }
    if (cmd == "section") {
        double bars = 0;
        if (!needs(4, "section NAME BARS pattern[:transpose]...")) return false;
        if (!number(w[2], bars) || bars < 1 || bars != std::floor(bars)) {
            error = "section length is a whole number of bars";
            return false;
        }
        Section s;
        s.bars = int(bars);
        for (size_t i = 3; i < w.size(); ++i) {
            Ref ref;
            if (!parseRef(w[i], ref, error)) return false;
            auto found = patterns_.find(ref.name);
            // An empty pattern, such as one made only of bar lines, has to be refused, because
            // events moves forward by the pattern's length and would never finish with 0.
            if (found == patterns_.end() || found->second.length == 0) {
                error = "unknown or empty pattern '" + ref.name + "'";
                return false;
            }
            // Two bars of 4 beats at 4 steps make 32 steps, so a 12-step pattern leaves a
            // remainder of 8. That only earns a warning, since events cuts off the last repeat.
            // The check uses the beats and steps in force at this line, while events uses the
            // final ones.
            const int steps = s.bars * beatsPerBar_ * stepsPerBeat_;
            if (steps % found->second.length != 0)
                std::fprintf(
                    stderr,
                    "sndsynth: line %d: warning: pattern '%s' (%d steps) does not fill %d steps evenly\n",
                    line, ref.name.c_str(), found->second.length, steps);
            s.refs.push_back(ref);
        }
        // A second section with the same name replaces the first, also where an earlier song line
        // already lists it, because songs keep names only.
        sections_[w[1]] = s;
        return true;
    }
    if (cmd == "song") {
        for (size_t i = 1; i < w.size(); ++i) {
            if (!sections_.count(w[i])) {
                error = "unknown section '" + w[i] + "'";
                return false;
            }
            // Appends, so a song may be spread over several lines and may name a section more than
            // once.
            song_.push_back(w[i]);
        }
        return true;
    }
    error = "unknown statement '" + cmd + "'";
    return false;
}

// Reads the file line by line and stops at the first error, putting the path and line number in
// front of the message. Nothing is cleared beforehand, so a second load on the same object adds to
// what the first one read.
bool SoundScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read";
        return false;
    }
    std::string text;
    int line = 0;
    bool versioned = false;
    while (std::getline(in, text)) {
        // Counted before blank lines are skipped, so that messages point to the right line.
        // Default seeds come from this number too.
        ++line;
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        std::string why;
        // The first line with any words must be the version line. It is used up here and does not
        // reach statement.
        if (!versioned) {
            if (w.size() != 2 || w[0] != "ridgeline-sound" || w[1] != "1") {
                error = path + ":" + std::to_string(line) + ": expected 'ridgeline-sound 1' first";
                return false;
            }
            versioned = true;
            continue;
        }
        if (!statement(w, line, why)) {
            error = path + ":" + std::to_string(line) + ": " + why;
            return false;
        }
    }
    if (!versioned) {
        error = path + ": empty file";
        return false;
    }
    // Waits until the whole file is read, because the output line may stand above the song that
    // gives the loop its length.
    if (output_.loop != OutputSettings::Loop::None && songLength() <= 0 && output_.length <= 0) {
        error = path + ": a loop needs a song or output length=";
        return false;
    }
    if (hits_.empty() && song_.empty()) {
        error = path + ": nothing sounds (no voice, hit or song)";
        return false;
    }
    return true;
}

// ---- events ---------------------------------------------------------------------------------

double SoundScript::songLength() const {
    int bars = 0;
    for (const std::string& name : song_) bars += sections_.at(name).bars;
    // The steps per beat cancel out, so only bars, beats and tempo matter: 8 bars of 4 beats at
    // 0.5 seconds a beat last 16 seconds.
    return bars * beatsPerBar_ * stepsPerBeat_ * beatSeconds() / stepsPerBeat_;
}

// Lays the song out on a running step count, adds the timed hits and sorts everything by start
// time, with one event per layer of a note. The events point to layers inside instruments_, so
// they are valid only while this script lives and its layers stay unchanged. A non-empty only must
// name a known instrument.
std::vector<Event> SoundScript::events(const std::string& only) const {
    std::vector<Event> out;
    const double stepSeconds = beatSeconds() / stepsPerBeat_;
    uint64_t serial = 1;
    auto addNote = [&](const Instrument& ins, const NoteOn& note) {
        // Comparing addresses is enough, because both instruments come out of the same map.
        if (!only.empty() && &ins != &instruments_.at(only)) return;
        for (const Layer& l : ins.layers) out.push_back({&l, note});
    };
    long sectionStart = 0;
    for (const std::string& name : song_) {
        const Section& sec = sections_.at(name);
        const long steps = long(sec.bars) * beatsPerBar_ * stepsPerBeat_;
        for (const Ref& ref : sec.refs) {
            const Pattern& p = patterns_.at(ref.name);
            // Each pattern of a section starts at the section's first step and repeats until the
            // section is full, so the patterns sound together.
            for (long offset = 0; offset < steps; offset += p.length) {
                for (const Step& s : p.steps) {
                    long step = offset + s.step;
                    // Cuts the last repeat at the section's end: a 12-step pattern in 32 steps
                    // starts again at 24, and its steps 8 to 11 are dropped.
                    if (step >= steps) continue;
                    long global = sectionStart + step;
                    const Instrument& ins = instruments_.at(s.instrument);
                    NoteOn note;
                    // Swing delays the odd steps by a fraction of a step. With 0.125-second steps
                    // and swing 0.25, step 3 starts at 3.25 * 0.125 = 0.40625 and not at 0.375.
                    // Odd and even are counted from the start of the song, not of the pattern.
                    note.start = (double(global) + (global % 2 == 1 ? swing_ : 0.0)) * stepSeconds;
                    // Three steps of 0.125 seconds with a gate of 0.8 are held for 0.3 seconds.
                    note.hold = s.steps * stepSeconds * ins.gate;
                    note.velocity = s.velocity;
                    // Counts up even for notes that addNote filters out, so an instrument rendered
                    // on its own keeps the seeds it has in the full song. The notes of a chord
                    // share one seed.
                    note.seed = serial++;
                    // A hit has no notes and is added once, without a pitch being set; the loop
                    // below then has nothing to do.
                    if (s.notes.empty()) {
                        addNote(ins, note);
                    }
                    for (int n : s.notes) {
                        note.pitch = midiToHz(std::clamp(n + ref.transpose, 0, 127));
                        addNote(ins, note);
                    }
                }
            }
        }
        sectionStart += steps;
    }
    // Hits carry their times in seconds, so tempo and swing do not move them.
    for (const Hit& h : hits_) addNote(instruments_.at(h.instrument), h.note);
    // The stable sort keeps events with equal starts in the order they were added, so the same
    // script gives the same list.
    std::stable_sort(out.begin(), out.end(),
                     [](const Event& a, const Event& b) { return a.note.start < b.note.start; });
    return out;
}

}  // namespace sndsynth
