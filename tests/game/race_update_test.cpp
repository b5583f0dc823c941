// The race layer's frame and its assembly: the finish with its time bonus, a wreck on the line,
// the upside-down bonus, hazards that fall out of the world, the camera's clamps and zoom, the
// z-orders and tags of bike and rider, the race time and the background's scroll ratios.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Audio.h"
#include "bike/Box2DSprite.h"
#include "coins_rig.h"
#include "race/mainSceneGround.h"
#include "race_rig.h"
#include "scene/ParallaxNode.h"

namespace {

// Puts the bike's sprite just past the finish test's line, where the next frame's end checks look.
void placeAtFinish(mainSceneLayer* race) {
    MotorCycle* m = race->moto.get();
    // The line lies one bike width before hillOffsetX, so the added pixel is what takes the bike
    // over it. The height is kept.
    m->setPosition(race->hillOffsetX - m->getContentSize().width + 1, m->getPosition().y);
}

}  // namespace

TEST_F(RaceTest, TheFinishAddsThreePointsPerSecondLeftAndScoresTheLevel) {
    statetest::LogRecorder log;
    // The race end line is written as a trace line, so without this the last check below finds
    // nothing. TearDown turns tracing off again.
    rl::setTraceEnabled(true);
    start(7);
    // Set by hand so that the bonus has a known size: 12 seconds at 3 points each make 36. The
    // single frame below does not use up a second.
    race()->timeLeft = 12;
    placeAtFinish(race());
    frames(1);

    EXPECT_TRUE(race()->raceOver);
    EXPECT_EQ(race()->score, 36);
    EXPECT_EQ(race()->motorSpeed, 0);
    const GameManager* gm = GameManager::sharedGameManager();
    EXPECT_EQ(gm->raceOutcome, 0);
    EXPECT_EQ(gm->lastScore, 36);
    EXPECT_EQ(GameState::sharedGameState()->getScore(7), 36);
    EXPECT_EQ(GameState::sharedGameState()->getScore(8), GameState::kUnlocked);
    EXPECT_TRUE(
        log.has("trace: race end level=7 outcome=passed reason=finish score=36 coins=0 seconds=12 frame=1"));
}

TEST_F(RaceTest, FinishingAndWreckingInTheSameFrameIsACrash) {
    rl::setTraceEnabled(true);
    statetest::LogRecorder log;
    start(1);
    race()->timeLeft = 12;
    // messedUp is just the request; the update call turns it into Destroyed. Both run before the
    // frame, so that its end checks find the wreck and the finish together and the result shows
    // which one wins.
    bike()->messedUp = true;
    bike()->updateStateWithDeltaTime(0);  // the wreck a rider hit asks for
    ASSERT_TRUE(bike()->Destroyed());
    placeAtFinish(race());
    frames(1);

    EXPECT_TRUE(race()->raceOver);
    EXPECT_EQ(race()->score, 0) << "no time bonus for a wreck";
    EXPECT_EQ(GameManager::sharedGameManager()->raceOutcome, 1);
    EXPECT_EQ(GameManager::sharedGameManager()->failReason, 1);
    EXPECT_EQ(GameState::sharedGameState()->getScore(1), GameState::kUnlocked) << "the profile is untouched";
    EXPECT_TRUE(log.has("outcome=failed reason=crash"));
}

