// The object catalogue: every operation's picture, tag, z, body, shape and material; the board of
// level 22; the quota; the moving board's shuttle; coins; water; the level data's dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "actions/Action.h"
#include "base/Log.h"
#include "objects_rig.h"

namespace {

// Selects which geometry check the test runs, and with it how widthShare is read.
enum class Shape { Circle, Box, Polygon };

struct CatalogueCase {
    // Becomes part of the generated test's name, so it must be unique in the table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    // A wrapper that fixes the extra kind argument some operations take, so that the test can call
    // all of them with just a point.
    std::function<Box2DSprite*(TrackObjects&, rl::Vec2)> make;
    const char* picture;
    int tag, z;
    // True when the given point is the middle of the picture's bottom edge, so the body's centre
    // lies half a picture height above it; false when the point is the centre itself.
    bool bottomCentre;
    b2BodyType type;
    Shape shape;
    float widthShare;  // box half-width as a share of the picture width; polygon: point count
    float density, friction, restitution;
    bool sensor;
};

// A tag does not name one picture: board2, board4 and the moving board share 23, and board5 and
// board9 share 26. Coins go the other way, with a tag of 7 plus their kind. Circle rows leave
// widthShare at 0, as their radius comes from the picture.
const CatalogueCase kCases[] = {
    {"reward1", [](TrackObjects& t, rl::Vec2 p) { return t.addReward(p, 1); }, "reward.png", 8, -20, false,
     b2_staticBody, Shape::Circle, 0, 1.0f, 0.2f, 0, true},
    {"reward4", [](TrackObjects& t, rl::Vec2 p) { return t.addReward(p, 4); }, "reward4.png", 11, -20, false,
     b2_staticBody, Shape::Circle, 0, 1.0f, 0.2f, 0, true},
    {"board10", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard(p); }, "board10.png", 22, -5, true,
     b2_dynamicBody, Shape::Box, 0.25f, 5.0f, 1.0f, 0.1f, false},
    {"board2", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard2(p); }, "board2.png", 23, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 2.0f, 1.0f, 0.1f, false},
    {"board4", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard4(p); }, "board4.png", 23, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 1.0f, 1.0f, 0.1f, false},
    {"board5", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard5(p); }, "board5.png", 26, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 2.0f, 1.0f, 0.1f, false},
    {"board6", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard6(p); }, "board6.png", 27, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 2.0f, 1.0f, 0.1f, false},
    {"board7", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard7(p); }, "board7.png", 28, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 2.0f, 1.0f, 0.1f, false},
    {"board8", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard8(p); }, "board8.png", 29, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 20.0f, 1.0f, 0.1f, false},
    {"board9", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticBoard9(p); }, "board9.png", 26, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 1.0f, 1.0f, 0.1f, false},
    {"moveBoard", [](TrackObjects& t, rl::Vec2 p) { return t.addMoveBoard(p); }, "board2.png", 23, -5, true,
     b2_dynamicBody, Shape::Box, 0.5f, 5.0f, 1.0f, 0.1f, false},
    {"wood1", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticWood(p); }, "wood1.png", 33, -20, false,
     b2_dynamicBody, Shape::Circle, 0, 20.0f, 1.0f, 0.1f, false},
    {"wood2", [](TrackObjects& t, rl::Vec2 p) { return t.addStaticWood2(p); }, "wood2.png", 34, -20, false,
     b2_dynamicBody, Shape::Circle, 0, 15.0f, 1.0f, 0.1f, false},
    {"box1", [](TrackObjects& t, rl::Vec2 p) { return t.addBox1(p); }, "box1.png", 36, -20, false,
     b2_dynamicBody, Shape::Box, 0.5f, 2.0f, 0.5f, 0.2f, false},
    {"stone2", [](TrackObjects& t, rl::Vec2 p) { return t.addStone(p, 2); }, "stone2.png", 37, -20, false,
     b2_dynamicBody, Shape::Polygon, 4, 20.0f, 0.8f, 0.2f, false},
    {"stone4", [](TrackObjects& t, rl::Vec2 p) { return t.addStone(p, 4); }, "stone4.png", 37, -20, false,
     b2_dynamicBody, Shape::Polygon, 6, 20.0f, 0.8f, 0.2f, false},
    {"drum3", [](TrackObjects& t, rl::Vec2 p) { return t.addDrum(p, 3); }, "drum3.png", 38, -20, false,
     b2_dynamicBody, Shape::Circle, 0, 25.0f, 1.0f, 0.6f, false},
    {"drum6", [](TrackObjects& t, rl::Vec2 p) { return t.addDrum(p, 6); }, "drum6.png", 38, -20, false,
     b2_dynamicBody, Shape::Box, 0.5f, 25.0f, 1.0f, 0.6f, false},
    {"pumpkin7", [](TrackObjects& t, rl::Vec2 p) { return t.addPumpkin(p, 7); }, "pumpkin7.png", 40, -20,
     true, b2_dynamicBody, Shape::Polygon, 8, 20.0f, 0.8f, 0.2f, false},
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CatalogueCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CatalogueCase& c, std::ostream* os) { *os << c.name; }

