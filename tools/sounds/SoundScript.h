#pragma once
// A sound description file: output settings, instruments, directly placed voices and hits, and
// for music the note patterns, sections and song that place the notes. The text format is
// described in assets/sounds/README.md.
#include <map>
#include <string>
#include <vector>

#include "Layer.h"
#include "Voice.h"

namespace sndsynth {

struct OutputSettings {
    enum class Loop { None, Wrap, Crossfade };
    int channels = 1;
    int rate = 44100;
    double peakDb = -1.8;
    Loop loop = Loop::None;
    double crossfade = 0;  // seconds, for Loop::Crossfade
    double length = 0;     // seconds; 0: the song's length, or the natural end of the sound
    double drive = 0;      // soft saturation of the whole mix
    double fadeIn = 0, fadeOut = 0.005;
    double tail = -1;  // seconds rendered past the last note for reverb and echo; -1: automatic
};

struct ReverbSettings {
    bool on = false;
    double size = 0.6, damp = 0.5, wetDb = -12;
};

struct EchoSettings {
    bool on = false;
    double seconds = 0.3, beats = 0, feedback = 0.35, damping = 3500, wetDb = -10;
};

// One layer sounding once: what the renderer consumes.
struct Event {
    const Layer* layer;
    NoteOn note;
};

class SoundScript {
public:
    bool load(const std::string& path, std::string& error);

    const OutputSettings& output() const { return output_; }
    const ReverbSettings& reverb() const { return reverb_; }
    const EchoSettings& echo() const { return echo_; }
    double beatSeconds() const { return 60.0 / tempo_; }
    // Seconds the song lasts (0 without a song).
    double songLength() const;
    // Every layer of every note, voice and hit, in time order; with `only`, just that instrument's.
    std::vector<Event> events(const std::string& only = "") const;
    bool hasInstrument(const std::string& name) const { return instruments_.count(name) != 0; }

private:
    struct Instrument {
        std::vector<Layer> layers;
        double gate = 1.0;  // share of the written note length that is held
    };
    struct Step {
        int step = 0, steps = 1;
        std::string instrument;
        std::vector<int> notes;  // MIDI; empty for a hit of a fixed-pitch instrument
        double velocity = 1;
    };
    struct Pattern {
        int length = 0;
        std::vector<Step> steps;
    };
    struct Ref {
        std::string name;
        int transpose = 0;
    };
    struct Section {
        int bars = 0;
        std::vector<Ref> refs;
    };
    struct Hit {
        std::string instrument;
        NoteOn note;
    };

    bool statement(const std::vector<std::string>& words, int line, std::string& error);
    bool parseLayer(const std::vector<std::string>& words, size_t from, Layer& layer, Instrument* instrument,
                    Hit* hit, int line, std::string& error);
    static bool hitKey(const std::string& key, const std::string& value, Hit& hit, bool& handled,
                       std::string& error);
    bool parseRef(const std::string& word, Ref& ref, std::string& error) const;
    bool appendSteps(Pattern& p, const std::string& instrument, const std::vector<std::string>& words,
                     size_t from, std::string& error);

    OutputSettings output_;
    ReverbSettings reverb_;
    EchoSettings echo_;
    double tempo_ = 120;
    int stepsPerBeat_ = 4, beatsPerBar_ = 4;
    double swing_ = 0;
    std::map<std::string, Instrument> instruments_;
    std::map<std::string, Pattern> patterns_;
    std::map<std::string, Section> sections_;
    std::vector<std::string> song_;
    std::vector<Hit> hits_;  // `voice` lines become one-layer instruments named " voice<line>"
};

}  // namespace sndsynth