TEST_F(RaceTest, TheUpsideDownBonusPaysWithinFourteenDegreesPastUpsideDown) {
    RaceSetup s = setupFor(1);
    s.coins = 100;
    start(s);
    coinsrig::removeCoins(race());  // only the bonus may pay here
    frames(1);
    // Each row is an angle in degrees, the seconds since the last bonus, and whether it pays.
    // Either direction counts (190 and -185 pay) and whole turns are taken off (540 is 180). 180
    // and 194 pay, while 170 and 195 do not. At 190 degrees a bonus 3 seconds ago allows the next
    // one, but one from 1 second ago does not.
    const struct {
        float rotation;
        int secondsSinceLastBonus;
        bool pays;
    } cases[] = {
        {190, 100, true},  {-185, 100, true}, {180, 100, true},  {194, 100, true}, {-194, 100, true},
        {170, 100, false}, {200, 100, false}, {195, 100, false}, {10, 100, false}, {0, 100, false},
        {540, 100, true},  {360, 100, false}, {190, 3, true},    {190, 1, false},  {190, 0, false},
    };
    for (const auto& c : cases) {
        // Balances carry over from row to row, so each row measures its own difference.
        const int coins = GameState::sharedGameState()->getCoins();
        const int raceCoins = GameManager::sharedGameManager()->raceCoins;
        // Moving the last bonus back saves waiting for real seconds, so the rows can follow each
        // other in one race.
        race()->lastFlipBonusSecond = race()->raceSecond() - c.secondsSinceLastBonus;
        bike()->setRotation(c.rotation);
        frames(1);
        const int paid = c.pays ? 10 : 0;
        EXPECT_EQ(GameState::sharedGameState()->getCoins() - coins, paid)
            << c.rotation << "° " << c.secondsSinceLastBonus;
        EXPECT_EQ(GameManager::sharedGameManager()->raceCoins - raceCoins, paid) << c.rotation;
    }
}

TEST_F(RaceTest, HazardsThatFallBelowTheZeroLineAreRemovedWithTheirSprites) {
    start(1);
    coinsrig::removeCoins(race());  // a coin picked up at the start would leave the world too
    frames(1);
    // The tag decides, as the test sprites are alike in everything else. 36 is the tag of the
    // loose boxes on level 24, and those stay even below the line.
    const struct {
        int tag;
        bool removed;
    } cases[] = {{33, true}, {37, true}, {38, true}, {40, true}, {34, false}, {36, false}, {22, false}};
    struct Placed {
        // Holds on to the sprite after the race has dropped it, so that its parent and body can
        // still be read below.
        rl::RefPtr<Box2DSprite> sprite;
        bool removed;
    };
    std::vector<Placed> placed;
    for (const auto& c : cases) {
        Box2DSprite* s = Box2DSprite::spriteWithFile("box1.png");
        ASSERT_NE(s, nullptr);
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        // Box2D gets metres, at 32 pixels each: x 100 and y -40 pixels are 3.125 and -1.25 metres,
        // under the line before the frame starts.
        bd.position.Set(100.0f / 32, -40.0f / 32);
        b2Body* body = race()->world->CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        body->CreateFixture(&circle, 1);
        s->attachBody(body);
        race()->addChild(s, 0, c.tag);
        placed.push_back({s, c.removed});
    }
    // Taken after the seven test bodies are in, so what the frame removes is the whole difference:
    // four rows marked true, four bodies fewer.
    const int before = race()->world->GetBodyCount();
    frames(1);
    int removed = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const bool gone = placed[i].sprite->getParent() == nullptr;
        EXPECT_EQ(gone, placed[i].removed) << "tag " << cases[i].tag;
        EXPECT_EQ(placed[i].sprite->body == nullptr, placed[i].removed) << "tag " << cases[i].tag;
        removed += gone ? 1 : 0;
    }
    EXPECT_EQ(race()->world->GetBodyCount(), before - removed);
}

