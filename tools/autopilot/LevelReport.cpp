// The level report: rides in worker processes, pictures, the table.
//
// Sections: riding one level · workers · the table
#include "LevelReport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "MakeFolders.h"
#include "ProfilePicture.h"

namespace {
constexpr int kPictureWidth = 480;

// A finished ride beats an unfinished one; then the faster, or the one that got further.
bool better(const RideResult& a, const RideResult& b) {
    // For two failed rides the larger endX wins: one that ends at 900 beats one that ends at 700,
    // whatever their times. Equal rides give false both ways, which the sort in rideLevel needs,
    // and which leaves the earlier style ahead in a tie.
    if (a.finished() != b.finished()) return a.finished();
    if (a.finished()) return a.seconds < b.seconds;
    return a.endX > b.endX;
}

// Level 7 gives level07.png. The worker saves under this name and writeIndex links to it, so both
// have to build it here.
std::string levelPicture(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.png", level);
    return name;
}
}  // namespace

LevelReport::LevelReport(const ReportOptions& options) : options_(options) {}

// Bike 0 is not in the list because rideLevel has already ridden it with every style before it
// goes through this order.
const std::vector<int>& LevelReport::bikeOrder() {
    // Cheapest first, so the bike named is the least a player needs.
    static const std::vector<int> order = {1, 2, 5, 7, 3, 6, 8, 9, 10, 11, 4};
    return order;
}

// ---- riding one level

LevelEntry LevelReport::rideLevel(int level, const ReportOptions& options, bool withSurvey) {
    const auto began = std::chrono::steady_clock::now();
    LevelEntry e;
    e.level = level;
    const std::vector<RidingStyle>& styles = RidingStyle::all();

    // Every ride goes through here so that e.rides counts them all. The style is copied into the
    // setup before touchSteering is set, which leaves the shared list of styles unchanged.
    auto ride = [&](int bike, int gear, const RidingStyle& style, TrackSurvey* survey) {
        RideSetup s;
        s.level = level;
        s.bike = bike;
        s.gear = gear;
        s.style = style;
        s.style.touchSteering = options.touchSteering;
        s.seed = options.seed;
        s.assetRoot = options.assetRoot;
        s.levelDir = options.levelDir;
        ++e.rides;
        return RideRunner::ride(s, survey);
    };

    // The starting bike with every style; the best of them counts.
    std::vector<RideResult> startRides;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // Only the first ride gets the survey to fill; the later ones pass null. Without
        // withSurvey the entry's length, climbs and gap keep the survey's initial values.
        startRides.push_back(ride(0, 0, styles[i], i == 0 && withSurvey ? &e.survey : nullptr));
        // The first ride is taken without a comparison, so e.start is a real ride and not the
        // entry's initial value.
        if (i == 0 || better(startRides.back(), e.start)) e.start = startRides.back();
    }
    e.length = e.survey.length;
    e.highestClimb = e.survey.highestClimb;
    e.steepest = e.survey.steepest;
    e.largestGap = e.survey.largestGap;

    // The best bike: the first of the garage that finishes with any style, the styles tried in
    // the order they did with the starting bike (the one that got furthest first).
    e.best = e.start;
    // When there is no track another bike cannot help, so e.best stays the starting bike's result.
    if (!e.start.finished() && e.start.outcome != RideResult::kNoTrack) {
        std::vector<std::pair<RideResult, const RidingStyle*>> ranked;
        for (std::size_t i = 0; i < styles.size(); ++i) ranked.emplace_back(startRides[i], &styles[i]);
        // All of these rides failed, or this branch would not run, so better() ranks them by endX
        // alone. Styles that got equally far keep their order from RidingStyle::all().
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return better(a.first, b.first); });
        for (int bike : bikeOrder()) {
            bool done = false;
            for (const auto& [unused, stylePtr] : ranked) {
                const RidingStyle& style = *stylePtr;
                RideResult r = ride(bike, 0, style, nullptr);
                // A failed ride can still become the best by getting further, so a level nobody
                // finishes reports the furthest attempt. The first finishing ride replaces any
                // failed one, and both loops then stop: the result is the first bike in the order
                // that finishes, not the fastest.
                if (better(r, e.best)) e.best = r;
                if (r.finished()) {
                    done = true;
                    break;
                }
            }
            if (done) break;
        }
    }
    // Elapsed time over all the rides of the level, read from a clock that does not jump when the
    // system time is set.
    e.cpuSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - began).count();
    return e;
}

