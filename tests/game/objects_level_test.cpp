// Objects on real levels: the level files' placed objects through the dispatcher, and the
// decorations of a finished hill line in the order scene assembly runs them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "levels/LevelData.h"
#include "objects_rig.h"

namespace {

// createLevel as the race runs it, objects and bridges through the dispatcher, then the stretch
// and the closing of the line.
void buildLevel(ObjectsRace& race, int level) {
    LevelData data;
    ASSERT_TRUE(data.readFile(RL_SOURCE_DIR "/game/levels/" + LevelData::fileName(level)));
    race.hillVertexCount = 1;
    data.createLevel(race, [&](const LevelStep& s) { EXPECT_TRUE(race.placeLevelObject(s)) << s.name; });
    race.stretchHillVertice(race.terrainScale.x, race.terrainScale.y);
    race.insertSideHillVertice();
}

}  // namespace

TEST_F(ObjectsTest, Level32LaysItsBridgeFromTheNearBankAndTheNextSegmentUnderItsFarEnd) {
    setLevel(32);
    buildLevel(*race, 32);
    // 769 + 2 - 15 = 756 to 756 + 576 = 1332; the second segment's box starts 15 pixels back.
    const auto planks = race->children(TrackObjects::kTagBridgePiece);
    ASSERT_EQ(planks.size(), 10u);
    EXPECT_FLOAT_EQ(planks.front()->getPosition().x, 756 + 32);
    EXPECT_EQ(race->joints<b2RevoluteJoint>().size(), 11u);
    EXPECT_FLOAT_EQ(race->hillOffsetX, 1317 + 763 + 802 + 802);
    EXPECT_EQ(race->count(TrackObjects::kTagWood2), 5);
    EXPECT_EQ(race->count(TrackObjects::kTagBoard7), 1);
    EXPECT_EQ(race->placedBarrierCount, 0);
}

TEST_F(ObjectsTest, Level1InHardModeGetsItsCoinsTreesMarkersAndAtMostQuotaPlusOneObstacles) {
    setLevel(5, 1);  // level 1's ground with level 5's quota, in hard mode
    buildLevel(*race, 1);
    std::srand(20261223);
    race->insertStaticGroundObjects();
    race->generateWayPoints();
    race->resetBox2DBodyWhole();
    race->insertDynamicGroundObjectsWhole();

    const auto coins = race->children(8);
    EXPECT_GT(coins.size(), 10u);  // about one in 16 of some 250 spots
    for (rl::Node* c : coins) {
        // 32, 64 or 96 pixels above the ground 64 pixels back.
        const float x = c->getPosition().x - 64;
        int i = 1;
        while (i < race->hillVertexCount - 1 && race->hillVertices[i].x < x) ++i;
        const rl::Vec2 a = race->hillVertices[i - 1], b = race->hillVertices[i];
        const float ground = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        const float lift = c->getPosition().y - ground;
        EXPECT_TRUE(std::abs(lift - 32) < 0.01f || std::abs(lift - 64) < 0.01f || std::abs(lift - 96) < 0.01f)
            << "coin at " << c->getPosition().x << " lifted " << lift;
    }
    int obstacles = 0;
    for (int tag : {TrackObjects::kTagStone, TrackObjects::kTagWood1, TrackObjects::kTagDrum,
                    TrackObjects::kTagPumpkin})
        for (rl::Node* o : race->children(tag)) {
            ++obstacles;
            EXPECT_GE(o->getPosition().x, 240 + 8);
            EXPECT_LE(o->getPosition().x, race->hillOffsetX - 240 + 8);
        }
    EXPECT_EQ(obstacles, race->placedBarrierCount);
    EXPECT_LE(obstacles, race->getMaxBarrier() + 1);
    EXPECT_GT(race->wayPointCount, 10);
    for (int i = 0; i < race->wayPointCount; ++i) {
        EXPECT_GE(race->getWayPoints()[i].x, 115 - 1e-3);
        EXPECT_LE(race->getWayPoints()[i].x, 115 + 250 + 1e-3);
    }
}
