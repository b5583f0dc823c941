#pragma once
// The human model's report: every level ridden many times by HumanRider (each ride its own jitter
// and coin scatter), first with the starting bike, then with the bike a player of the level's
// chapter can afford from the coins the levels before it give; success per level and per chapter.
//
// The rides run in worker processes (one race at a time per process, as the game is built).
#include <string>
#include <vector>

struct HumanReportOptions {
    int firstLevel = 1, lastLevel = 90;
    int rides = 20;  // per level and bike
    int jobs = 2;
    unsigned seed = 1000;    // the first scatter seed; each ride gets its own
    int onlyBike = -1;       // 0..11: this bike everywhere, no affordable-bike round
    bool listRides = false;  // a line on standard error for every ride
    std::string outDir;      // created when missing
    std::string assetRoot;   // as for RideSetup
    std::string levelDir;
};

struct HumanLevelResult {
    int level = 0;
    int bike = 0;
    int rides = 0, finished = 0;
    float passCoins = 0;     // coins of a finished ride (of any ride, when none finished)
    float meanSeconds = 0;   // of the finished rides
    float meanEndShare = 0;  // how far along the track the rides ended, 0..1
};

class HumanReport {
public:
    explicit HumanReport(const HumanReportOptions& options);

    // Rides every level of the range and writes human.md and human.tsv; false when a worker or
    // the output failed.
    bool run();

    const std::vector<HumanLevelResult>& start() const { return start_; }
    const std::vector<HumanLevelResult>& affordable() const { return affordable_; }
    // The coins a player has earned before the chapter's first level, and the bike they buy.
    int coinsBefore(int chapter) const;
    static int affordableBike(int coins);

private:
    bool rideAll(const std::vector<std::pair<int, int>>& levelBikes, std::vector<HumanLevelResult>& out);
    bool write() const;

    HumanReportOptions options_;
    std::vector<HumanLevelResult> start_, affordable_;
};
