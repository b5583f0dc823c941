#pragma once
// One ride of one level by the autopilot: the race built as the game builds it (RaceFixture,
// headless), one riding style, frame by frame until the race ends.
#include <functional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "TrackSurvey.h"

class RaceFixture;

struct RideSetup {
    int level = 1;
    int bike = 0;
    int gear = 0;
    RidingStyle style;
    std::string assetRoot;  // empty: the fixture's default
    std::string levelDir;   // empty: the fixture's default
    unsigned seed = 1000;   // the C library's generator starts at seed + level
    bool verbose = false;   // a line of the bike's state every verboseEvery frames on standard error
    int verboseEvery = 30;
    // Another rider in the autopilot's place: called before each frame of the race (0, 1, ...)
    // with the race as the last frame left it.
    std::function<void(RaceFixture&, int frame)> rider;
};

struct RideResult {
    enum Outcome { kFinished, kTimeout, kFall, kTwist, kHits, kOther, kNoTrack };
    int level = 0, bike = 0, gear = 0;
    std::string style;
    Outcome outcome = kOther;
    float seconds = 0;  // race time used
    int coins = 0;      // coins taken in the race
    int riderHits = 0;
    float endX = 0;      // bike x when the race ended, world pixels
    float trackEnd = 0;  // the finish line's x
    int score = 0;
    int frames = 0;
    std::vector<rl::Vec2> path;  // the chassis every tenth of a second, world pixels

    bool finished() const { return outcome == kFinished; }
    static const char* outcomeName(Outcome o);
    // "finished 23.4 s" or "crash (hits) at x 2130"
    std::string summary() const;
};

class RideRunner {
public:
    // Rides once; with survey, also measures the level as built before the ride starts.
    static RideResult ride(const RideSetup& setup, TrackSurvey* survey = nullptr);
};
