// What stands on the track in a real race: the scatter of coins and trees with the start and finish
// markers, the objects and bridges the level files place, hard mode's obstacles, the track's
// miniature the HUD strokes, the floating drums' lift in the running update, and coins picked up
// on a ride to the finish.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bike/Box2DSprite.h"
#include "hud/mainSceneHud.h"
#include "race_rig.h"
#include "render/NullRenderer.h"
#include "scene/Sprite.h"
#include "terrain/TrackObjects.h"

namespace {

constexpr unsigned kSeed = 20261223;  // the scatter is random: a fixed layout for these tests

// Gives an empty string for a node that is no sprite or has no texture, so callers can compare any
// child with a picture name without checking its type first.
std::string pictureOf(const rl::Node* node) {
    auto* s = dynamic_cast<const rl::Sprite*>(node);
    return s && s->getTexture() ? s->getTexture()->name() : std::string();
}

// Counts the race's direct children only. Callers index the result with [], which gives 0 for a
// tag nobody has but also inserts it, so they keep their own non-const copy.
std::map<int, int> tagCounts(const mainSceneLayer* race) {
    std::map<int, int> counts;
    for (rl::Node* n : race->getChildren()) ++counts[n->getTag()];
    return counts;
}

// Adds up by tag alone, so it can't tell a random obstacle from an object the level file placed:
// level 25's own wood and level 31's own drum would count too. Comparing it with
// placedBarrierCount works only on levels that place none of these themselves.
int hazardCount(const mainSceneLayer* race) {
    std::map<int, int> c = tagCounts(race);
    return c[TrackObjects::kTagWood1] + c[TrackObjects::kTagStone] + c[TrackObjects::kTagDrum] +
           c[TrackObjects::kTagPumpkin];
}

// Remembers the line strips it is asked for.
class StripRecorder : public rl::NullRenderer {
public:
    // Copies the points, so the strip can still be compared after the caller's array is gone, then
    // hands the call on to the base renderer.
    void drawLineStrip(const rl::Vec2* points, int count, float width, rl::Color4F color) override {
        strips.emplace_back(points, points + count);
        rl::NullRenderer::drawLineStrip(points, count, width, color);
    }
    std::vector<std::vector<rl::Vec2>> strips;
};

}  // namespace

class RaceObjectsTest : public RaceTest {
protected:
    // The seed is set before each start because the scatter is drawn while the race is built.
    // Seeding again every time keeps a layout independent of the races started earlier. The
    // sequence of rand() still differs between C libraries, so the tests on the scatter check
    // bounds rather than exact numbers.
    mainSceneLayer* startSeeded(RaceSetup s) {
        std::srand(kSeed);
        return start(s);
    }
    mainSceneLayer* startSeeded(int level) { return startSeeded(setupFor(level)); }
};

TEST_F(RaceObjectsTest, LevelOneHasCoinsTreesBothMarkersAndNoObstaclesInEasyMode) {
    // Listening has to begin before the race starts, because the scount line checked below is
    // logged during the start.
    statetest::LogRecorder log;
    startSeeded(1);
    std::map<int, int> c = tagCounts(race());
    // Tags 8 and 9 are the two coin kinds; the scatter's logged total must equal both kinds plus
    // the trees found among the children.
    const int coins = c[8] + c[9];
    EXPECT_GT(coins, 5) << "about one spot in 16 of some 260";
    EXPECT_GT(c[TrackObjects::kTagTree], 5);
    EXPECT_TRUE(log.has("scount:" + std::to_string(coins + c[TrackObjects::kTagTree])));
    EXPECT_EQ(hazardCount(race()), 0);
    EXPECT_EQ(race()->placedBarrierCount, 0);

    // Coins are static sensors linked with their sprites; trees are pictures only.
    for (rl::Node* n : race()->getChildren()) {
        if (n->getTag() == 8 || n->getTag() == 9) {
            auto* coin = dynamic_cast<Box2DSprite*>(n);
            ASSERT_NE(coin, nullptr);
            ASSERT_NE(coin->body, nullptr);
            EXPECT_EQ(Box2DSprite::fromBody(coin->body), coin);
            EXPECT_EQ(coin->body->GetType(), b2_staticBody);
            EXPECT_TRUE(coin->body->GetFixtureList()->IsSensor());
        } else if (n->getTag() == TrackObjects::kTagTree) {
            EXPECT_EQ(dynamic_cast<Box2DSprite*>(n), nullptr);
        }
    }

    const rl::Node *go = nullptr, *dest = nullptr;
    for (rl::Node* n : race()->getChildren()) {
        if (pictureOf(n) == "go.png") go = n;
        if (pictureOf(n) == "dest.png") dest = n;
    }
    ASSERT_NE(go, nullptr);
    ASSERT_NE(dest, nullptr);
    EXPECT_FLOAT_EQ(dest->getPosition().x, race()->hillOffsetX) << "the finish stands on the track end";
    // The last hill vertex is the ground at the track end, so the marker's foot is compared with
    // the terrain itself and not with a fixed height.
    EXPECT_FLOAT_EQ(dest->getPosition().y, race()->hillVertices[race()->hillVertexCount - 1].y);
    EXPECT_FLOAT_EQ(go->getPosition().x, 1.5f * go->getContentSize().width);
}