// Joins the rig of the plain object tests to the table, so each row runs with a race of its own.
class CatalogueTest : public ObjectsTest, public ::testing::WithParamInterface<CatalogueCase> {};

}  // namespace

TEST_P(CatalogueTest, PictureTagBodyShapeAndMaterial) {
    const CatalogueCase& c = GetParam();
    const rl::Vec2 at{700, 140};
    Box2DSprite* s = c.make(*race, at);
    ASSERT_NE(s, nullptr);
    const rl::Size size = pictureSize(c.picture);
    ASSERT_GT(size.width, 0) << c.picture;
    // Compares texture pointers, which works because the cache hands out the same texture again
    // for the same file name.
    EXPECT_EQ(s->getTexture(), rl::TextureCache::instance().addImage(c.picture));
    EXPECT_EQ(s->getContentSize(), size);
    EXPECT_EQ(s->getTag(), c.tag);
    EXPECT_EQ(s->getZOrder(), c.z);
    EXPECT_EQ(s->getParent(), race->layer.get());
    // For board10, 20 pixels high, the point (700, 140) gives a centre of (700, 150).
    const rl::Vec2 centre = c.bottomCentre ? rl::Vec2{at.x, at.y + size.height / 2} : at;
    EXPECT_EQ(s->getPosition(), centre);

    b2Body* b = s->body;
    ASSERT_NE(b, nullptr);
    // The link must hold in both directions: from the sprite to its body and from the body back to
    // its sprite.
    EXPECT_EQ(Box2DSprite::fromBody(b), s);
    EXPECT_EQ(b->GetType(), c.type);
    // Physics runs at 32 pixels to the metre, so x = 700 becomes 21.875.
    EXPECT_FLOAT_EQ(b->GetPosition().x, centre.x / 32);
    EXPECT_FLOAT_EQ(b->GetPosition().y, centre.y / 32);
    EXPECT_EQ(b->GetAngle(), 0);
    EXPECT_EQ(b->IsAwake(), c.type != b2_staticBody);  // static bodies never wake
    ASSERT_NE(b->GetFixtureList(), nullptr);
    // A single fixture is required, so the checks below, which read the first one, cover the whole
    // body.
    EXPECT_EQ(b->GetFixtureList()->GetNext(), nullptr);

    const b2Fixture* f = b->GetFixtureList();
    EXPECT_FLOAT_EQ(f->GetDensity(), c.density);
    EXPECT_FLOAT_EQ(f->GetFriction(), c.friction);
    EXPECT_FLOAT_EQ(f->GetRestitution(), c.restitution);
    EXPECT_EQ(f->IsSensor(), c.sensor);
    // These are Box2D's default filter values: category 1, a mask that accepts all categories, and
    // no group.
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    switch (c.shape) {
        case Shape::Circle: {
            ASSERT_EQ(f->GetType(), b2Shape::e_circle);
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, size.width / 2 / 32);
            break;
        }
        case Shape::Box: {
            ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
            const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
            ASSERT_EQ(poly->m_count, 4);
            b2AABB box;
            // With no shift or turn the box lies evenly about the origin, so its upper bound is
            // the half width and half height plus the skin.
            poly->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
            // The box's AABB includes the polygon skin.
            EXPECT_NEAR(box.upperBound.x - b2_polygonRadius, size.width * c.widthShare / 32, 1e-5);
            EXPECT_NEAR(box.upperBound.y - b2_polygonRadius, size.height / 2 / 32, 1e-5);
            break;
        }
        case Shape::Polygon: {
            ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
            // For polygons widthShare holds the number of corners, which are compared as whole
            // numbers.
            EXPECT_EQ(static_cast<const b2PolygonShape*>(f->GetShape())->m_count,
                      static_cast<int>(c.widthShare));
            EXPECT_FLOAT_EQ(f->GetShape()->m_radius, b2_polygonRadius);
            break;
        }
    }
}

