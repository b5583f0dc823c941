#pragma once
// Test rig for the race: the real race scene of a level, headless, through RaceFixture, with the
// built pictures (bike and rider shapes follow them) and the level files of the source tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Files.h"
#include "base/Trace.h"
#include "bike/MotorCycle.h"
#include "director/Director.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

class RaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot = rl::FileUtils::assetRoot();
        if (!rl::FileUtils::exists(RL_BUILD_DIR "/assets/moto.png"))
            GTEST_SKIP() << "the built pictures are missing: build the assets first";
    }
    void TearDown() override {
        fixture.reset();
        rl::setTraceEnabled(false);
        rl::FileUtils::setAssetRoot(oldRoot);
    }

    static RaceSetup setupFor(int level) {
        RaceSetup s;
        s.level = level;
        s.assetRoot = RL_BUILD_DIR "/assets";
        s.levelDir = RL_SOURCE_DIR "/game/levels";
        return s;
    }
    // Builds the race; the fixture lives until the test ends.
    mainSceneLayer* start(const RaceSetup& s) {
        fixture.reset();
        fixture = std::make_unique<RaceFixture>(s);
        return fixture->race();
    }
    mainSceneLayer* start(int level) { return start(setupFor(level)); }

    mainSceneLayer* race() const { return fixture->race(); }
    MotorCycle* bike() const { return fixture->race()->moto.get(); }
    b2Body* chassis() const { return bike()->body; }
    void frames(int n) { fixture->frames(n); }
    rl::Size win() const { return fixture->winSize(); }

    std::unique_ptr<RaceFixture> fixture;
    std::string oldRoot;
};
