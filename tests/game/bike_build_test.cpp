// The built bike and rider of every bike: masses, wheels and their springs, shadows, the brake
// light, the two rider builds, collision groups, and a built pose that rests on the wheels.
#include <cmath>

#include "bike_rig.h"

namespace {

struct BikeCase {
    int bike;
    float chassisMass;
    float wheelY;        // wheel centres below the chassis origin, metres
    float wheelPicture;  // wheel picture width, points
    bool shadows;
    bool type3;  // second rider build
    rl::Vec2 light;
};

// Chassis masses as the bike table gives them; wheel pictures as built.
const BikeCase kBikes[] = {
    {0, 12, -0.34375f, 30, false, false, {15, 37}}, {1, 16, -0.34375f, 30, false, false, {15, 37}},
    {2, 12, -0.34375f, 30, false, false, {15, 37}}, {3, 14, -0.34375f, 31, false, false, {15, 37}},
    {4, 16, -0.34375f, 32, false, false, {15, 37}}, {5, 32, -0.34375f, 32, true, false, {2, 30}},
    {6, 40, -0.34375f, 32, true, false, {2, 30}},   {7, 16, -0.4375f, 30, false, true, {10, 36}},
    {8, 16, -0.4375f, 30, false, true, {10, 36}},   {9, 16, -0.4375f, 30, false, true, {10, 36}},
    {10, 40, -0.34375f, 34, true, false, {2, 38}},  {11, 40, -0.34375f, 34, true, false, {2, 38}},
};

class BikeBuildTest : public BikeRig, public ::testing::WithParamInterface<BikeCase> {};

constexpr float kPi = 3.14159265f;

}  // namespace

TEST_P(BikeBuildTest, ChassisWheelsAndSprings) {
    const BikeCase& c = GetParam();
    MotorCycle* m = build(c.bike);
    ASSERT_TRUE(built);
    const MotoParam& p = GameManager::getMotoParam();

    // The chassis weighs what the table says, whatever its outline, balanced on its origin.
    EXPECT_FLOAT_EQ(m->body->GetMass(), c.chassisMass);
    EXPECT_FLOAT_EQ(m->body->GetInertia(), 2.0f);
    EXPECT_FLOAT_EQ(m->body->GetLocalCenter().Length(), 0.0f);
    EXPECT_EQ(Box2DSprite::fromBody(m->body), m);

    float r = c.wheelPicture * 0.5f / 32;
    float wheelMass = p.density * kPi * r * r;
    EXPECT_NEAR(m->fullMass(), c.chassisMass + 2 * wheelMass, 1e-3f);
    struct Wheel {
        b2Body* body;
        Box2DSprite* sprite;
        b2WheelJoint* joint;
        float x;
        b2Vec2 axis;
        float torque;
    };
    for (const Wheel& w :
         {Wheel{
              m->rearWheelBody, m->rearWheelSprite.get(), m->rearWheelJoint, -0.9375f, {1, 1}, p.torqueFirst},
          Wheel{m->frontWheelBody,
                m->frontWheelSprite.get(),
                m->frontWheelJoint,
                0.9375f,
                {-1, 1},
                p.torqueSecond}}) {
        SCOPED_TRACE(w.x);
        b2Vec2 at = m->body->GetLocalPoint(w.body->GetPosition());
        EXPECT_FLOAT_EQ(at.x, w.x);
        EXPECT_FLOAT_EQ(at.y, c.wheelY);
        // The radius follows the wheel picture: 30 points wide is 0.46875 m.
        EXPECT_FLOAT_EQ(w.sprite->getContentSize().width, c.wheelPicture);
        ASSERT_EQ(w.body->GetFixtureList()->GetType(), b2Shape::e_circle);
        EXPECT_FLOAT_EQ(w.body->GetFixtureList()->GetShape()->m_radius, r);
        EXPECT_EQ(Box2DSprite::fromBody(w.body), w.sprite);
        EXPECT_EQ(w.sprite->body, w.body);

        // Spring of 16 Hz at ratio 0.7 between chassis and wheel; the axis is not normalised.
        ASSERT_NE(w.joint, nullptr);
        float k = 0, d = 0;
        b2LinearStiffness(k, d, 16.0f, 0.7f, m->body, w.body);
        EXPECT_FLOAT_EQ(w.joint->GetStiffness(), k);
        EXPECT_FLOAT_EQ(w.joint->GetDamping(), d);
        EXPECT_FLOAT_EQ(w.joint->GetLocalAxisA().x, w.axis.x);
        EXPECT_FLOAT_EQ(w.joint->GetLocalAxisA().y, w.axis.y);
        EXPECT_TRUE(w.joint->IsMotorEnabled());
        EXPECT_FALSE(w.joint->IsLimitEnabled());
        EXPECT_FLOAT_EQ(w.joint->GetMaxMotorTorque(), w.torque);
        EXPECT_EQ(w.joint->GetCollideConnected(), false);
    }

    // Shadows only on the bikes that have them, a little behind and above the wheel.
    EXPECT_EQ(m->hasWheelCovers(), c.shadows);
    if (c.shadows) {
        ASSERT_TRUE(m->rearWheelShadow && m->frontWheelShadow);
        rl::Vec2 ws = m->rearWheelSprite->getPosition(), sh = m->rearWheelShadow->getPosition();
        EXPECT_FLOAT_EQ(sh.x, ws.x - 5);
        EXPECT_FLOAT_EQ(sh.y, ws.y + 2);
    }

    ASSERT_NE(m->rearLight, nullptr);
    EXPECT_EQ(m->rearLight->getParent(), m);
    EXPECT_FALSE(m->rearLight->isVisible());
    EXPECT_EQ(m->rearLight->getPosition(), c.light);
}

