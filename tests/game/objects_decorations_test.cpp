// Decorations of the finished hill line: the scatter rules, the markers, the way points, the
// random obstacles of hard mode and the module edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Log.h"
#include "objects_rig.h"
#include "scene/Sprite.h"

namespace {

// Log lines written while it lives.
struct LogCapture {
    LogCapture() {
        // The sink keeps a pointer to this object, so a capture must stay where it was made and
        // not be copied.
        rl::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    // The sink is shared by the whole program. Left in place, it would write into a destroyed
    // object at the next log line.
    ~LogCapture() { rl::setLogSink(nullptr); }
    bool has(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Finds sprites by texture pointer, which relies on the cache returning the same texture for the
// same file. It looks at the layer's direct children and does not go deeper.
std::vector<rl::Node*> withPicture(const ObjectsRace& race, const std::string& picture) {
    rl::Texture* t = rl::TextureCache::instance().addImage(picture);
    std::vector<rl::Node*> out;
    for (rl::Node* n : race.layer->getChildren())
        if (auto* s = dynamic_cast<rl::Sprite*>(n); s && s->getTexture() == t) out.push_back(n);
    return out;
}

// Tags 8 to 11 are the coins of kinds 1 to 4.
int coinCount(const ObjectsRace& race) {
    int n = 0;
    for (int tag = 8; tag <= 11; ++tag) n += race.count(tag);
    return n;
}

}  // namespace

TEST_F(ObjectsTest, GroundScatterPlacesASpotEvery24PixelsOfSurface) {
    struct Case {
        const char* what;
        // Each edge gives one spot for every full 24 pixels, and the remainder is dropped. The
        // two-edge line gives 2 for its 48 pixels and 3 for the 72 pixels across its slope. An
        // edge with both ends at height 0 is a hole, while one raised end is enough to make it
        // ground.
        std::vector<rl::Vec2> line;
        int spots;
    } cases[] = {
        {"a 23-pixel edge", {{0, 50}, {23, 50}}, 0},      {"a 24-pixel edge", {{0, 50}, {24, 50}}, 1},
        {"a 48-pixel edge", {{0, 50}, {48, 50}}, 2},      {"a hole", {{0, 0}, {48, 0}}, 0},
        {"a step backwards", {{48, 50}, {0, 50}}, 0},     {"ground at one end", {{0, 0}, {48, 10}}, 2},
        {"two edges", {{0, 50}, {48, 50}, {120, 80}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new race for each case, so objects from the last one are not counted again.
        race = std::make_unique<ObjectsRace>();
        race->setLine(c.line);
        race->randoms = {1};  // every draw says yes: each spot gets a coin of kind 1 and a tree
        LogCapture log;
        race->insertStaticGroundObjects();
        EXPECT_EQ(race->count(8), c.spots);
        EXPECT_EQ(race->count(TrackObjects::kTagTree), c.spots);
        // The logged total counts the coin and the tree of each spot, hence twice the spots: 4 for
        // a 48-pixel edge.
        EXPECT_TRUE(log.has("scount:" + std::to_string(2 * c.spots)));
    }
}

TEST_F(ObjectsTest, TheTwoSpotsOfA48PixelEdgeAreItsStartAndItsMiddle) {
    race->setLine({{0, 50}, {48, 50}});
    race->randoms = {1};
    race->insertStaticGroundObjects();
    const auto coins = race->children(8);
    const auto trees = race->children(TrackObjects::kTagTree);
    ASSERT_EQ(coins.size(), 2u);
    ASSERT_EQ(trees.size(), 2u);
    // rand() mod 3 = 1 lifts the coin 32 + 32 pixels.
    EXPECT_EQ(coins[0]->getPosition(), (rl::Vec2{64, 114}));
    // Coins also stand 64 pixels to the right of their spot: the spot at (24, 50) gives (24 + 64,
    // 50 + 64). Trees stand on the spot itself.
    EXPECT_EQ(coins[1]->getPosition(), (rl::Vec2{88, 114}));
    EXPECT_EQ(trees[0]->getPosition(), (rl::Vec2{0, 50}));
    EXPECT_EQ(trees[1]->getPosition(), (rl::Vec2{24, 50}));
    for (rl::Node* t : trees) {
        EXPECT_EQ(static_cast<rl::Sprite*>(t)->getTexture(),
                  rl::TextureCache::instance().addImage("tree2.png"));
        // The anchor is a tenth of the way up the picture, so the foot of the tree sinks a little
        // below the ground line.
        EXPECT_EQ(t->getAnchorPoint(), (rl::Vec2{0.5f, 0.1f}));
        EXPECT_EQ(t->getZOrder(), -20);  // rand() mod 2 = 1: behind
    }
    // The ground anchor and the two coins.
    EXPECT_EQ(race->world.GetBodyCount(), 1 + 2);  // trees have no body
}

TEST_F(ObjectsTest, TheRarerCoinComesLessRarelyInLaterLevels) {
    struct Case {
        // The same number answers all the draws of a case, so it has to be read against each rule
        // in turn. The common coin needs a remainder of 1 from 16; the rarer one needs 1 from 180
        // at level 1 and from 120 at level 90.
        int level, random;
        int tag;  // the coin placed at each spot, 0 none
    } cases[] = {
        {1, 181, 9},   // 181 mod 16 = 5, 181 mod 180 = 1
        {90, 181, 0},  // 181 mod 120 = 61
        {90, 121, 9},  // 121 mod 120 = 1
        {1, 0, 0},     // nothing ever
        {1, 17, 8},    // 17 mod 16 = 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", rand " << c.random);
        setLevel(c.level);
        race = std::make_unique<ObjectsRace>();
        race->setLine({{0, 50}, {48, 50}});
        race->randoms = {c.random};
        race->insertStaticGroundObjects();
        // A 48-pixel edge has two spots and both see the same draw, so the total is 2 or 0.
        // Counting all kinds together also catches a coin of a kind that was not expected.
        EXPECT_EQ(coinCount(*race), c.tag ? 2 : 0);
        if (c.tag) {
            EXPECT_EQ(race->count(c.tag), 2);
        }
    }
}

TEST_F(ObjectsTest, StartAndFinishMarkersStandOnTheTrackEnds) {
    race->setLine({{0, 40}, {300, 70}, {900, 55}}, 900);
    // A draw of 0 gives neither coins nor trees.
    race->randoms = {0};
    race->insertStaticGroundObjects();
    const auto go = withPicture(*race, "go.png");
    const auto dest = withPicture(*race, "dest.png");
    ASSERT_EQ(go.size(), 1u);
    ASSERT_EQ(dest.size(), 1u);
    EXPECT_EQ(go[0]->getAnchorPoint(), (rl::Vec2{0, 0}));
    // The start sign stands one and a half of its own widths to the right of the first point and
    // takes that point's height.
    EXPECT_EQ(go[0]->getPosition(), (rl::Vec2{1.5f * pictureSize("go.png").width, 40}));
    EXPECT_EQ(go[0]->getZOrder(), -20);
    EXPECT_EQ(dest[0]->getAnchorPoint(), (rl::Vec2{1, 0}));
    // Anchored at its bottom right corner, the finish sign ends exactly at the last point of the
    // track.
    EXPECT_EQ(dest[0]->getPosition(), (rl::Vec2{900, 55}));
    EXPECT_EQ(dest[0]->getZOrder(), -5);
}

TEST_F(ObjectsTest, WayPointsAreTheTracksMiniatureCentredAtTheBottom) {
    std::vector<rl::Vec2> flat;
    // 51 points, 20 pixels apart.
    for (int x = 0; x <= 1000; x += 20) flat.push_back({static_cast<float>(x), 50});
    race->setLine(flat);
    race->generateWayPoints();
    // max (1000, 50), min (0, 0): x shrinks by 4, y by 5; a point is kept more than 10 from the last.
    ASSERT_EQ(race->wayPointCount, 17);
    // The miniature is 1000 / 4 = 250 wide. Centring it on a screen 480 wide shifts it by 115, and
    // 4% of the height of 320 lifts it by 12.8.
    const rl::Vec2 shift{(480 - 250) / 2.0f, 0.04f * 320};
    for (int i = 0; i < race->wayPointCount; ++i) {
        // Shrunk, the points lie 5 apart. A distance of exactly 10 is not enough, so every third
        // point is kept: 0, 15, 30 and so on to 240, which makes 17.
        EXPECT_NEAR(race->getWayPoints()[i].x, shift.x + 15 * i, 1e-3) << i;
        EXPECT_NEAR(race->getWayPoints()[i].y, shift.y + 10, 1e-3) << i;
    }

    race->setLine({});
    race->generateWayPoints();
    EXPECT_EQ(race->wayPointCount, 0);

    // A line with no height at all still gives finite points.
    race->setLine({{0, 0}, {500, 0}, {1000, 0}});
    // Highest and lowest y are both 0 here, so a scale worked out from the height alone would
    // divide by zero.
    race->generateWayPoints();
    ASSERT_EQ(race->wayPointCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(race->getWayPoints()[i].y));
}

TEST_F(ObjectsTest, HardModeScattersObstaclesOnlyFromLevel4) {
    struct Case {
        int level, difficulty;
        bool obstacles;
    } cases[] = {{3, 1, false}, {4, 0, false}, {4, 1, true}, {90, 0, false}, {90, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", difficulty " << c.difficulty);
        setLevel(c.level, c.difficulty);
        race = std::make_unique<ObjectsRace>();
        race->setLine({{0, 50}, {3000, 50}});
        // The same yes for each draw always picks the first kind asked for, the stone, so the
        // other kinds stay at none.
        race->randoms = {1};  // every offered spot raises the stone quota while it may
        race->insertDynamicGroundObjectsWhole();
        EXPECT_EQ(race->barrierStep, 8);
        const int quota = race->getMaxBarrier();
        // As with direct placement, the total may pass the level's quota by one: 6 stones at level
        // 4 and 21 at level 90.
        EXPECT_EQ(race->stoneQuota, c.obstacles ? quota + 1 : 0);
        EXPECT_EQ(race->count(TrackObjects::kTagStone), c.obstacles ? quota + 1 : 0);
        // Without hard mode, or before level 4, no spots are even collected.
        EXPECT_EQ(race->barrierPointCount > 0, c.obstacles);
        for (rl::Node* s : race->children(TrackObjects::kTagStone)) {
            // A spot keeps 240 pixels, half the 480-pixel screen width, from each end. The stone
            // is then set 8 pixels right of its spot and 8 above it, hence y = 58 on ground at 50.
            EXPECT_GE(s->getPosition().x, 240 + 8);
            EXPECT_LE(s->getPosition().x, 3000 - 240 + 8);
            EXPECT_FLOAT_EQ(s->getPosition().y, 58);
        }
    }
}

TEST_F(ObjectsTest, ObstacleSpotsKeepHalfAScreenFromBothEndsAndStopAt508) {
    race->setLine({{0, 50}, {2000, 50}});
    race->randoms = {0};  // no quota ever rises
    // Both limits are inclusive: 240 and 2000 - 240 = 1760 are kept, while one pixel nearer to
    // either end is refused.
    race->intertToBarrierBuffer({239, 50});
    race->intertToBarrierBuffer({240, 50});
    race->intertToBarrierBuffer({1760, 50});
    race->intertToBarrierBuffer({1761, 50});
    EXPECT_EQ(race->barrierPointCount, 2);
    // Two spots are already held, so 506 of these 600 are stored and the others are ignored.
    for (int i = 0; i < 600; ++i) race->intertToBarrierBuffer({1000, 50});
    EXPECT_EQ(race->barrierPointCount, 508);
    race->applyBarrierBuffer();
    // Collected spots alone place nothing; with every quota at zero just the ground anchor is
    // left.
    EXPECT_EQ(race->world.GetBodyCount(), 1);
}

TEST_F(ObjectsTest, QuotasNeverOutgrowTheSpotsAndPlacementsKeepTheLevelQuota) {
    // A scripted run of draws that raises every kind in turn: stone, log, drum, pumpkin.
    setLevel(9, 1);  // quota 10
    race->setLine({{0, 50}, {4000, 50}});
    race->randoms.clear();
    for (int i = 0; i < 11; ++i) {
        // Each round asks for stone, log, drum and pumpkin in that order and stops at the first
        // yes, so round 2 reads 0, 0, 1 and raises the drums. Eleven rounds give 3 stones, 3 logs,
        // 3 drums and 2 pumpkins.
        const int k = i % 4;
        for (int d = 0; d < k; ++d) race->randoms.push_back(0);  // earlier kinds say no
        race->randoms.push_back(1);
    }
    race->randoms.push_back(0);
    race->insertDynamicGroundObjectsWhole();
    const int quotas = race->stoneQuota + race->woodQuota + race->drumQuota + race->pumpkinQuota;
    // One more than the level's quota of 10, the same margin that direct placement allows.
    EXPECT_EQ(quotas, 11);
    EXPECT_LE(quotas, race->barrierPointCount);
    EXPECT_EQ(race->placedBarrierCount, 11);
    EXPECT_EQ(race->count(TrackObjects::kTagStone) + race->count(TrackObjects::kTagWood1) +
                  race->count(TrackObjects::kTagDrum) + race->count(TrackObjects::kTagPumpkin),
              11);
    // The totals could agree even if the kinds were mixed up, so the first and last kinds are also
    // checked on their own.
    EXPECT_EQ(race->count(TrackObjects::kTagStone), race->stoneQuota);
    EXPECT_EQ(race->count(TrackObjects::kTagPumpkin), race->pumpkinQuota);
}

TEST_F(ObjectsTest, ModuleEdgesRunningRightGetTheirOwnTreesAndCoins) {
    race->createModuleBody();
    race->randoms = {1};
    // A triangle in a 100-pixel box: only its bottom edge runs left to right (64 pixels).
    const rl::Vec2 triangle[] = {{-1, 0}, {1, 0}, {0, 1}};
    // Corners are scaled by 32 and set about the middle of the box, so the bottom edge runs from
    // (18, 50) to (82, 50). The other two edges run right to left and get nothing.
    race->addDynamicModule(triangle, 3, {100, 100}, {0, 0}, 2);
    const auto trees = race->children(TrackObjects::kTagTree);
    ASSERT_EQ(trees.size(), 1u);
    // A module edge gets its tree at the middle, not one for every 24 pixels as hill ground does.
    EXPECT_EQ(trees[0]->getPosition(), (rl::Vec2{50, 50}));
    EXPECT_EQ(static_cast<rl::Sprite*>(trees[0])->getTexture(),
              rl::TextureCache::instance().addImage("tree9.png"));
    const auto coins = race->children(8);
    ASSERT_EQ(coins.size(), 1u);
    // The coin hangs 64 pixels above the edge's middle, without the sideways shift that coins on
    // the hill line get.
    EXPECT_EQ(coins[0]->getPosition(), (rl::Vec2{50, 114}));

    race->decorateModuleEdgeObjects({0, 50}, {24, 50});  // not longer than 24 pixels
    // Still the one tree from before: an edge of exactly 24 pixels is too short here, although on
    // the hill line it would give one spot.
    EXPECT_EQ(race->count(TrackObjects::kTagTree), 1);
}