// The lambda puts the row's name in place of a bare index, so a failure reads as
// Every/CatalogueTest.PictureTagBodyShapeAndMaterial/board10.
INSTANTIATE_TEST_SUITE_P(Every, CatalogueTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectsTest, TheLongBoardOfLevel22StandsOnItsPointWithAHalfWidthBox) {
    // The worked numbers below hold for a picture of exactly 100 by 20, so a changed asset stops
    // the test here instead of failing obscurely later.
    ASSERT_EQ(pictureSize("board10.png"), (rl::Size{100, 20}));
    Box2DSprite* s = race->addStaticBoard({446, 112});
    // Half the picture height is added to the given point: 112 + 10 = 122, and 122 / 32 = 3.8125
    // m.
    EXPECT_EQ(s->getPosition(), (rl::Vec2{446, 122}));
    EXPECT_FLOAT_EQ(s->body->GetPosition().x, 13.9375f);
    EXPECT_FLOAT_EQ(s->body->GetPosition().y, 3.8125f);
    b2AABB box;
    s->body->GetFixtureList()->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
    // The box takes a quarter of the picture's width to either side, 50 pixels in all or 1.5625 m.
    // The skin is on both sides, so it is taken off twice. The height is not reduced: 20 / 32 =
    // 0.625.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x - 2 * b2_polygonRadius, 1.5625f, 1e-5);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y - 2 * b2_polygonRadius, 0.625f, 1e-5);
}

TEST_F(ObjectsTest, QuotaByLevel) {
    // The rows sit on either side of each change: the quota goes up by 5 at levels 9, 18 and 27
    // and is still 20 at level 90.
    const int table[][2] = {{1, 5}, {8, 5}, {9, 10}, {17, 10}, {18, 15}, {26, 15}, {27, 20}, {90, 20}};
    for (const auto& [level, quota] : table) {
        setLevel(level);
        EXPECT_EQ(race->getMaxBarrier(), quota) << "level " << level;
    }
}

TEST_F(ObjectsTest, Level5PlacesTheSixthStoneAndRefusesTheSeventh) {
    setLevel(5);
    // The quota at this level is 5, yet six stones fit: a placement is refused once the count has
    // passed the quota, not when it has reached it.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(race->addStone({600.0f + 40 * i, 100}, 1), nullptr) << "stone " << i + 1;
    EXPECT_EQ(race->addStone({900, 100}, 1), nullptr);
    EXPECT_EQ(race->count(TrackObjects::kTagStone), 6);
    EXPECT_EQ(race->placedBarrierCount, 6);
    // The refused stone must leave no body behind.
    EXPECT_EQ(race->world.GetBodyCount(), 1 + 6);  // the ground anchor and the stones
}