TEST_F(RaceTest, TheCameraKeepsTheTrackOnScreenAndZoomsOutHighUp) {
    start(1);
    const float W = win().width, H = win().height, E = race()->hillOffsetX;
    ASSERT_FLOAT_EQ(E, 6408);
    mainSceneGround* ground = race()->ground;
    // Many camera steps without a world step: the view settles on its target.
    auto settle = [&](rl::Vec2 bikeAt) {
        bike()->setPosition(bikeAt);
        for (int i = 0; i < 60; ++i) race()->followMoto();
    };
    // Above half the screen height the ground sinks by the excess and the scale is (H / 2) / y,
    // held at 0.75 or more. At 0.6 H that gives -0.1 H and 0.5 / 0.6 = 0.833; at 4 H the raw 0.125
    // becomes 0.75. Across, the bike sits a quarter screen in, until an end of the track would
    // come into view.
    const struct {
        rl::Vec2 bike;
        float groundX, groundY, scale;
    } cases[] = {
        {{10, 100}, 0, 0, 1},                                 // at the start: never left of x 0
        {{2000, 100}, W / 4 - 2000, 0, 1},                    // a quarter screen from the left
        {{2000, 4 * H}, W / 4 - 2000, H / 2 - 4 * H, 0.75f},  // high up: zoomed out, no further than 0.75
        {{2000, H}, W / 4 - 2000, -H / 2, 0.75f},             // (H/2)/H = 0.5, clamped
        {{2000, 0.6f * H}, W / 4 - 2000, -0.1f * H, (H / 2) / (0.6f * H)},
        {{E - 10, 100}, W - E, 0, 1},  // never right of the track end
    };
    for (const auto& c : cases) {
        settle(c.bike);
        EXPECT_NEAR(ground->getPosition().x, c.groundX, 0.01f) << c.bike.x << "," << c.bike.y;
        EXPECT_NEAR(ground->getPosition().y, c.groundY, 0.01f) << c.bike.x << "," << c.bike.y;
        EXPECT_NEAR(race()->getScale(), c.scale, 1e-4f) << c.bike.x << "," << c.bike.y;
        EXPECT_NEAR(race()->getPosition().x, ground->getPosition().x * race()->getScale(), 0.01f);
        EXPECT_NEAR(race()->viewLeftX, -ground->getPosition().x, 0.01f);
    }

    // Within 1.5 screens of the end the view zooms back in by 3 % a frame, high up or not.
    settle({2000, 4 * H});
    ASSERT_NEAR(race()->getScale(), 0.75f, 1e-5f);
    // One pixel inside the last 1.5 screens. The height stays at 4 H, which further back held the
    // scale at 0.75, so the growth below comes from being near the end.
    bike()->setPosition({E - 1.5f * W + 1, 4 * H});
    race()->followMoto();
    EXPECT_NEAR(race()->getScale(), 0.75f * 1.03f, 1e-5f);
    race()->followMoto();
    EXPECT_NEAR(race()->getScale(), 0.75f * 1.03f * 1.03f, 1e-5f);
    // 0.75 * 1.03^n passes 1 at the tenth step, so 20 more steps go well beyond it and show that
    // the zoom stops at 1.
    for (int i = 0; i < 20; ++i) race()->followMoto();
    EXPECT_FLOAT_EQ(race()->getScale(), 1.0f);
}

TEST_F(RaceTest, BikeAndRiderGoOnTheRaceLayerWithTheirDrawOrdersAndTags) {
    // Bikes 5 and 11 have wheel covers: their wheels are drawn at -8, over the bike at -10, with a
    // shadow picture behind it at -12. The wheels of the other bikes tried here are at -12
    // themselves.
    const struct {
        int bike;
        int wheelZ;
        bool covers;
    } cases[] = {{0, -12, false}, {4, -12, false}, {5, -8, true}, {7, -12, false}, {11, -8, true}};
    for (const auto& c : cases) {
        RaceSetup s = setupFor(1);
        s.bike = c.bike;
        s.wheel = c.bike;
        start(s);
        MotorCycle* m = bike();
        ASSERT_EQ(m->getBikeIndex(), c.bike);
        EXPECT_EQ(m->getParent(), race());
        EXPECT_EQ(m->getZOrder(), -10);
        // Tags 1 to 7 mark the bike, its wheels and the rider's parts. flipBike in the ride tests
        // finds the bodies by this range, so the numbers have to stay together.
        EXPECT_EQ(m->getTag(), 1);
        EXPECT_EQ(m->rearWheelSprite->getZOrder(), c.wheelZ) << "bike " << c.bike;
        EXPECT_EQ(m->rearWheelSprite->getTag(), 2);
        EXPECT_EQ(m->frontWheelSprite->getZOrder(), c.wheelZ);
        EXPECT_EQ(m->frontWheelSprite->getTag(), 3);
        EXPECT_EQ(m->hasWheelCovers(), c.covers);
        if (c.covers) {
            EXPECT_EQ(m->rearWheelShadow->getParent(), race());
            EXPECT_EQ(m->rearWheelShadow->getZOrder(), -12);
            EXPECT_EQ(m->frontWheelShadow->getZOrder(), -12);
        }
        EXPECT_EQ(m->riderHead->getZOrder(), -15);
        EXPECT_EQ(m->riderHead->getTag(), 4);
        EXPECT_EQ(m->riderBody->getTag(), 5);
        for (Box2DSprite* arm : {m->riderArmUp.get(), m->riderArmDown.get()}) {
            EXPECT_EQ(arm->getTag(), 6);
            EXPECT_EQ(arm->getZOrder(), -10);
        }
        for (Box2DSprite* leg : {m->riderLegUp.get(), m->riderLegDown.get()}) {
            EXPECT_EQ(leg->getTag(), 7);
            EXPECT_EQ(leg->getZOrder(), -10);
        }
        // The bike starts a tenth of a screen in, 60 pixels above the first hill vertex.
        EXPECT_NEAR(m->getPosition().x, win().width * 0.1f, 0.5f);
        EXPECT_NEAR(m->getPosition().y, race()->hillVertices[1].y + 60, 0.5f);
    }
}

