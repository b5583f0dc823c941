// humanrider: rides levels as a person at the keyboard would, many times each, and reports how
// often they finish.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HumanReport.h"
#include "ToolArguments.h"

namespace {

// Command-line front end: main turns the arguments into HumanReportOptions, hands them to
// HumanReport and maps the result of run to the exit status. Bad usage leaves through usageError
// with status 2 before a report is constructed. Arguments are read in order, so a later option
// overrides an earlier one and --help ends the program as soon as it is reached.
const char* const kUsage =
    "Usage: humanrider [OPTION]...\n"
    "Rides levels of Ridgeline headless through the desktop keyboard, as a person with a 200 ms\n"
    "reaction would, many times each, and writes how often each level and chapter is finished with\n"
    "the starting bike and with the bike a player of the chapter can afford.\n"
    "\n"
    "  --report DIR       where human.md and human.tsv go (default: human-report)\n"
    "  --from N, --to N   the levels, 1..90 (default 1 and 90); --level N for one\n"
    "  --rides N          rides per level and bike (default 20)\n"
    "  --bike B           ride every level with bike B only (no affordable-bike round)\n"
    "  --jobs N           worker processes (default 8)\n"
    "  --list             how each ride ended, on standard error\n"
    "  --seed N           the first ride's coin scatter seed (default 1000)\n"
    "  --assets DIR       the built assets (default: \"assets\" beside the executable)\n"
    "  --level-dir DIR    the level files (default: the \"levels\" folder beside the assets)\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 written, 1 a worker or the output failed, 2 bad usage.\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "humanrider: %s\nTry 'humanrider --help'.\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HumanReportOptions o;
    o.jobs = 8;
    o.outDir = "human-report";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Looks one argument ahead without consuming it; null when the option is the last
        // argument.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        int n = 0;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--list") {
            o.listRides = true;
            continue;
        } else if (a == "--level" || a == "--from" || a == "--to") {
            if (!parseIntArgument(v, 1, 90, n)) return usageError(a + " needs a level 1..90");
            // --level passes both tests and sets both ends, so --level 7 rides 7 to 7, while
            // --from and --to each move one end.
            if (a != "--to") o.firstLevel = n;
            if (a != "--from") o.lastLevel = n;
        } else if (a == "--rides") {
            if (!parseIntArgument(v, 1, 1000, o.rides)) return usageError("--rides needs a number 1..1000");
        } else if (a == "--bike") {
            if (!parseIntArgument(v, 0, 11, o.onlyBike)) return usageError("--bike needs a bike 0..11");
        } else if (a == "--jobs") {
            if (!parseIntArgument(v, 1, 64, o.jobs)) return usageError("--jobs needs a number 1..64");
        } else if (a == "--seed") {
            if (!parseIntArgument(v, 0, 1 << 30, n)) return usageError("--seed needs a number 0..1073741824");
            // The upper limit fits an int and negatives are refused, so the cast cannot wrap.
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--report" || a == "--assets" || a == "--level-dir") {
            if (!v || !*v) return usageError(a + " needs a folder");
            (a == "--report" ? o.outDir : a == "--assets" ? o.assetRoot : o.levelDir) = v;
        } else {
            return usageError("unknown option '" + a + "'");
        }
        // Steps over the value just used. --list continues before this, so the argument after it
        // is still read as an option.
        ++i;
    }
    // Checked after the loop because --from and --to may come in either order; equal ends are a
    // range of one level.
    if (o.firstLevel > o.lastLevel) return usageError("--from is after --to");
    if (o.assetRoot.empty()) o.assetRoot = executableDir() + "/assets";

    HumanReport report(o);
    const bool ok = report.run();
    std::printf("human model: %s/human.md\n", o.outDir.c_str());
    return ok ? 0 : 1;
}
