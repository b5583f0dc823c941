// The human model's report: the rides in workers, the coins and bikes by chapter, the tables.
//
// Sections: one ride · workers · coins and bikes · the tables
#include "HumanReport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "HumanRider.h"
#include "LevelReport.h"
#include "MakeFolders.h"
#include "RideRunner.h"
#include "menus/PurchaseLayer.h"
#include "state/GameManager.h"

namespace {
// Must agree with the 9 used for the level range in write(), which spells the number out again.
constexpr int kLevelsPerChapter = 9;

// Levels count from 1: 1 to 9 give chapter 1, level 10 gives (10 - 1) / 9 + 1 = 2, and level 90
// gives 10.
int chapterOf(int level) { return (level - 1) / kLevelsPerChapter + 1; }

// What one ride leaves behind. Workers pass it to the parent as a line of text, so a new field has
// to be added to both the write and the read in rideAll(), in the same place.
struct Ride {
    int level = 0, bike = 0;
    bool finished = false;
    int coins = 0;
    float seconds = 0, endShare = 0;
};

// ---- one ride

Ride rideOnce(int level, int bike, int index, const HumanReportOptions& options) {
    RideSetup s;
    s.level = level;
    s.bike = bike;
    // The seed depends on the ride's index only, not on level or bike, so ride 2 starts from 1000
    // + 2 * 7919 = 16838 with either bike and the two rounds meet the same seeds.
    s.seed = options.seed + 7919u * static_cast<unsigned>(index);  // the coin and tree scatter
    s.assetRoot = options.assetRoot;
    s.levelDir = options.levelDir;
    // The rider's own jitter: another person's timing every ride.
    const unsigned jitterSeed =
        options.seed * 31u + static_cast<unsigned>(level * 1009 + index * 17 + bike * 100003);
    // Made at the first callback, because the fixture it needs arrives only there, and kept
    // outside the lambda since the rider decides from sights and key states of earlier frames.
    std::unique_ptr<HumanRider> rider;
    s.rider = [&](RaceFixture& fixture, int frame) {
        if (!rider) rider = std::make_unique<HumanRider>(fixture, jitterSeed);
        rider->frame(frame);
    };
    const RideResult r = RideRunner::ride(s);
    if (options.listRides)
        std::fprintf(stderr, "level %d bike %d ride %d: %s, coins %d\n", level, bike, index,
                     r.summary().c_str(), r.coins);
    Ride out;
    out.level = level;
    out.bike = bike;
    out.finished = r.finished();
    out.coins = r.coins;
    out.seconds = r.seconds;
    // A track without a length gives 0 instead of a division by zero; the clamp keeps rides that
    // end behind the start or past the end within 0..1.
    out.endShare = r.trackEnd > 0 ? std::clamp(r.endX / r.trackEnd, 0.0f, 1.0f) : 0;
    return out;
}

}  // namespace

HumanReport::HumanReport(const HumanReportOptions& options) : options_(options) {}

// ---- workers