TEST_F(RaceTest, RaceTimeIsTheLevelsTimeWithTheOwnedTimeCards) {
    // Level 3 gives 60 seconds, product 5 adds 30 and product 11 adds 60. They add up: 60 + 30 +
    // 60 = 150.
    const struct {
        bool card5, card11;
        int seconds;
    } cases[] = {{false, false, 60}, {true, false, 90}, {false, true, 120}, {true, true, 150}};
    for (const auto& c : cases) {
        // The cards are bought in the profile the race reads.
        statetest::ScratchDir dir;
        {
            // The directory is set before the shared state is dropped, so that the next
            // sharedGameState() call starts from the new profile. The second reset, after buying,
            // makes the race find the cards in that directory and not in memory.
            GameState::setProfileDirectory(dir.path());
            GameState::resetSharedGameState();
            GameState* gs = GameState::sharedGameState();
            if (c.card5) gs->buyProduct(5);
            if (c.card11) gs->buyProduct(11);
            GameState::resetSharedGameState();
        }
        RaceSetup s = setupFor(3);
        s.profileDir = dir.path();
        start(s);
        EXPECT_EQ(race()->timeLeft, c.seconds);
        // The race has to go before dir does at the end of the loop body, since its profile lies
        // there.
        fixture.reset();
    }
}

TEST_F(RaceTest, TheBackgroundScrollsSlowerOnStretchedLevels) {
    const struct {
        int level;
        float sx;
    } cases[] = {{32, 1.0f}, {1, 2.0f}, {78, 1.5f}};
    for (const auto& c : cases) {
        start(c.level);
        ASSERT_FLOAT_EQ(race()->terrainScale.x, c.sx);
        mainSceneGround* ground = race()->ground;
        ASSERT_EQ(ground->getChildren().size(), 1u);
        auto* parallax = dynamic_cast<rl::ParallaxNode*>(ground->getChildren().front());
        ASSERT_NE(parallax, nullptr);
        ground->setPosition(-1000, 0);
        parallax->updateChildPositions();
        const float ratios[] = {0, 0.02f, 0.04f, 0.06f, 0.08f};
        // Puts the pictures in drawing order, so that picture i goes with ratios[i].
        parallax->sortChildren();
        ASSERT_EQ(parallax->getChildren().size(), 5u);
        for (int i = 0; i < 5; ++i) {
            // On screen a picture has moved by its ratio of the ground's movement.
            const float onScreen = parallax->getChildren()[i]->getPosition().x - 1000;
            // On level 1, stretched by 2, the last picture moves 1000 * 0.08 / 2 = 40 pixels; on
            // level 32 it moves 80. Picture 0 has ratio 0 and stands still.
            EXPECT_NEAR(onScreen, -1000 * ratios[i] / c.sx, 1e-3f) << "level " << c.level << " picture " << i;
        }
    }
}

TEST_F(RaceTest, TheRaceLayerSaysGoodbyeWhenItsSceneGoes) {
    statetest::LogRecorder log;
    start(1);
    frames(2);
    // Destroying the fixture has to release the layer at once, and a count of 1 means it happens a
    // single time.
    fixture.reset();
    EXPECT_EQ(log.count("mainSceneLayer dealloc"), 1);
}
