// Replays ride exactly as the rides they recorded: the autopilot rides every level (the starting
// bike, then the report's last and dearest bike of the garage), each ride is recorded and played
// again in a window of another shape (a 4:3 window, 480 points wide, where the rides were 568),
// and the race end lines must be equal, frame included. One test per chapter, so ctest runs
// them side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Autopilot.h"
#include "LevelReport.h"
#include "RidingStyle.h"
#include "base/Files.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "replay/ReplaySession.h"

namespace {

const std::string kAssets = RL_BUILD_DIR "/assets";
const std::string kLevels = RL_SOURCE_DIR "/game/levels";
constexpr int kLevelsPerChapter = 9;

RaceSetup setupFor(int level, int bike) {
    RaceSetup s;
    s.level = level;
    s.bike = bike;
    s.wheel = bike;
    s.assetRoot = kAssets;
    s.levelDir = kLevels;
    return s;
}

struct Ride {
    std::string endLine;
    std::shared_ptr<const Replay> run;
};

// Rides one level with the autopilot, recorded as every race is.
Ride recordRide(int level, int bike) {
    ReplaySession& session = ReplaySession::instance();
    session.install();
    session.setKeepBestRuns(false);
    std::srand(static_cast<unsigned>(1000 + level));
    Ride ride;
    {
        RaceFixture fixture(setupFor(level, bike));
        mainSceneLayer* race = fixture.race();
        Autopilot pilot(fixture, *RidingStyle::named("steady"));
        const int limit = (race->timeLeft + 15) * 60;
        for (int f = 0; f < limit && race->endLine.empty(); ++f) {
            if (!race->raceOver) pilot.drive();
            fixture.frames(1);
        }
        pilot.releaseAll();
        ride.endLine = race->endLine;
        ride.run = session.lastRun();
        session.uninstall();
    }
    return ride;
}

std::shared_ptr<const Replay>& runToPlay() {
    static std::shared_ptr<const Replay> run;
    return run;
}
rl::Scene* playScene() { return ReplaySession::instance().scenePlaying(runToPlay()); }

// Plays a recorded ride again, in a 4:3 window: its end line.
std::string playRide(const std::shared_ptr<const Replay>& run, bool* matched = nullptr) {
    ReplaySession& session = ReplaySession::instance();
    session.install();
    session.setKeepBestRuns(false);
    runToPlay() = run;
    std::srand(1);  // whatever the generator holds, the race starts from the run's seed
    RaceSetup s = setupFor(run->level, 0);
    s.surfaceWidth = 960;
    s.surfaceHeight = 720;
    s.scene = &playScene;
    std::string line;
    {
        RaceFixture fixture(s);
        mainSceneLayer* race = fixture.race();
        const int limit = (race->timeLeft + 15) * 60;
        for (int f = 0; f < limit && race->endLine.empty(); ++f) fixture.frames(1);
        line = race->endLine;
        if (matched) *matched = session.playMatched();
        session.uninstall();
    }
    runToPlay().reset();
    return line;
}

class ReplayRides : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!rl::FileUtils::exists(kAssets + "/moto.png")) GTEST_SKIP() << "the built pictures are missing";
    }
};

TEST_P(ReplayRides, EveryRideOfTheChapterPlaysAgainToTheSameEnd) {
    const int chapter = GetParam();
    const int bikes[] = {0, LevelReport::bikeOrder().back()};
    int equal = 0, rides = 0, passed = 0, crashed = 0, timedOut = 0;
    for (int level = (chapter - 1) * kLevelsPerChapter + 1; level <= chapter * kLevelsPerChapter; ++level) {
        for (int bike : bikes) {
            SCOPED_TRACE("level " + std::to_string(level) + " bike " + std::to_string(bike));
            const Ride ride = recordRide(level, bike);
            ASSERT_FALSE(ride.endLine.empty()) << "the ride did not end";
            ASSERT_TRUE(ride.run);
            EXPECT_EQ(ride.run->endLine, ride.endLine);
            bool matched = false;
            const std::string again = playRide(ride.run, &matched);
            EXPECT_EQ(again, ride.endLine);
            EXPECT_TRUE(matched);
            ++rides;
            equal += again == ride.endLine;
            passed += ride.endLine.find("outcome=passed") != std::string::npos;
            crashed += ride.endLine.find("reason=crash") != std::string::npos;
            timedOut += ride.endLine.find("reason=timeout") != std::string::npos;
        }
    }
    std::printf("replay rides: chapter %d: %d of %d end lines equal (%d passed, %d crashed, %d timed out)\n",
                chapter, equal, rides, passed, crashed, timedOut);
}

INSTANTIATE_TEST_SUITE_P(Chapters, ReplayRides, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "chapter" + std::to_string(i.param);
                         });

}  // namespace