TEST_F(ObjectsTest, TheQuotaIsSharedByStonesDrumsPumpkinsAndShortLogsOnly) {
    setLevel(5);
    race->addStaticWood({600, 100});
    race->addDrum({640, 100}, 1);
    race->addPumpkin({680, 100}, 1);
    race->addStone({720, 100}, 1);
    for (int i = 0; i < 4; ++i) race->addStaticWood2({800.0f + 40 * i, 100});  // long logs never count
    race->addBox1({980, 100});
    // One each of short log, drum, pumpkin and stone. The four long logs and the box add nothing
    // to the count.
    EXPECT_EQ(race->placedBarrierCount, 4);
    EXPECT_NE(race->addDrum({1000, 100}, 5), nullptr);
    EXPECT_NE(race->addStaticWood({1040, 100}), nullptr);
    // The drum and the log above were the fifth and sixth. From here a pumpkin and a short log are
    // both refused, which shows one counter shared between the kinds.
    EXPECT_EQ(race->addPumpkin({1080, 100}, 2), nullptr);
    EXPECT_EQ(race->addStaticWood({1120, 100}), nullptr);
    EXPECT_EQ(race->count(TrackObjects::kTagWood2), 4);
}

TEST_F(ObjectsTest, UnknownStonesAndDrumsHaveABodyButNoShape) {
    rl::setLogSink([](const std::string&) {});  // the missing pictures are reported
    for (Box2DSprite* s : {race->addStone({600, 100}, 9), race->addDrum({700, 100}, 0)}) {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->body, nullptr);
        // A body without a fixture touches nothing, but the object still exists and, as the count
        // below shows, still uses up quota.
        EXPECT_EQ(s->body->GetFixtureList(), nullptr);
    }
    rl::setLogSink(nullptr);
    EXPECT_EQ(race->placedBarrierCount, 2);
}

TEST_F(ObjectsTest, TheMovingBoardShuttlesOnItsRailReversingEverySixSeconds) {
    Box2DSprite* s = race->addMoveBoard({556, 86});
    // The sprite's link holds the joint that drives it; the rest of the test reads the board's
    // motion through it.
    auto* drive = static_cast<b2PrismaticJoint*>(s->link);
    ASSERT_NE(drive, nullptr);
    // Half the board's width in metres, used as the rail's limit to either side of where the board
    // was placed.
    const float reach = s->getContentSize().width / 2 / 32;
    EXPECT_EQ(drive->GetBodyA(), race->groundBody);
    EXPECT_EQ(drive->GetBodyB(), s->body);
    EXPECT_TRUE(drive->IsLimitEnabled());
    EXPECT_FLOAT_EQ(drive->GetLowerLimit(), -reach);
    EXPECT_FLOAT_EQ(drive->GetUpperLimit(), reach);
    EXPECT_TRUE(drive->IsMotorEnabled());
    EXPECT_FLOAT_EQ(drive->GetMaxMotorForce(), 1000);
    EXPECT_FLOAT_EQ(drive->GetLocalAxisA().x, 1);
    EXPECT_FLOAT_EQ(drive->GetLocalAxisA().y, 0);
    EXPECT_FLOAT_EQ(drive->GetMotorSpeed(), 2.0f);

    // Speed at each half second of 13 s: +2 for the first 6 s, then -2, then +2 again (the turns
    // themselves fall on the frame boundary and are not looked at).
    const float startX = s->body->GetPosition().x;
    float maxX = startX, minX = startX;
    for (int half = 1; half <= 26; ++half) {
        // Actions and physics run on separate clocks, so both go forward by half a second: 0.5 s
        // of actions and 30 steps of a sixtieth. The actions come first, so a reversal is already
        // in force for the steps that follow.
        ObjectsRace::runActions(0.5f);
        race->step(30);
        maxX = std::max(maxX, s->body->GetPosition().x);
        minX = std::min(minX, s->body->GetPosition().x);
        // Half seconds 12 and 24 are the turns at 6 s and 12 s.
        if (half == 12 || half == 24) continue;
        const float expected = half < 12 ? 2.0f : half < 24 ? -2.0f : 2.0f;
        EXPECT_FLOAT_EQ(drive->GetMotorSpeed(), expected) << "at " << half * 0.5f << " s";
    }
    // Held up by its rail it stays at its height and runs half its width either way.
    EXPECT_NEAR(s->body->GetPosition().y, (86 + s->getContentSize().height / 2) / 32, 1e-3);
    // Six seconds at 2 m/s would carry the board 12 m, so it is the rail's limit that stops it at
    // its reach. The small tolerance allows for the solver's give at that limit.
    EXPECT_NEAR(maxX - startX, reach, 0.02);
    EXPECT_NEAR(startX - minX, reach, 0.02);
}

