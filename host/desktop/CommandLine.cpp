// The desktop command line.
//   1. value parsers (integers, WxH, the --host answer)
//   2. the option table
//   3. parse(), usage()
#include "CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "app/GameVersion.h"
#include "base/Quoted.h"

namespace host {

namespace {

// ---- 1. value parsers ------------------------------------------------------------------------------

// A whole decimal integer in [lo, hi]; no sign tricks, no trailing text.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    // Twenty characters hold a sign and the 19 digits of the largest long long; longer text is
    // refused even if it is only leading zeros.
    if (s.empty() || s.size() > 20) return false;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A lone sign has no digits.
    if (i == s.size()) return false;
    // strtoll would skip leading blanks and stop quietly at the first stray character, so every
    // character after the sign is checked beforehand.
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Twenty nines pass the length and digit checks and are caught here by ERANGE. out is written
    // only once everything holds, so a failed parse leaves it alone.
    if (errno == ERANGE || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseWindow(const std::string& s, int& w, int& h) {
    std::size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long a, b;
    // "1280x720" splits into "1280" and "720"; in "1280x720x2" the second part is "720x2", which
    // fails the digit check. Both sides must pass before w or h changes, so half a size is not
    // stored.
    if (!parseInt(s.substr(0, x), 16, 16384, a) || !parseInt(s.substr(x + 1), 16, 16384, b)) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// NAME:CODE=ANSWER with the codes the game asks about.
bool parseHostAnswer(const std::string& s, HostAnswer& out, std::string& why) {
    std::size_t colon = s.find(':'), eq = s.find('=');
    // The first colon and the first equals sign count, and the colon must come first: "geneAD=3:0"
    // is refused.
    if (colon == std::string::npos || eq == std::string::npos || eq < colon) {
        why = "expected NAME:CODE=ANSWER, e.g. geneAD:3=0";
        return false;
    }
    out.name = s.substr(0, colon);
    long long lo, hi;
    // The name is settled before the code is read, because it decides the range of codes, which
    // the error message also quotes.
    if (out.name == "geneAD") {
        lo = 1, hi = 8;
    } else if (out.name == "hasGS") {
        lo = 101, hi = 102;
    } else {
        why = "unknown question " + rl::quoted(out.name) + " (geneAD or hasGS)";
        return false;
    }
    long long code, answer;
    // In "geneAD:3=0" the colon is at 6 and the equals sign at 8, so the code is the 8 - 6 - 1 = 1
    // character from index 7. "geneAD:=0" yields an empty code, which parseInt refuses.
    if (!parseInt(s.substr(colon + 1, eq - colon - 1), lo, hi, code)) {
        why = out.name + " codes are " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    // The int limits make the narrowing casts below lossless.
    if (!parseInt(s.substr(eq + 1), INT_MIN, INT_MAX, answer)) {
        why = "the answer must be an integer";
        return false;
    }
    out.code = static_cast<int>(code);
    out.answer = static_cast<int>(answer);
    return true;
}

// ---- 2. the option table ---------------------------------------------------------------------------

// A handler returns an empty string on success, else what is wrong with the value.
using Handler = std::function<std::string(const std::string& value, Options& o)>;

// One row per option. parse() reads valueName to decide whether an argument must follow, and
// usage() prints the first three fields, so a new option needs a row here and a field in Options.
struct OptionSpec {
    const char* name;
    const char* valueName;  // null for a flag
    const char* help;
    Handler handle;
};

const std::vector<OptionSpec>& table() {
    // Built on the first call and kept, so the pointers find() hands out stay valid. The order of
    // the rows is the order in the help text.
    static const std::vector<OptionSpec> specs = {
        {"--window", "WxH", "window size in pixels (default 1280x720)",
         [](const std::string& v, Options& o) -> std::string {
             if (!parseWindow(v, o.windowWidth, o.windowHeight))
                 return "expected WIDTHxHEIGHT between 16 and 16384, e.g. 1280x720";
             return "";
         }},
        {"--fullscreen", nullptr, "start in full screen (F11 toggles)",
         [](const std::string&, Options& o) -> std::string {
             o.fullscreen = true;
             return "";
         }},
        {"--headless", nullptr, "no window, no GL, no audio device; frames run as fast as possible",
         [](const std::string&, Options& o) -> std::string {
             o.headless = true;
             return "";
         }},
        {"--frames", "N", "quit after N frames",
         [](const std::string& v, Options& o) -> std::string {
             long long n;
             // LONG_MAX rather than the long long limit keeps the cast exact on platforms where
             // long has 32 bits.
             if (!parseInt(v, 1, LONG_MAX, n)) return "expected a positive number of frames";
             o.frames = static_cast<long>(n);
             return "";
         }},
        {"--screenshot", "FILE", "write the last drawn frame as PNG when quitting",
         [](const std::string& v, Options& o) -> std::string {
             // "--screenshot=" arrives here as an empty value; parse() lets it through, so
             // handlers that take a name refuse it themselves.
             if (v.empty()) return "expected a file name";
             o.screenshot = v;
             return "";
         }},
        {"--script", "FILE", "play an input script",
         [](const std::string& v, Options& o) -> std::string {
             if (v.empty()) return "expected a file name";
             o.script = v;
             return "";
         }},
        {"--seed", "N", "seed the random generator with N instead of the time",
         [](const std::string& v, Options& o) -> std::string {
             long long n;
             // The full unsigned range is accepted, and negative numbers are refused instead of
             // wrapping round in the cast.
             if (!parseInt(v, 0, UINT_MAX, n)) return "expected an integer from 0 to 4294967295";
             o.seed = static_cast<unsigned>(n);
             return "";
         }},
        {"--data-dir", "DIR", "where the profile lives (default: $XDG_DATA_HOME/ridgeline)",
         [](const std::string& v, Options& o) -> std::string {
             if (v.empty()) return "expected a directory";
             o.dataDir = v;
             return "";
         }},
        {"--lang", "en|zh", "the system language the game sees",
         [](const std::string& v, Options& o) -> std::string {
             if (v != "en" && v != "zh") return "expected en or zh";
             o.lang = v;
             return "";
         }},
        {"--level", "N", "skip the menus and start a race of level N (1 to 90)",
         [](const std::string& v, Options& o) -> std::string {
             long long n;
             // The lower bound of 1 also keeps 0 free to mean "no level given", which the checks
             // at the end of parse() rely on.
             if (!parseInt(v, 1, 90, n)) return "expected a level from 1 to 90";
             o.level = static_cast<int>(n);
             return "";
         }},
        {"--steer", "tilt|touch", "steering mode of the race started by --level",
         [](const std::string& v, Options& o) -> std::string {
             if (v == "tilt")
                 o.steerMode = 0;
             else if (v == "touch")
                 o.steerMode = 1;
             else
                 return "expected tilt or touch";
             return "";
         }},
        {"--difficulty", "easy|hard", "the difficulty the main menu would set (it starts easy)",
         [](const std::string& v, Options& o) -> std::string {
             if (v == "easy")
                 o.difficulty = 0;
             else if (v == "hard")
                 o.difficulty = 1;
             else
                 return "expected easy or hard";
             return "";
         }},
        {"--replay", "FILE", "play a replay file (a race ridden again)",
         [](const std::string& v, Options& o) -> std::string {
             if (v.empty()) return "expected a file name";
             o.replay = v;
             return "";
         }},
        {"--record", "FILE", "write the replay of the race started by --level when it ends",
         [](const std::string& v, Options& o) -> std::string {
             if (v.empty()) return "expected a file name";
             o.record = v;
             return "";
         }},
        {"--host", "NAME:CODE=ANSWER", "fix a host answer, e.g. geneAD:3=0 or hasGS:101=0 (repeatable)",
         [](const std::string& v, Options& o) -> std::string {
             HostAnswer a;
             std::string why;
             // The answer is parsed into a local and appended only when complete, so a bad one
             // adds nothing. Repeated options add entries in the order given, without looking for
             // duplicates.
             if (!parseHostAnswer(v, a, why)) return why;
             o.hostAnswers.push_back(a);
             return "";
         }},
        {"--demo", nullptr, "show the engine's demo scene instead of the game",
         [](const std::string&, Options& o) -> std::string {
             o.demo = true;
             return "";
         }},
        {"--trace", nullptr, "log a line per scene change and per race end",
         [](const std::string&, Options& o) -> std::string {
             o.trace = true;
             return "";
         }},
        {"--help", nullptr, "show this help",
         [](const std::string&, Options& o) -> std::string {
             // Only a flag is set and parsing goes on, so a mistake later on the line is still
             // reported as an error.
             o.help = true;
             return "";
         }},
        {"--version", nullptr, "show the version",
         [](const std::string&, Options& o) -> std::string {
             o.version = true;
             return "";
         }},
    };
    return specs;
}

const OptionSpec* find(const std::string& name) {
    // Names must match exactly; shortened forms such as "--full" are unknown.
    for (const auto& s : table())
        if (name == s.name) return &s;
    return nullptr;
}

}  // namespace

// ---- 3. parse(), usage() ---------------------------------------------------------------------------

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
    // Arguments are taken left to right and the first mistake returns with ok still false; options
    // may then hold the values read before it. When a single-valued option is repeated, the last
    // one wins.
    Result r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg, value;
        bool inlineValue = false;
        // rfind with position 0 looks only at the start of the text, so this is a prefix test.
        if (arg.rfind("--", 0) == 0) {
            // The split is at the first equals sign, so "--host=geneAD:3=0" gives the name
            // "--host" and the value "geneAD:3=0".
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
        } else {
            r.error = "unexpected argument " + rl::quoted(arg);
            return r;
        }
        const OptionSpec* spec = find(name);
        if (!spec) {
            r.error = "unknown option " + rl::quoted(name);
            return r;
        }
        if (spec->valueName) {
            if (!inlineValue) {
                // "--screenshot --headless" is a forgotten value, not a file called "--headless";
                // such a name can still be given as --screenshot=--headless.
                if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                    r.error = name + " needs a value (" + spec->valueName + ")";
                    return r;
                }
                // Stepping i here consumes the value; otherwise the next round would report it as
                // an unexpected argument.
                value = args[++i];
            }
        } else if (inlineValue) {
            r.error = name + " takes no value";
            return r;
        }
        // A flag's handler gets an empty value and ignores it.
        std::string why = spec->handle(value, r.options);
        if (!why.empty()) {
            r.error = name + ": bad value " + rl::quoted(value) + ": " + why;
            return r;
        }
    }
    // Rules between options wait until all are read, so "--record f --level 3" works in either
    // order.
    if (!r.options.record.empty() && r.options.level == 0) {
        r.error = "--record needs --level N (the race it records)";
        return r;
    }
    if (!r.options.replay.empty() && r.options.level != 0) {
        r.error = "--replay and --level both choose the race: give one of them";
        return r;
    }
    r.ok = true;
    return r;
}

CommandLine::Result CommandLine::parse(int argc, char** argv) {
    std::vector<std::string> args;
    // argv[0] is the program name, so the arguments start at 1.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

std::string CommandLine::usage() {
    std::string u = "usage: ridgeline [options]\n\noptions:\n";
    for (const auto& s : table()) {
        std::string left = std::string("  ") + s.name;
        if (s.valueName) left += std::string(" ") + s.valueName;
        // Help texts start at column 30: "  --window WxH" has 14 characters and gets 16 blanks. A
        // left part of 30 or more gets two blanks instead, so it cannot run into its help text.
        if (left.size() < 30)
            left.resize(30, ' ');
        else
            left += "  ";
        u += left + s.help + "\n";
    }
    return u;
}

std::string CommandLine::versionLine() { return std::string("ridgeline ") + game::kGameVersion; }

}  // namespace host
