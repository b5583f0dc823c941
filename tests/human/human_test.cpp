// The human model: its keys reach the race through the desktop mapping and stay down at least 6
// frames, it reacts to what it saw no sooner than a person would, the same seeds ride the same
// ride, and the report's bike for a chapter is the dearest the coins pay for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HumanReport.h"
#include "HumanRider.h"
#include "bike/MotorCycle.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"

namespace {

const std::string kAssets = RL_BUILD_DIR "/assets";
const std::string kLevels = RL_SOURCE_DIR "/game/levels";

struct Ride {
    std::vector<bool> throttle;  // the race's throttle after each frame
    bool finished = false;
    unsigned long frames = 0;
};

Ride ride(int level, unsigned jitterSeed, int limit = 60 * 60) {
    RaceSetup s;
    s.level = level;
    s.assetRoot = kAssets;
    s.levelDir = kLevels;
    std::srand(1000);
    RaceFixture fixture(s);
    mainSceneLayer* race = fixture.race();
    Ride out;
    {
        HumanRider rider(fixture, jitterSeed);
        for (int f = 0; f < limit && !race->raceOver; ++f) {
            rider.frame(f);
            fixture.frames(1);
            out.throttle.push_back(race->throttleHeld);
        }
    }
    out.finished = race->endReason == mainSceneLayer::kFinish;
    out.frames = race->endFrame;
    return out;
}

TEST(HumanRider, RidesLevelOneThroughTheKeysHoldingEachAtLeastSixFrames) {
    const Ride r = ride(1, 7);
    EXPECT_TRUE(r.finished);
    // A person at the start: the first key goes down once the race has been on screen a while.
    int first = 0;
    while (first < static_cast<int>(r.throttle.size()) && !r.throttle[first]) ++first;
    EXPECT_GE(first, 9);
    EXPECT_LE(first, 30);
    int changes = 0;
    for (std::size_t i = 1, since = 0; i < r.throttle.size(); ++i) {
        if (r.throttle[i] == r.throttle[i - 1]) continue;
        EXPECT_GE(i - since, 6u) << "the throttle changed again at frame " << i;
        since = i;
        ++changes;
    }
    EXPECT_GT(changes, 2);  // it eases off, not just holds the throttle down
}

TEST(HumanRider, SameSeedsRideTheSameRideAndAnotherJitterAnother) {
    const Ride a = ride(3, 11, 900), b = ride(3, 11, 900), c = ride(3, 12, 900);
    EXPECT_EQ(a.throttle, b.throttle);
    EXPECT_NE(a.throttle, c.throttle);
}

TEST(HumanReport, TheAffordableBikeIsTheDearestTheCoinsPayFor) {
    const struct {
        int coins, bike;
    } cases[] = {{0, 0},   {199, 0},  {200, 1},  {499, 1},  {500, 2},
                 {999, 2}, {1000, 3}, {1999, 3}, {2000, 4}, {90000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(HumanReport::affordableBike(c.coins), c.bike) << c.coins << " coins";
}

}  // namespace
