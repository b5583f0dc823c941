#pragma once
// The level report: every level ridden by the autopilot with the starting bike and gear, then
// with the garage's bikes until one finishes, measured, drawn as a small profile picture, and
// put into one table (index.md) with a plain-text copy of the results (results.tsv).
//
// The rides run in worker processes (one race at a time per process, as the game is built);
// each worker takes every n-th level.
#include <string>
#include <vector>

#include "RideRunner.h"
#include "TrackSurvey.h"

struct ReportOptions {
    int firstLevel = 1, lastLevel = 90;
    int jobs = 2;
    std::string outDir;     // created when missing
    std::string assetRoot;  // as for RideSetup
    std::string levelDir;
    bool pictures = true;
    bool touchSteering = false;  // the four buttons instead of tilt
    unsigned seed = 1000;        // as for RideSetup
};

struct LevelEntry {
    int level = 0;
    TrackSurvey survey;  // only in the process that rode it; the figures below travel
    float length = 0, highestClimb = 0, steepest = 0, largestGap = 0;
    RideResult start;  // bike 0, gear 0: the best of the riding styles
    RideResult best;   // the first bike of the garage order that finishes (or the best try)
    int rides = 0;     // races run for this level
    float cpuSeconds = 0;
};

class LevelReport {
public:
    explicit LevelReport(const ReportOptions& options);

    // Rides every level of the range; false when the output could not be written.
    bool run();

    const std::vector<LevelEntry>& entries() const { return entries_; }
    // The garage's bikes in the order they are tried for "best bike" (cheapest first).
    static const std::vector<int>& bikeOrder();
    // Rides one level the report's way (also used by the single-level command).
    static LevelEntry rideLevel(int level, const ReportOptions& options, bool withSurvey);

private:
    bool writeIndex() const;
    bool writeTable(const std::string& path) const;
    static std::string encode(const LevelEntry& e);
    static bool decode(const std::string& line, LevelEntry& e);

    ReportOptions options_;
    std::vector<LevelEntry> entries_;
};