bool HumanReport::rideAll(const std::vector<std::pair<int, int>>& levelBikes,
                          std::vector<HumanLevelResult>& out) {
    std::vector<std::pair<int, int>> tasks;  // (index into levelBikes, ride)
    for (int i = 0; i < static_cast<int>(levelBikes.size()); ++i)
        for (int r = 0; r < options_.rides; ++r) tasks.emplace_back(i, r);
    // At least one job even with no tasks, so an empty second round runs through with an empty
    // part file and no result.
    const int jobs = std::max(1, std::min(options_.jobs, static_cast<int>(tasks.size())));
    std::vector<pid_t> workers;
    std::vector<std::string> parts;
    bool ok = true;
    for (int j = 0; j < jobs; ++j) {
        const std::string part = options_.outDir + "/.human" + std::to_string(j);
        parts.push_back(part);
        // A forked child inherits unflushed stdio buffers and would print their text a second
        // time.
        std::fflush(nullptr);
        // A single job rides in this process: pid 0 takes the worker's branch without a fork.
        const pid_t pid = jobs == 1 ? 0 : fork();
        // Workers already started are still waited for and their rides collected; the rides nobody
        // took show up as a short count below.
        if (pid < 0) {
            std::fprintf(stderr, "humanrider: cannot start a worker: %s\n", std::strerror(errno));
            ok = false;
            break;
        }
        if (pid > 0) {
            workers.push_back(pid);
            continue;
        }
        std::ofstream file(part, std::ios::trunc);
        // Tasks are dealt out by stride, so workers need not talk to each other: with 2 jobs and 5
        // tasks, worker 0 rides 0, 2, 4 and worker 1 rides 1, 3.
        for (std::size_t t = static_cast<std::size_t>(j); t < tasks.size();
             t += static_cast<std::size_t>(jobs)) {
            const auto [which, index] = tasks[t];
            const Ride r = rideOnce(levelBikes[which].first, levelBikes[which].second, index, options_);
            file << r.level << ' ' << r.bike << ' ' << r.finished << ' ' << r.coins << ' ' << r.seconds << ' '
                 << r.endShare << '\n';
        }
        // Closed before the stream is tested, so that a failed last write counts too, and because
        // _exit runs no destructor that would flush it.
        file.close();
        // Without a fork this is the report's own process, which must go on to read the part file.
        if (jobs == 1) break;
        std::fflush(nullptr);
        // Leaves without the parent's exit handlers and static destructors; the status tells the
        // parent whether the part was written.
        _exit(file ? 0 : 1);
    }
    for (pid_t pid : workers) {
        int status = 0;
        // A worker killed by a signal counts as failed, just like a nonzero exit; the loop still
        // collects the others.
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    std::map<std::pair<int, int>, std::vector<Ride>> rides;
    for (const std::string& part : parts) {
        std::ifstream in(part);
        Ride r;
        // Reading stops at the end or at the first line that does not parse, so rides a crashed
        // worker never wrote are simply absent.
        while (in >> r.level >> r.bike >> r.finished >> r.coins >> r.seconds >> r.endShare)
            rides[{r.level, r.bike}].push_back(r);
        std::remove(part.c_str());
    }
    for (const auto& lb : levelBikes) {
        HumanLevelResult h;
        h.level = lb.first;
        h.bike = lb.second;
        float coinsAll = 0, coinsDone = 0;
        // A pair with no rides gets an empty list here and ends up as a row of zeros.
        for (const Ride& r : rides[lb]) {
            ++h.rides;
            coinsAll += static_cast<float>(r.coins);
            h.meanEndShare += r.endShare;
            if (!r.finished) continue;
            ++h.finished;
            coinsDone += static_cast<float>(r.coins);
            h.meanSeconds += r.seconds;
        }
        if (h.rides) h.meanEndShare /= static_cast<float>(h.rides);
        if (h.finished) h.meanSeconds /= static_cast<float>(h.finished);
        // Finished rides alone decide when there are any: 10 and 14 coins finished and 2 coins
        // failed give 12, not 8.67.
        h.passCoins = h.finished ? coinsDone / static_cast<float>(h.finished)
                                 : (h.rides ? coinsAll / static_cast<float>(h.rides) : 0);
        // Catches lost rides whatever the cause; the result is kept all the same, averaged over
        // those that arrived.
        if (h.rides != options_.rides) ok = false;
        out.push_back(h);
    }
    return ok;
}

// The order matters: the first round fills start_, from which coinsBefore() works out the bikes
// for the second, and write() needs both.
bool HumanReport::run() {
    if (!makeFolders(options_.outDir)) {
        std::fprintf(stderr, "humanrider: cannot create %s: %s\n", options_.outDir.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::vector<std::pair<int, int>> first;
    const bool fixedBike = options_.onlyBike >= 0;
    for (int l = options_.firstLevel; l <= options_.lastLevel; ++l)
        first.emplace_back(l, fixedBike ? options_.onlyBike : 0);
    bool ok = rideAll(first, start_);
    // The chapters whose players can afford more than the starting bike, ridden again with it.
    std::vector<std::pair<int, int>> second;
    for (int l = options_.firstLevel; l <= options_.lastLevel && !fixedBike; ++l) {
        const int bike = affordableBike(coinsBefore(chapterOf(l)));
        // Bike 0 was already ridden in the first round. Chapter 1 has no coins before it, so its
        // levels are never repeated.
        if (bike != 0) second.emplace_back(l, bike);
    }
    // rideAll() stands first so the second round runs even after a failure in the first; likewise
    // write() below still puts out the tables.
    ok = rideAll(second, affordable_) && ok;
    if (!ok) std::fprintf(stderr, "humanrider: a worker failed\n");
    return write() && ok;
}

// ---- coins and bikes

int HumanReport::coinsBefore(int chapter) const {
    // Every level before the chapter passed once, with the coins a passing ride picks up; levels
    // outside the report's range count nothing.
    float coins = 0;
    // A level no ride finished still adds the mean coins of its failed rides. The sum is cut to
    // whole coins: nine levels of 12.5 give 112.
    for (const HumanLevelResult& h : start_)
        if (chapterOf(h.level) < chapter) coins += h.passCoins;
    return static_cast<int>(coins);
}

int HumanReport::affordableBike(int coins) {
    // The dearest bike the coins pay for; of bikes at one price, the garage's first.
    int best = 0, bestPrice = 0;
    for (int bike : LevelReport::bikeOrder()) {
        // Stays -1 for a bike the catalogue does not sell, which can never beat bestPrice.
        int price = -1;
        for (int i = 1; i <= PurchaseLayer::catalogueSize(); ++i) {
            const PurchaseLayer::Product& p = PurchaseLayer::catalogue(i);
            if (p.kind == PurchaseLayer::Kind::Bike && p.number == bike)
                price = GameManager::getProductsPrice(p.productId);
        }
        // The strict comparison keeps the first of equal prices: with 500 coins and prices 300,
        // 500, 500, 800 the second bike wins. If nothing is affordable, bike 0 remains.
        if (price > bestPrice && price <= coins) best = bike, bestPrice = price;
    }
    return best;
}

// ---- the tables

bool HumanReport::write() const {
    std::ofstream tsv(options_.outDir + "/human.tsv", std::ios::trunc);
    tsv << "level\tbike\trides\tfinished\tpass_coins\tmean_seconds\tmean_end_share\n";
    for (const auto* list : {&start_, &affordable_})
        for (const HumanLevelResult& h : *list)
            tsv << h.level << '\t' << h.bike << '\t' << h.rides << '\t' << h.finished << '\t' << h.passCoins
                << '\t' << h.meanSeconds << '\t' << h.meanEndShare << '\n';

    std::ofstream md(options_.outDir + "/human.md", std::ios::trunc);
    char line[256];
    md << "# Levels ridden by the human model\n\n"
       << "Each level ridden " << options_.rides
       << " times by a keyboard rider that sees the screen 200 ms late (±50 ms), holds each key at least 6 "
          "frames and never looks ahead in time; each ride its own timing and coin scatter. The affordable "
          "bike is the dearest a player buys with the coins picked up by passing every level before the "
          "chapter once.\n\n";
    // Null when the level had no second round; the pointer leads into affordable_, which does not
    // change while writing.
    auto affordableOf = [&](int level) -> const HumanLevelResult* {
        for (const HumanLevelResult& h : affordable_)
            if (h.level == level) return &h;
        return nullptr;
    };
    const std::string first =
        options_.onlyBike >= 0 ? "bike " + std::to_string(options_.onlyBike) : std::string("starting bike");
    md << "| chapter | levels | " << first
       << " | coins before | affordable bike | with it |\n"
          "|---:|---|---:|---:|---:|---:|\n";
    for (int c = 1; c <= 10; ++c) {
        int n = 0, done = 0, rides = 0, doneA = 0, ridesA = 0;
        for (const HumanLevelResult& h : start_) {
            if (chapterOf(h.level) != c) continue;
            ++n;
            done += h.finished, rides += h.rides;
            const HumanLevelResult* a = affordableOf(h.level);
            // A level not ridden again counts with its first-round rides, so both percentages
            // cover the same levels: 10 and 8 of 20, the first improved to 16, give 45 % and then
            // 60 %.
            doneA += a ? a->finished : h.finished;
            ridesA += a ? a->rides : h.rides;
        }
        // Chapters outside the report's range get no row.
        if (!n) continue;
        const int coins = coinsBefore(c);
        // The level range is the whole chapter, 10–18 for chapter 2, even if only part of it was
        // ridden.
        std::snprintf(line, sizeof line, "| %d | %d–%d | %.0f %% | %d | %d | %.0f %% |\n", c, c * 9 - 8,
                      c * 9, 100.0 * done / std::max(1, rides), coins, affordableBike(coins),
                      100.0 * doneA / std::max(1, ridesA));
        md << line;
    }
    md << "\n| level | " << first
       << " | pass coins | mean time | mean reach | affordable bike | with it |\n"
          "|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const HumanLevelResult& h : start_) {
        const HumanLevelResult* a = affordableOf(h.level);
        char with[48] = "–";
        // Without a second round the dash stays and the bike column shows 0.
        if (a) std::snprintf(with, sizeof with, "%d of %d", a->finished, a->rides);
        std::snprintf(line, sizeof line, "| %d | %d of %d | %.0f | %.1f s | %.0f %% | %d | %s |\n", h.level,
                      h.finished, h.rides, h.passCoins, h.meanSeconds, 100 * h.meanEndShare, a ? a->bike : 0,
                      with);
        md << line;
    }
    return static_cast<bool>(tsv) && static_cast<bool>(md);
}