TEST_P(BikeBuildTest, RiderBuildRestsAboveTheWheelsAndNothingCollidesWithinTheBike) {
    const BikeCase& c = GetParam();
    MotorCycle* m = build(c.bike);
    ASSERT_TRUE(built);

    // A rider part below the wheels would drag on the ground and hold the bike back.
    float wheelsLowest = std::min(lowestPoint(m->rearWheelBody), lowestPoint(m->frontWheelBody));
    for (Box2DSprite* part : riderParts()) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(Box2DSprite::fromBody(part->body), part);
        EXPECT_GT(lowestPoint(part->body), wheelsLowest) << part->getTexture()->name();
    }
    for (b2Body* b : bikeBodies()) {
        const b2Filter& f = b->GetFixtureList()->GetFilterData();
        EXPECT_EQ(f.groupIndex, -1);
        EXPECT_EQ(f.categoryBits, 0x0001);
        EXPECT_EQ(f.maskBits, 0xFFFF);
    }

    // Every joint starts at its built pose; the second build bends elbow and knee further and
    // holds the foot further back and lower on the bike.
    for (b2RevoluteJoint* j : m->revoslutionJoints) {
        ASSERT_NE(j, nullptr);
        EXPECT_TRUE(j->IsLimitEnabled());
        EXPECT_FALSE(j->IsMotorEnabled());
        EXPECT_FALSE(j->GetCollideConnected());
    }
    auto deg = [](float rad) { return std::round(rad * 57.29578f); };
    b2RevoluteJoint* elbow = m->revoslutionJoints[MotorCycle::kElbow];
    b2RevoluteJoint* knee = m->revoslutionJoints[MotorCycle::kKnee];
    EXPECT_EQ(deg(elbow->GetLowerLimit()), c.type3 ? -25 : -5);
    EXPECT_EQ(deg(elbow->GetUpperLimit()), c.type3 ? 75 : 60);
    EXPECT_EQ(deg(knee->GetLowerLimit()), c.type3 ? -20 : -50);
    EXPECT_EQ(deg(knee->GetUpperLimit()), c.type3 ? 50 : 10);
    rl::Size bikeSize = m->getContentSize();
    b2Vec2 foot = m->revoslutionJoints[MotorCycle::kFootGrip]->GetLocalAnchorB();
    EXPECT_FLOAT_EQ(foot.x, (c.type3 ? -0.05f : -0.1f) * bikeSize.width / 32);
    EXPECT_FLOAT_EQ(foot.y, (c.type3 ? -0.25f : -0.2f) * bikeSize.height / 32);
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kHandGrip]->GetBodyB(), m->body);
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kFootGrip]->GetBodyB(), m->body);
}

INSTANTIATE_TEST_SUITE_P(EveryBike, BikeBuildTest, ::testing::ValuesIn(kBikes),
                         [](const auto& info) { return "bike" + std::to_string(info.param.bike); });

TEST_F(BikeRig, RiderPoseDependsOnTheBikeAndPartsWeighByTheirPictures) {
    struct Pose {
        int bike;
        float bodyDeg, headDeg;
    };
    for (Pose p : {Pose{0, -45, -15}, Pose{4, -45, -15}, Pose{5, -5, 30}, Pose{11, -5, 30}}) {
        SCOPED_TRACE(p.bike);
        MotorCycle* m = build(p.bike);
        EXPECT_NEAR(m->riderBody->body->GetAngle() * 57.29578f, p.bodyDeg, 1e-3f);
        EXPECT_NEAR(m->riderHead->body->GetAngle() * 57.29578f, p.headDeg, 1e-3f);
        // A 20 x 24 point head at density 40 is a 0.625 m x 0.75 m box.
        rl::Size h = m->riderHead->getContentSize();
        EXPECT_NEAR(m->riderHead->body->GetMass(), 40.0f * h.width * h.height / 1024, 1e-3f);
    }
    // The gear level picks the rider pictures.
    EXPECT_EQ(build(0, 2)->riderHead->getTexture()->name(), "head3.png");
    EXPECT_EQ(build(0, 7)->riderHead->getTexture()->name(), "head.png");
}

TEST_F(BikeRig, ProfileOutOfRangeRidesBikeZeroAndAMissingPictureBuildsNothing) {
    MotorCycle* m = build(12, 0);
    ASSERT_TRUE(built);
    EXPECT_EQ(m->getBikeIndex(), 0);
    EXPECT_EQ(m->getTexture()->name(), "moto.png");

    // Without its picture (dropped from the cache, no asset folder) the bike is not built at all.
    auto& cache = rl::TextureCache::instance();
    cache.removeTexture(cache.addImage("moto10.png"));
    rl::FileUtils::setAssetRoot("/nonexistent");
    int before = world.GetBodyCount();
    statetest::LogRecorder log;
    GameState::sharedGameState()->activeBike = 9;
    auto* lone = new MotorCycle();
    bool ok = lone->initWithWorld(&world, {0, 0});
    lone->release();
    rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
    EXPECT_FALSE(ok);
    EXPECT_EQ(world.GetBodyCount(), before);
    EXPECT_TRUE(log.has("moto10.png"));
}
