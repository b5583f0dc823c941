// The level classes: each number builds its own class, level 1's boxes and track end through the
// real race assembly, the modules hook, and every level starting a race that can be ridden.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/Trace.h"
#include "levels/LevelData.h"
#include "race_rig.h"

namespace {
bool hasVertex(const mainSceneLayer* race, rl::Vec2 p) {
    for (int i = 0; i < race->hillVertexCount; ++i)
        if (std::abs(race->hillVertices[i].x - p.x) < 0.01f &&
            std::abs(race->hillVertices[i].y - p.y) < 0.01f)
            return true;
    return false;
}
}  // namespace

TEST_F(RaceTest, LevelOneLaysItsBoxesAt0And1602And2404AndEndsAt6408) {
    start(1);
    EXPECT_EQ(race()->terrainScale, (rl::Vec2{2, 1.5f}));
    EXPECT_FLOAT_EQ(race()->hillOffsetX, 6408);
    // The first point of each segment, stretched, sits in its box.
    const struct {
        float boxStart, w, h, x, y;
    } first[] = {{0, 1600, 240, -12.453125f, -0.40625f},
                 {1602, 800, 120, -12.446875f, -0.625f},
                 {2404, 798, 119, -12.425f, 0.315625f}};
    for (const auto& f : first) {
        const rl::Vec2 p{(f.boxStart + f.w / 2 + 32 * f.x) * 2, (f.h / 2 + 32 * f.y) * 1.5f};
        EXPECT_TRUE(hasVertex(race(), p)) << "box at " << f.boxStart;
    }
    // Closed at both ends; the right wall stands at the track end.
    EXPECT_EQ(race()->hillVertices[0].x, 0);
    EXPECT_EQ(race()->hillVertices[race()->hillVertexCount - 1].x, 6408);
    int walls = 0;
    for (b2Fixture* f = race()->wallBody->GetFixtureList(); f; f = f->GetNext()) {
        auto* edge = static_cast<b2EdgeShape*>(f->GetShape());
        EXPECT_TRUE(edge->m_vertex1.x == 0 || std::abs(edge->m_vertex1.x - 6408.0f / 32) < 1e-4f);
        EXPECT_EQ(edge->m_vertex1.x, edge->m_vertex2.x);
        ++walls;
    }
    EXPECT_EQ(walls, 2);
}

TEST_F(RaceTest, EveryLevelBuildsItsOwnClassAndStartsARideableRace) {
    for (int level = 1; level <= 90; ++level) {
        start(level);
        ASSERT_NE(race(), nullptr);
        EXPECT_EQ(rl::classNameOf(*race()), "particleLevel" + std::to_string(level));
        EXPECT_GT(race()->hillOffsetX, 2000) << "level " << level;
        EXPECT_GT(race()->hillVertexCount, 20) << "level " << level;
        ASSERT_NE(race()->groundEdgeBody, nullptr);
        EXPECT_NE(race()->groundEdgeBody->GetFixtureList(), nullptr) << "level " << level;
        frames(60);
        // A second later the bike stands on the ground, whole.
        EXPECT_FALSE(bike()->Destroyed()) << "level " << level;
        EXPECT_FALSE(race()->raceOver) << "level " << level;
        EXPECT_GT(bike()->getPosition().y, 0) << "level " << level;
    }
}

TEST_F(RaceTest, LevelsWithModulesAddThemThroughTheirHook) {
    statetest::LogRecorder log;
    start(17);
    EXPECT_EQ(log.count("mainscenelayer createmodules"), 0) << "level 17 has its own hook";
    ASSERT_NE(race()->moduleBody, nullptr);
    int edges = 0;
    for (b2Fixture* f = race()->moduleBody->GetFixtureList(); f; f = f->GetNext()) ++edges;
    EXPECT_EQ(edges, 19) << "one closed loop of 19 points";
    start(66);
    EXPECT_EQ(race()->moduleBody->GetFixtureList(), nullptr) << "level 66's hook adds none";
    start(2);
    EXPECT_EQ(log.count("mainscenelayer createmodules"), 1) << "a level without modules keeps the base hook";
}

TEST_F(RaceTest, LevelThirtyTwoSpansItsRavineWithThePlankBridge) {
    start(32);
    int planks = 0;
    for (rl::Node* n : race()->getChildren())
        if (n->getTag() == 35) ++planks;
    EXPECT_EQ(planks, 10);
    int joints = 0;
    for (b2Joint* j = race()->world->GetJointList(); j; j = j->GetNext())
        if (j->GetBodyA() == race()->groundBody || j->GetBodyB() == race()->groundBody ||
            (Box2DSprite::fromBody(j->GetBodyA()) && Box2DSprite::fromBody(j->GetBodyA())->getTag() == 35))
            ++joints;
    EXPECT_EQ(joints, 11) << "ten planks and the closing joint";
    // 769 + 2 - 15, a bridge of 10 × 0.9 × 64 pixels, -15, then three boxes of 761, 800 and 800.
    EXPECT_NEAR(race()->hillOffsetX, 769 + 2 - 15 + 576 - 15 + 761 + 2 + 800 + 2 + 800 + 2, 0.01f);
}
