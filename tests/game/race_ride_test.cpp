// Whole races, headless, frame by frame on the real race layer: riding level 1 on the throttle,
// a rider dropped head first, the clock running out, and the hand-over to what follows a race.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Audio.h"
#include "coins_rig.h"
#include "race_rig.h"
#include "scene/Scene.h"

namespace {

// Turns bike and rider upside down about the chassis and lifts the chassis to `chassisY` pixels.
void flipBike(mainSceneLayer* race, float chassisY) {
    MotorCycle* m = race->moto.get();
    const b2Vec2 pivot = m->body->GetPosition();
    const b2Vec2 to(pivot.x, chassisY / 32);
    for (b2Body* b = race->world->GetBodyList(); b; b = b->GetNext()) {
        Box2DSprite* s = Box2DSprite::fromBody(b);
        if (!s || s->getTag() < 1 || s->getTag() > 7) continue;
        const b2Vec2 d = b->GetPosition() - pivot;
        b->SetTransform(to - d, b->GetAngle() + b2_pi);
        b->SetLinearVelocity(b2Vec2(0, 0));
        b->SetAngularVelocity(0);
        s->setPosition(b->GetPosition().x * 32, b->GetPosition().y * 32);
    }
}

}  // namespace

TEST_F(RaceTest, LevelOneOnTheThrottleRidesToTheRightWithItsRider) {
    start(1);
    frames(30);
    const float x0 = bike()->getPosition().x;
    fixture->holdThrottle();
    frames(300);
    EXPECT_TRUE(race()->throttleHeld);
    EXPECT_FALSE(bike()->Destroyed());
    EXPECT_FALSE(race()->raceOver);
    EXPECT_EQ(race()->riderHits, 0);
    EXPECT_NE(bike()->revoslutionJoints[MotorCycle::kHandGrip], nullptr);
    EXPECT_NE(bike()->revoslutionJoints[MotorCycle::kFootGrip], nullptr);
    const float x1 = bike()->getPosition().x;
    EXPECT_GT(x1 - x0, 500) << "5 s at full throttle";
    // The rider sits above the bike, the camera keeps up.
    EXPECT_GT(bike()->riderHead->getPosition().y, bike()->getPosition().y);
    EXPECT_GT(race()->viewLeftX, 0);
    fixture->lift(1);
    frames(1);
    EXPECT_FALSE(race()->throttleHeld);
}

TEST_F(RaceTest, ARiderDroppedHeadFirstWrecksWithGearZero) {
    statetest::LogRecorder log;
    RaceSetup s = setupFor(1);
    s.gear = 0;
    s.coins = 50;
    start(s);
    coinsrig::removeCoins(race());  // only the repair may change the balance
    frames(30);
    ASSERT_FALSE(bike()->Destroyed());
    race()->lastFlipBonusSecond = race()->raceSecond() + 1000;  // no upside-down bonus here
    flipBike(race(), race()->hillVertices[1].y + 150);
    int frame = 0;
    while (!bike()->Destroyed() && frame < 240) {
        frames(1);
        ++frame;
    }
    ASSERT_TRUE(bike()->Destroyed()) << "no wreck in 4 s";
    EXPECT_GE(race()->riderHits, 1);
    EXPECT_TRUE(log.has("ridercollide:1"));
    EXPECT_EQ(GameState::sharedGameState()->getCoins(), 30) << "the repair costs 20 coins, charged once";
    frames(1);
    EXPECT_TRUE(race()->raceOver);
    EXPECT_EQ(GameManager::sharedGameManager()->raceOutcome, 1);
    EXPECT_EQ(GameManager::sharedGameManager()->failReason, 1);
    EXPECT_EQ(race()->endReason, mainSceneLayer::kCrash);
}

TEST_F(RaceTest, TheClockRunsOutAfterTheLevelsTimeAndTheRaceHandsOver) {
    statetest::LogRecorder log;
    rl::setTraceEnabled(true);
    start(1);
    const int seconds = GameManager::getLevelParam(1).timeLimit;
    ASSERT_EQ(race()->timeLeft, seconds);
    frames(60 * (seconds - 5) + 1);
    EXPECT_EQ(race()->timeLeft, 5);
    EXPECT_EQ(rl::Audio::instance().lastEffect(), "countdown.mp3");
    EXPECT_FALSE(race()->raceOver);
    frames(60 * 5);
    EXPECT_EQ(race()->timeLeft, 0);
    frames(2);
    EXPECT_TRUE(race()->raceOver);
    EXPECT_EQ(race()->endReason, mainSceneLayer::kTimeout);
    EXPECT_EQ(GameManager::sharedGameManager()->failReason, 0);
    EXPECT_EQ(GameManager::sharedGameManager()->raceOutcome, 1);
    EXPECT_TRUE(log.has("reason=timeout"));
    EXPECT_LE(race()->endFrame, static_cast<unsigned long>(60 * seconds + 3));
    // The clock stops; two seconds later the race hands over to the screen that follows it.
    frames(60);
    EXPECT_EQ(race()->timeLeft, 0);
    EXPECT_EQ(RaceFixture::runningRace(), race());
    frames(60 + 40);
    rl::Scene* now = rl::Director::shared()->getRunningScene();
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->isTransition());
    EXPECT_NE(RaceFixture::runningRace(), race());
}