// ---- workers

bool LevelReport::run() {
    if (!makeFolders(options_.outDir)) {
        std::fprintf(stderr, "autopilot: cannot create %s: %s\n", options_.outDir.c_str(),
                     std::strerror(errno));
        return false;
    }
    // Zero or a negative number of jobs counts as one.
    const int jobs = std::max(1, options_.jobs);
    std::vector<pid_t> workers;
    std::vector<std::string> parts;
    for (int j = 0; j < jobs; ++j) {
        const std::string part = options_.outDir + "/.part" + std::to_string(j);
        parts.push_back(part);
        // A forked child inherits a copy of any unwritten stdio buffer, and that text would come
        // out twice if it were not flushed first.
        std::fflush(nullptr);
        // With one job nothing is forked: pid 0 sends this process through the worker's branch,
        // and it leaves the loop by the break below instead of exiting.
        const pid_t pid = jobs == 1 ? 0 : fork();
        if (pid < 0) {
            std::fprintf(stderr, "autopilot: cannot start a worker: %s\n", std::strerror(errno));
            return false;
        }
        if (pid > 0) {
            workers.push_back(pid);
            continue;
        }
        // The worker: every jobs-th level from its own first one.
        std::ofstream out(part, std::ios::trunc);
        // With levels 1 to 10 and three jobs, the workers ride 1, 4, 7, 10, then 2, 5, 8, then 3,
        // 6, 9. A worker whose first level is past the last one leaves an empty part file.
        for (int level = options_.firstLevel + j; level <= options_.lastLevel; level += jobs) {
            LevelEntry e = rideLevel(level, options_, true);
            // Pictures are drawn here because the ridden paths and the survey do not go into the
            // part file; the parent never gets them.
            if (options_.pictures) {
                ProfilePicture picture(e.survey, kPictureWidth);
                if (!e.best.finished() || e.best.bike != e.start.bike)
                    picture.drawRide(e.best.path, e.best.finished(), true);
                picture.drawRide(e.start.path, e.start.finished(), false);
                picture.save(options_.outDir + "/" + levelPicture(level));
            }
            out << encode(e) << '\n';
            // Each finished level reaches the file at once, so the parent can still report it if
            // the worker dies on a later one.
            out.flush();
            std::fprintf(stderr, "level %2d: start %s, best bike %d %s (%d rides, %.1f s)\n", level,
                         e.start.summary().c_str(), e.best.bike, e.best.summary().c_str(), e.rides,
                         e.cpuSeconds);
        }
        out.close();
        if (jobs == 1) break;
        // _exit runs no destructors and flushes no stdio buffers, so the part file is closed and
        // the streams flushed by hand before it. The exit code tells the parent whether writing
        // the part succeeded.
        std::fflush(nullptr);
        _exit(out ? 0 : 1);
    }
    bool ok = true;
    for (pid_t pid : workers) {
        int status = 0;
        // A worker killed by a signal counts as failed, as does one with a nonzero exit code. The
        // loop goes on so that every worker has ended before the parts are read.
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    entries_.clear();
    for (const std::string& part : parts) {
        std::ifstream in(part);
        std::string line;
        while (std::getline(in, line)) {
            LevelEntry e;
            if (decode(line, e)) entries_.push_back(e);
        }
        std::remove(part.c_str());
    }
    // The parts hold interleaved levels, such as 1, 4, 7 and then 2, 5, 8, so reading them in turn
    // does not give level order.
    std::sort(entries_.begin(), entries_.end(),
              [](const LevelEntry& a, const LevelEntry& b) { return a.level < b.level; });
    if (!ok) std::fprintf(stderr, "autopilot: a worker failed\n");
    // ok comes last so that the levels that were ridden are still written out after a worker
    // failed, while the caller gets false.
    return writeIndex() && writeTable(options_.outDir + "/results.tsv") && ok;
}

// One line per level, read back by decode, so the fields and their order must match there.
// Fractions go out with the stream's default six significant digits: 12345.678 becomes 12345.7.
std::string LevelReport::encode(const LevelEntry& e) {
    std::ostringstream o;
    o << e.level << '\t' << e.length << '\t' << e.highestClimb << '\t' << e.steepest << '\t' << e.largestGap
      << '\t' << e.rides << '\t' << e.cpuSeconds;
    for (const RideResult* r : {&e.start, &e.best})
        o << '\t' << r->bike << '\t' << r->gear << '\t' << r->style << '\t' << static_cast<int>(r->outcome)
          << '\t' << r->seconds << '\t' << r->coins << '\t' << r->riderHits << '\t' << r->endX << '\t'
          << r->trackEnd << '\t' << r->score << '\t' << r->frames;
    return o.str();
}

// Fields are split at whitespace, so a style's name has to be a single nonempty word; a space in
// it would shift every field after it.
bool LevelReport::decode(const std::string& line, LevelEntry& e) {
    std::istringstream in(line);
    in >> e.level >> e.length >> e.highestClimb >> e.steepest >> e.largestGap >> e.rides >> e.cpuSeconds;
    for (RideResult* r : {&e.start, &e.best}) {
        int outcome = 0;
        in >> r->bike >> r->gear >> r->style >> outcome >> r->seconds >> r->coins >> r->riderHits >>
            r->endX >> r->trackEnd >> r->score >> r->frames;
        r->outcome = static_cast<RideResult::Outcome>(outcome);
        r->level = e.level;
    }
    // A missing or unreadable field sets the fail state and run() drops the line. Reaching the end
    // of the line on the last number does not count as failure.
    return static_cast<bool>(in);
}

// ---- the table

bool LevelReport::writeTable(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    out << "level\tlength\tclimb\tsteepest\tgap\tstart\tstart_seconds\tstart_end_x\tbest_bike\tbest\t"
           "best_seconds\tbest_end_x\n";
    for (const LevelEntry& e : entries_)
        out << e.level << '\t' << e.length << '\t' << e.highestClimb << '\t' << e.steepest << '\t'
            << e.largestGap << '\t' << RideResult::outcomeName(e.start.outcome) << '\t' << e.start.seconds
            << '\t' << e.start.endX << '\t' << e.best.bike << '\t' << RideResult::outcomeName(e.best.outcome)
            << '\t' << e.best.seconds << '\t' << e.best.endX << '\n';
    // A file that could not be opened also ends up here as false, since writes to a failed stream
    // do nothing.
    return static_cast<bool>(out);
}

bool LevelReport::writeIndex() const {
    std::ofstream out(options_.outDir + "/index.md", std::ios::trunc);
    int startDone = 0, anyDone = 0;
    for (const LevelEntry& e : entries_) {
        startDone += e.start.finished();
        // e.best starts as a copy of e.start, so a level the starting bike finishes counts here
        // too.
        anyDone += e.best.finished();
    }
    char line[512];
    out << "# Levels ridden by the autopilot\n\n";
    std::snprintf(
        line, sizeof line,
        "%d levels: %d finished with the starting bike and gear (bike 0, gear 0), %d with some bike "
        "of the garage.\n\n",
        static_cast<int>(entries_.size()), startDone, anyDone);
    out << line;
    out << "Lengths, climbs and gaps in world pixels (32 to the metre), after the level's stretch. The "
           "highest "
           "climb is the largest rise of one climb (through dips of up to 12 pixels); the steepest climb is "
           "read over at least 24 pixels of ridden ground, so the face of a step counts; the largest gap is "
           "the widest hole with no ground at all, where a fall loses the bike (a ravine with a floor is no "
           "hole). The "
           "pictures draw heights twice as tall as lengths, the autopilot's ride in yellow (white: the best "
           "bike's, when the starting bike fails) and a red cross where it failed. "
           "\"Best bike\" is the first bike of the garage order (";
    for (std::size_t i = 0; i < bikeOrder().size(); ++i) out << (i ? ", " : "") << bikeOrder()[i];
    out << ") that finishes, tried when the starting bike does not. Times are race seconds; a failed ride "
           "says why and where (x).\n\n";
    // By chapter, then what is not finished, then every level.
    out << "| chapter | levels | bike 0, gear 0 | some bike |\n|---:|---|---:|---:|\n";
    for (int chapter = 1; chapter <= 10; ++chapter) {
        int n = 0, start = 0, any = 0;
        for (const LevelEntry& e : entries_) {
            // Nine levels to a chapter: level 9 gives 8 / 9 + 1 = 1 and level 10 gives 9 / 9 + 1 =
            // 2. Levels above 90 get no chapter row but still appear in the tables below.
            if ((e.level - 1) / 9 + 1 != chapter) continue;
            ++n;
            start += e.start.finished();
            any += e.best.finished();
        }
        // n counts ridden levels only, so a run over part of the levels shows just the chapters it
        // touched, with totals such as 2 of 3.
        if (!n) continue;
        std::snprintf(line, sizeof line, "| %d | %d–%d | %d of %d | %d of %d |\n", chapter, chapter * 9 - 8,
                      chapter * 9, start, n, any, n);
        out << line;
    }
    out << "\n";
    bool anyUnfinished = false;
    for (const LevelEntry& e : entries_) {
        if (e.start.finished()) continue;
        // The heading waits for the first unfinished level, so it is left out when there are none.
        if (!anyUnfinished) out << "Not finished with the starting bike and gear:\n\n";
        anyUnfinished = true;
        std::snprintf(line, sizeof line, "- level %d: %s (best style %s)%s\n", e.level,
                      e.start.summary().c_str(), e.start.style.c_str(),
                      e.best.finished() ? ("; bike " + std::to_string(e.best.bike) + " finishes").c_str()
                                        : "; no bike of the garage finishes");
        out << line;
    }
    if (anyUnfinished) out << "\n";
    out << "| level | length | highest climb | steepest climb | largest gap | bike 0, gear 0 | coins | hits "
           "| "
           "best bike | profile |\n";
    out << "|---:|---:|---:|---:|---:|---|---:|---:|---|---|\n";
    for (const LevelEntry& e : entries_) {
        char gap[32];
        if (e.largestGap > 0)
            std::snprintf(gap, sizeof gap, "%.0f", e.largestGap);
        else
            std::snprintf(gap, sizeof gap, "–");
        // When the starting bike finishes, its result already stands in its own column. Otherwise
        // this shows the best ride of any bike, finished or not, with its style.
        const std::string best = e.start.finished() ? "bike 0"
                                                    : "bike " + std::to_string(e.best.bike) + ": " +
                                                          e.best.summary() + " (" + e.best.style + ")";
        // The picture is linked by its bare name because index.md lies in the same folder.
        std::snprintf(line, sizeof line,
                      "| %d | %.0f | %.0f | %.0f° | %s | %s (%s) | %d | %d | %s | ![level %d](%s) |\n",
                      e.level, e.length, e.highestClimb, e.steepest, gap, e.start.summary().c_str(),
                      e.start.style.c_str(), e.start.coins, e.start.riderHits, best.c_str(), e.level,
                      levelPicture(e.level).c_str());
        out << line;
    }
    return static_cast<bool>(out);
}
