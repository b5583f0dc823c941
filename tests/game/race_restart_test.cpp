// One-key restarts: the restart key (R, a gamepad's Y) starts the level again at once from a race,
// from the hand-over after a crash, from the pause menu and from the result screen, and a pedal key
// held through the restart is held in the new race.
#include "DeviceMapper.h"
#include "director/Input.h"
#include "race/PassLevelLayer.h"
#include "race_rig.h"
#include "scene/Scene.h"

class RaceRestartTest : public RaceTest {
protected:
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            mapper.frame();
            frames(1);
        }
    }
    // Presses the restart key; true once a new race of the same level runs, within `limit` frames,
    // with the throttle held (`waited` says after how many).
    bool restartsWithin(int limit, int& waited) {
        mainSceneLayer* old = RaceFixture::runningRace();
        mapper.key("R", true);
        mapper.key("R", false);
        for (waited = 1; waited <= limit; ++waited) {
            frame();
            mainSceneLayer* now = RaceFixture::runningRace();
            if (now && now != old && now->throttleHeld) return true;
        }
        return false;
    }
    static bool resultOnScreen() {
        rl::Scene* s = rl::Director::shared()->getRunningScene();
        if (!s) return false;
        for (rl::Node* c : s->getChildren())
            if (dynamic_cast<PassLevelLayer*>(c)) return true;
        return false;
    }

    host::DeviceMapper mapper{rl::InputQueue::instance()};
};

TEST_F(RaceRestartTest, DuringTheCrashHandOverWithTheThrottleStillHeld) {
    start(1);
    mapper.key("Up", true);
    frame(60);
    race()->moto->messedUp = true;  // as a hard hit on the head would
    frame(2);
    ASSERT_TRUE(race()->raceOver);
    ASSERT_EQ(race()->endReason, mainSceneLayer::kCrash);
    frame(30);  // half a second into the 2 s hand-over
    int waited = 0;
    ASSERT_TRUE(restartsWithin(15, waited));
    mainSceneLayer* again = RaceFixture::runningRace();
    EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, 1);
    EXPECT_FALSE(again->raceOver);
    // Riding: the held throttle drives the new race's motor.
    frame(30);
    EXPECT_LT(again->motorSpeed, 0);
    mapper.key("Up", false);
}

TEST_F(RaceRestartTest, FromThePauseMenuAndFromTheResultScreen) {
    start(1);
    frame(40);  // the race's keys answer half a second after it starts
    mapper.key("Escape", true);
    mapper.key("Escape", false);
    frame(2);
    ASSERT_TRUE(GameManager::sharedGameManager()->paused);
    mapper.key("Up", true);
    int waited = 0;
    ASSERT_TRUE(restartsWithin(15, waited));
    EXPECT_FALSE(GameManager::sharedGameManager()->paused);

    // Then a crash, the hand-over to the result screen, and the restart key there.
    mainSceneLayer* second = RaceFixture::runningRace();
    second->moto->messedUp = true;  // as a hard hit on the head would
    for (int i = 0; i < 6 * 60 && !resultOnScreen(); ++i) frame();
    ASSERT_TRUE(resultOnScreen());
    frame(70);  // the result screen's keys answer after a second
    ASSERT_TRUE(restartsWithin(15, waited));
    mapper.key("Up", false);
}