TEST_F(RaceObjectsTest, LevelFilesPlaceTheirObjectsAndBridges) {
    const struct {
        int level;
        std::map<int, int> tags;  // kind tag → how many
    } rows[] = {
        {32,
         {{TrackObjects::kTagBridgePiece, 10}, {TrackObjects::kTagWood2, 5}, {TrackObjects::kTagBoard7, 1}}},
        {31, {{TrackObjects::kTagBoard8, 7}, {TrackObjects::kTagDrum, 1}}},
        {23, {{TrackObjects::kTagBoard2, 1}}},
        {25, {{TrackObjects::kTagBridgePiece, 10}, {TrackObjects::kTagWood1, 1}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        startSeeded(r.level);
        std::map<int, int> c = tagCounts(race());
        // The counts are exact, so a random obstacle with a listed tag, such as kTagWood1 on level
        // 25, would break them; these races must start without hard mode's obstacles.
        for (auto [tag, n] : r.tags) {
            EXPECT_EQ(c[tag], n) << "tag " << tag;
            for (rl::Node* node : race()->getChildren()) {
                if (node->getTag() != tag) continue;
                auto* s = dynamic_cast<Box2DSprite*>(node);
                ASSERT_NE(s, nullptr);
                ASSERT_NE(s->body, nullptr);
                EXPECT_EQ(s->body->GetType(), b2_dynamicBody);
                EXPECT_EQ(Box2DSprite::fromBody(s->body), s);
            }
        }
    }

    // Level 23: the water picture and the moving board on its rail.
    startSeeded(23);
    int water = 0;
    Box2DSprite* board = nullptr;
    for (rl::Node* n : race()->getChildren()) {
        // The comparison adds 1 for a match and 0 otherwise.
        water += pictureOf(n) == "water1.png";
        if (n->getTag() == TrackObjects::kTagBoard2) board = dynamic_cast<Box2DSprite*>(n);
    }
    EXPECT_EQ(water, 1);
    ASSERT_NE(board, nullptr);
    auto* rail = static_cast<b2Joint*>(board->link);
    ASSERT_NE(rail, nullptr);
    // The type is compared ahead of the casts to b2PrismaticJoint, since a static_cast checks
    // nothing at run time.
    EXPECT_EQ(rail->GetType(), e_prismaticJoint);
    EXPECT_EQ(rail->GetBodyA(), race()->groundBody);
    EXPECT_FLOAT_EQ(static_cast<b2PrismaticJoint*>(rail)->GetMotorSpeed(), 2.0f);
    // 6 × 60 frames are the six seconds at 60 frames a second; the extra frame puts the check past
    // the moment of reversal.
    frames(6 * 60 + 1);
    EXPECT_FLOAT_EQ(static_cast<b2PrismaticJoint*>(rail)->GetMotorSpeed(), -2.0f) << "reversed after 6 s";
}

TEST_F(RaceObjectsTest, HardModeAddsObstaclesFromLevel4AfterTheModules) {
    // Each of the last two rows changes one condition of the first, the difficulty or the level,
    // to show that obstacles need both.
    const struct {
        int level, difficulty;
        bool random;
    } rows[] = {{4, 1, true}, {4, 0, false}, {3, 1, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level) + " difficulty " + std::to_string(r.difficulty));
        RaceSetup s = setupFor(r.level);
        s.difficulty = r.difficulty;
        startSeeded(s);
        EXPECT_EQ(race()->barrierStep, 8);
        if (r.random) {
            EXPECT_GT(race()->barrierPointCount, 0);
            EXPECT_GT(hazardCount(race()), 0);
        } else {
            EXPECT_EQ(race()->barrierPointCount, 0);
        }
        EXPECT_EQ(hazardCount(race()), race()->placedBarrierCount);
        // The placed count may pass the limit by one, hence the + 1.
        EXPECT_LE(race()->placedBarrierCount, race()->getMaxBarrier() + 1);
    }
}

TEST_F(RaceObjectsTest, TheHudStrokesTheTracksMiniatureFromTheRacesWayPoints) {
    startSeeded(1);
    const int n = race()->wayPointCount;
    ASSERT_GT(n, 10);
    const rl::Size win = this->win();
    for (int i = 0; i < n; ++i) {
        const rl::Vec2 p = race()->getWayPoints()[i];
        // The miniature lies in a box 250 wide, centred in the window, and 10 high from 4 % of the
        // window's height. In a window 1000 wide, x runs from 375 to 625. The 1e-3 only absorbs
        // float rounding.
        EXPECT_GE(p.x, (win.width - 250) / 2 - 1e-3f);
        EXPECT_LE(p.x, (win.width + 250) / 2 + 1e-3f);
        EXPECT_GE(p.y, 0.04f * win.height - 1e-3f);
        EXPECT_LE(p.y, 0.04f * win.height + 10 + 1e-3f);
    }
    StripRecorder r;
    // Drawing with the identity transform leaves the points in the HUD's own coordinates, so they
    // can be compared directly with the race's way points.
    race()->hud->draw(r, rl::Affine::identity(), 255);
    ASSERT_EQ(r.strips.size(), 1u);
    ASSERT_EQ(static_cast<int>(r.strips[0].size()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(r.strips[0][i].x, race()->getWayPoints()[i].x);
        EXPECT_FLOAT_EQ(r.strips[0][i].y, race()->getWayPoints()[i].y);
    }
}

TEST_F(RaceObjectsTest, FloatingDrumsRideTheirWaterLineAndADrumOutsideItsSpanSinks) {
    startSeeded(1);
    frames(1);
    // Three drums high above the middle of the track, laid as a level would lay them.
    mainSceneLayer* r = race();
    const float end = r->hillOffsetX;
    const float waterLine = 640;
    // The bridge is laid from hillOffsetX, so the track end is moved back to 3000 for the call and
    // restored afterwards, leaving the race with its real end.
    r->hillOffsetX = 3000;
    r->createBridge3(waterLine, 3);
    r->hillOffsetX = end;
    std::vector<Box2DSprite*> drums;
    for (rl::Node* n : r->getChildren())
        if (n->getTag() == TrackObjects::kTagFloatingDrum) drums.push_back(dynamic_cast<Box2DSprite*>(n));
    ASSERT_EQ(drums.size(), 3u);
    for (Box2DSprite* d : drums) ASSERT_NE(d, nullptr);
    drums[2]->spanFrom = drums[2]->spanTo = 0;  // its water is elsewhere

    // 300 frames are 5 s, enough for the floating drums to settle. A drum without lift, slowed by
    // the drag, would fall about 17 m or some 550 pixels in that time if nothing stopped it, far
    // beyond the 200 checked below.
    frames(300);
    for (int i = 0; i < 2; ++i) {
        // Lift and gravity (5 m/s²) balance an eighth of the drum's height above the water line.
        const float h = drums[i]->getContentSize().height;
        // The tolerance equals the offset, so the drum may rest anywhere from the water line to a
        // quarter of its height above it: for a height of 64, between 640 and 656 around 648.
        EXPECT_NEAR(drums[i]->getPosition().y, waterLine + h / 8, h / 8) << "drum " << i;
        EXPECT_NEAR(drums[i]->getPosition().y, drums[i]->body->GetPosition().y * 32, 0.01f)
            << "the sprite follows its body";
    }
    EXPECT_LT(drums[2]->getPosition().y, waterLine - 200) << "no lift outside the span";
    // The 2 % drag every frame holds its fall to about 5 / 60 / 0.02 ≈ 4.2 m/s.
    EXPECT_LT(std::abs(drums[2]->body->GetLinearVelocity().y), 4.5f);
}

TEST_F(RaceObjectsTest, RidingLevelOneToTheFinishPicksUpCoinsAndTheEndLineCountsThem) {
    statetest::LogRecorder log;
    rl::setTraceEnabled(true);
    RaceSetup s = setupFor(1);
    // Starting with no coins makes the total in GameState equal to what this one ride earns.
    s.coins = 0;
    startSeeded(s);
    fixture->holdThrottle();
    // The limit of 90 s of frames makes a stuck bike fail the assertion below instead of looping
    // forever. The loop also ends on a crash, so the end reason is checked separately.
    for (int f = 0; f < 90 * 60 && !race()->raceOver; ++f) frames(1);
    ASSERT_TRUE(race()->raceOver);
    EXPECT_EQ(race()->endReason, mainSceneLayer::kFinish);
    const int coins = GameManager::sharedGameManager()->raceCoins;
    EXPECT_GT(coins, 0) << "the low coins of the scatter lie in the bike's way";
    EXPECT_EQ(coins % 5, 0) << "kind 1 pays 5 coins, kind 2 pays 10";
    EXPECT_EQ(GameState::sharedGameState()->getCoins(), coins);
    // The expected text stops at "seconds=" because the riding time isn't fixed by this test.
    EXPECT_TRUE(log.has("coins=" + std::to_string(coins) + " seconds="));
}
