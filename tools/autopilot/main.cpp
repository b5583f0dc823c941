// autopilot: rides levels with the player's own inputs and reports how it went; with --report,
// rides every level and writes the level report.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "LevelReport.h"
#include "RideRunner.h"
#include "ToolArguments.h"

namespace {

const char* const kUsage =
    "Usage: autopilot [OPTION]...\n"
    "Rides a level of Ridgeline headless with the player's inputs (tilt and the screen's halves, or\n"
    "the four control buttons) and prints the result; or rides every level and writes the report.\n"
    "\n"
    "  --level N            the level to ride, 1..90 (default 1)\n"
    "  --bike B             bike 0..11 (default 0)\n"
    "  --gear G             rider gear 0..3 (default 0)\n"
    "  --style NAME         steady, swift, careful, or best: each in turn, the best counts (default)\n"
    "  --steer tilt|touch   steering mode (default tilt)\n"
    "  --max-seconds S      fail unless the ride finishes within S race seconds\n"
    "  --seed N             the C library's generator starts each ride at N + level (default 1000)\n"
    "  --verbose            the bike's state twice a second on standard error\n"
    "  --report DIR         ride every level, write DIR/index.md, DIR/results.tsv, DIR/levelNN.png\n"
    "  --from N, --to N     the levels of the report (default 1 and 90)\n"
    "  --jobs N             worker processes for the report (default 2)\n"
    "  --no-pictures        the report without its pictures\n"
    "  --require-start LIST fail unless these levels finish with bike 0 and gear 0 (e.g. 1-18,20)\n"
    "  --require-any LIST   fail unless these levels finish with some bike\n"
    "  --assets DIR         the built assets (default: \"assets\" beside the executable)\n"
    "  --level-dir DIR      the level files (default: the \"levels\" folder beside the assets)\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 done (and every requirement met), 1 a ride or requirement failed, 2 bad usage.\n";

// Returns the exit status for bad usage, so that main can report and leave in one statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "autopilot: %s\nTry 'autopilot --help'.\n", message.c_str());
    return 2;
}

// "1-18,20,33-35" → levels; false on anything else.
bool parseLevels(const std::string& text, std::set<int>& out) {
    std::size_t at = 0;
    // The test is <= so that a comma at the end still leads to one more round, with an empty item
    // that parseIntArgument refuses. For "1-18,20" the first round inserts 1 to 18 and moves to
    // position 5, and the second inserts 20 and stops.
    while (at <= text.size()) {
        const std::size_t comma = text.find(',', at);
        const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // Only the first dash splits the item, so "-5" fails on its empty left side and "1-2-3" on
        // its right side. Levels of earlier items may already be in the set when false is
        // returned.
        const std::size_t dash = item.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!parseIntArgument(item.c_str(), 1, 90, a)) return false;
            b = a;
        } else if (!parseIntArgument(item.substr(0, dash).c_str(), 1, 90, a) ||
                   !parseIntArgument(item.substr(dash + 1).c_str(), 1, 90, b) || b < a) {
            return false;
        }
        for (int l = a; l <= b; ++l) out.insert(l);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return !out.empty();
}

void printRide(const RideResult& r) {
    std::printf("level %d bike %d gear %d style %s: %s, coins %d, rider hits %d", r.level, r.bike, r.gear,
                r.style.c_str(), r.summary().c_str(), r.coins, r.riderHits);
    if (!r.finished()) std::printf(" (track end %.0f)", r.trackEnd);
    std::printf("\n");
}

}  // namespace