TEST_F(ObjectsTest, CoinsOfKinds1To4SpinAndOtherKindsAreNothing) {
    EXPECT_EQ(race->addReward({500, 100}, 0), nullptr);
    EXPECT_EQ(race->addReward({500, 100}, 5), nullptr);
    // A refused kind must not leave a node in the layer either.
    EXPECT_TRUE(race->layer->getChildren().empty());
    // The draw sets the coin's starting angle: 397 mod 360 = 37 degrees.
    race->randoms = {397};
    Box2DSprite* coin = race->addReward({500, 100}, 2);
    EXPECT_EQ(coin->getTag(), 9);
    EXPECT_FLOAT_EQ(coin->getRotation(), 37);
    // The coin turns 36 degrees a second, so 2.5 s bring it a quarter turn from wherever it
    // started.
    ObjectsRace::runActions(2.5f);
    EXPECT_NEAR(coin->getRotation(), 37 + 90, 1e-3);
}

TEST_F(ObjectsTest, WaterIsAPictureWithoutBody) {
    rl::Sprite* water = race->addWater1({556, -6});
    EXPECT_EQ(water->getPosition(), (rl::Vec2{556, -6}));
    EXPECT_EQ(water->getZOrder(), -1);
    EXPECT_EQ(water->getContentSize(), pictureSize("water1.png"));
    // Just the ground anchor: water takes no part in the physics.
    EXPECT_EQ(race->world.GetBodyCount(), 1);
}

TEST_F(ObjectsTest, LevelDataReachesTheOperationsByName) {
    std::vector<std::string> log;
    rl::setLogSink([&](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(race->placeLevelObject("addStaticBoard7", {1488, 150}));
    // The third number is the kind of drum. Boards take just a point.
    EXPECT_TRUE(race->placeLevelObject("addDrum", {2815, 90, 2}));
    EXPECT_TRUE(race->placeLevelObject("addReward", {500, 90, 3}));
    // The bridge takes no x from the level data: its two numbers are height and piece count, and
    // it starts at the current hill offset, so 756 + 10 * 57.6 = 1332.
    race->hillOffsetX = 756;
    EXPECT_TRUE(race->placeLevelObject("createBridge", {96, 10}));
    EXPECT_FALSE(race->placeLevelObject("addStaticBoard3", {1, 2}));
    // Stones can be placed by a direct call, yet this name with two numbers is turned down, just
    // like a name with no operation.
    EXPECT_FALSE(race->placeLevelObject("addStone", {1, 2}));
    rl::setLogSink(nullptr);
    // By tag: 28 is board7, 38 a drum, 10 a coin of kind 3 and 35 the ten planks.
    EXPECT_EQ(race->count(28), 1);
    EXPECT_EQ(race->count(38), 1);
    EXPECT_EQ(race->count(10), 1);
    EXPECT_EQ(race->count(35), 10);
    EXPECT_FLOAT_EQ(race->hillOffsetX, 1332);
    // Successful placements log nothing; each refusal writes one line that names the operation.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("addStaticBoard3"), std::string::npos);
    EXPECT_NE(log[1].find("addStone"), std::string::npos);
}
