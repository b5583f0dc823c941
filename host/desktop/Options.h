#pragma once
// What the command line asked for. The host fills it once at start-up; the game's start-up hooks read
// it through desktopOptions() (level and steering to skip the menus, the seed, tracing).
#include <optional>
#include <string>
#include <vector>

namespace host {

// One fixed host bridge answer: `--host geneAD:3=1`.
struct HostAnswer {
    std::string name;  // "geneAD" or "hasGS"
    int code = 0;
    int answer = 0;
    bool operator==(const HostAnswer&) const = default;
};

struct Options {
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    bool headless = false;
    long frames = -1;              // quit after this many frames; -1 runs until the window closes
    std::string screenshot;        // PNG written at quit; empty for none
    std::string script;            // input script; empty for none
    std::optional<unsigned> seed;  // replaces the time wherever the random generator is seeded
    std::string dataDir;           // profile folder; empty for the XDG default
    std::string lang;              // "en", "zh" or empty for the desktop locale
    int level = 0;                 // 1..90 starts that race directly; 0 shows the menus
    int steerMode = -1;            // 0 tilt, 1 touch (the game's steerMode values); -1 not given
    int difficulty = -1;           // 0 easy, 1 hard (the game's difficulty values); -1 not given
    std::string replay;            // replay file to play instead of the menus; empty for none
    std::string record;            // where the --level race's replay goes; empty for none
    std::vector<HostAnswer> hostAnswers;
    bool trace = false;
    bool demo = false;             // the engine's demo scene instead of the splash
    bool help = false;
    bool version = false;
};

// The options of this run (defaults until the host sets them).
const Options& desktopOptions();
void setDesktopOptions(const Options& o);

}  // namespace host