// Reads all options first, then goes one of two ways. With a report folder the range is handed to
// LevelReport and its entries are checked against the required levels; otherwise one level is
// ridden in this process, once for each chosen style.
int main(int argc, char** argv) {
    RideSetup ride;
    ReportOptions report;
    std::string style = "best", reportDir;
    bool touch = false;
    float maxSeconds = 0;
    std::set<int> requireStart, requireAny;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so it may be called only once per option.
        // At the end of the line it gives null, which each branch has to refuse before using the
        // text.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        const char* v = nullptr;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--verbose") {
            ride.verbose = true;
        } else if (a == "--trace-every") {
            if (!parseIntArgument(value(), 1, 600, ride.verboseEvery))
                return usageError("--trace-every needs frames 1..600");
            ride.verbose = true;
        } else if (a == "--no-pictures") {
            report.pictures = false;
        } else if (a == "--level" || a == "--from" || a == "--to") {
            int n = 0;
            if (!parseIntArgument(v = value(), 1, 90, n)) return usageError(a + " needs a level 1..90");
            (a == "--level" ? ride.level : a == "--from" ? report.firstLevel : report.lastLevel) = n;
        } else if (a == "--bike") {
            if (!parseIntArgument(value(), 0, 11, ride.bike)) return usageError("--bike needs a bike 0..11");
        } else if (a == "--gear") {
            if (!parseIntArgument(value(), 0, 3, ride.gear))
                return usageError("--gear needs a gear level 0..3");
        } else if (a == "--jobs") {
            if (!parseIntArgument(value(), 1, 64, report.jobs))
                return usageError("--jobs needs a number 1..64");
        } else if (a == "--seed") {
            int n = 0;
            if (!parseIntArgument(value(), 0, 1 << 30, n))
                return usageError("--seed needs a number 0..1073741824");
            // Both setups get the seed because it is not yet known whether a report follows.
            // RideRunner adds the level number to it.
            ride.seed = report.seed = static_cast<unsigned>(n);
        } else if (a == "--max-seconds") {
            int s = 0;
            if (!parseIntArgument(value(), 1, 3600, s))
                return usageError("--max-seconds needs seconds 1..3600");
            maxSeconds = static_cast<float>(s);
        } else if (a == "--style") {
            // The order of the tests matters: the null check has to come before the std::string is
            // built from v.
            if (!(v = value()) || (std::string(v) != "best" && !RidingStyle::named(v)))
                return usageError("--style needs steady, swift, careful or best");
            style = v;
        } else if (a == "--steer") {
            v = value();
            if (!v || (std::string(v) != "tilt" && std::string(v) != "touch"))
                return usageError("--steer needs tilt or touch");
            // Kept in its own variable because the ride loop below replaces ride.style as a whole
            // for each style.
            touch = std::string(v) == "touch";
        } else if (a == "--report" || a == "--assets" || a == "--level-dir") {
            // An empty folder name is refused, as an empty reportDir is what marks a run without a
            // report.
            if (!(v = value()) || !*v) return usageError(a + " needs a folder");
            (a == "--report" ? reportDir : a == "--assets" ? ride.assetRoot : ride.levelDir) = v;
        } else if (a == "--require-start" || a == "--require-any") {
            // A repeated option adds to its set instead of replacing it.
            if (!(v = value()) || !parseLevels(v, a == "--require-start" ? requireStart : requireAny))
                return usageError(a + " needs levels such as 1-18,20");
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }
    // Done before the report options are filled, so that the report gets the same default folder.
    if (ride.assetRoot.empty()) ride.assetRoot = executableDir() + "/assets";
    // Checked only after the whole command line is read, so --from and --to may come in either
    // order.
    if (report.firstLevel > report.lastLevel) return usageError("--from is after --to");

    if (reportDir.empty() && (!requireStart.empty() || !requireAny.empty()))
        return usageError("--require-start and --require-any go with --report");

    if (!reportDir.empty()) {
        report.outDir = reportDir;
        report.assetRoot = ride.assetRoot;
        report.levelDir = ride.levelDir;
        report.touchSteering = touch;
        LevelReport lr(report);
        const bool written = lr.run();
        // With no entries there is nothing to check. If some levels were ridden, their results are
        // still compared and printed, and the failed write sets the exit status further down.
        if (!written && lr.entries().empty()) return 1;
        int unmet = 0;
        for (const LevelEntry& e : lr.entries()) {
            if (requireStart.count(e.level) && !e.start.finished()) {
                std::printf("level %d: not finished with bike 0, gear 0: %s\n", e.level,
                            e.start.summary().c_str());
                ++unmet;
            }
            if (requireAny.count(e.level) && !e.best.finished()) {
                std::printf("level %d: no bike finishes: best try bike %d %s\n", e.level, e.best.bike,
                            e.best.summary().c_str());
                ++unmet;
            }
            // Ridden levels leave the sets whether they met the requirement or not. What remains
            // was never ridden: with levels 1 to 10 and a requirement of 8-12, levels 11 and 12
            // are left and count as unmet below.
            requireStart.erase(e.level);
            requireAny.erase(e.level);
        }
        for (int l : requireStart) std::printf("level %d: required but not ridden\n", l), ++unmet;
        for (int l : requireAny) std::printf("level %d: required but not ridden\n", l), ++unmet;
        int startDone = 0, anyDone = 0;
        for (const LevelEntry& e : lr.entries())
            startDone += e.start.finished(), anyDone += e.best.finished();
        std::printf(
            "report: %zu levels, %d finished with bike 0 and gear 0, %d with some bike; %s/index.md\n",
            lr.entries().size(), startDone, anyDone, reportDir.c_str());
        // A failed write gives status 1 even when every requirement is met.
        if (!written) return 1;
        return unmet ? 1 : 0;
    }

    RideResult best;
    // Makes the first ride count as the best so far whatever its result, so that best never keeps
    // its default values once a ride was made.
    bool any = false;
    for (const RidingStyle& s : RidingStyle::all()) {
        // With "best" every style is ridden; otherwise the loop skips to the one named, which the
        // option check has already found in the list.
        if (style != "best" && s.name != style) continue;
        ride.style = s;
        // Has to come after the style is copied, since the copy brings its own touchSteering
        // value.
        ride.style.touchSteering = touch;
        const RideResult r = RideRunner::ride(ride);
        printRide(r);
        // A finish beats a failure, a faster finish beats a slower one, and between failures the
        // ride that got farther wins. A crash at x 2130, then finishes in 31.0 and 40.2 seconds,
        // leaves the 31.0 ride. Equal results keep the earlier style.
        if (!any || (r.finished() && (!best.finished() || r.seconds < best.seconds)) ||
            (!r.finished() && !best.finished() && r.endX > best.endX))
            best = r;
        any = true;
    }
    // A maxSeconds of 0 means no limit, which cannot clash with a given value because the option
    // starts at 1. A ride of exactly the limit passes.
    const bool ok = best.finished() && (maxSeconds <= 0 || best.seconds <= maxSeconds);
    if (style == "best") std::printf("best: style %s, %s\n", best.style.c_str(), best.summary().c_str());
    // Printed only for a ride that finished but took too long, to tell that failure from a crash
    // or a timeout.
    if (best.finished() && !ok) std::printf("slower than %.0f s\n", maxSeconds);
    return ok ? 0 : 1;
}
