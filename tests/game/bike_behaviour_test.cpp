// What the bike does while riding: the wreck and its three results, the explosion and its sound
// once, the twist check, the brake light's timing, and rides on a flat ground at full throttle.
#include <cmath>

#include "audio/Audio.h"
#include "bike_rig.h"
#include "scene/Scene.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Turns one body about its own centre by `degrees` (counter-clockwise), as a crash could.
void turn(b2Body* b, float degrees) {
    b->SetTransform(b->GetPosition(), b->GetAngle() + degrees * kDegToRad);
}

bool touchesGround(const b2Body* part, const b2Body* ground, const b2World& world) {
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        const b2Body* a = c->GetFixtureA()->GetBody();
        const b2Body* b = c->GetFixtureB()->GetBody();
        if ((a == part && b == ground) || (a == ground && b == part)) return true;
    }
    return false;
}

}  // namespace

TEST_F(BikeRig, FallingBelowTheZeroLineWrecksOnceWithOneExplosionAndSound) {
    MotorCycle* m = build(0, 0, {200, 40});
    auto& audio = rl::Audio::instance();
    int effectsBefore = audio.effectsPlayed();
    int result = 0, frames = 0;
    while (result == 0 && frames < 600) {
        result = frame(-10);
        ++frames;
        // Nothing happens while the bike sprite is at or above the zero line.
        if (result == 0) {
            EXPECT_GE(m->getPosition().y, 0);
        }
    }
    EXPECT_EQ(result, 1);
    EXPECT_LT(m->getPosition().y, 0);
    EXPECT_TRUE(m->Destroyed());
    EXPECT_EQ(m->frontWheelJoint, nullptr);
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kHandGrip], nullptr);
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kFootGrip], nullptr);
    for (int j = MotorCycle::kNeck; j <= MotorCycle::kKnee; ++j) EXPECT_NE(m->revoslutionJoints[j], nullptr);
    EXPECT_EQ(audio.effectsPlayed(), effectsBefore + 1);
    EXPECT_EQ(audio.lastEffect(), "expose.mp3");

    // The burst sits at the centre of the bike picture, on the bike.
    ASSERT_TRUE(m->explosion);
    EXPECT_EQ(m->explosion->getParent(), m);
    EXPECT_EQ(m->explosion->getTotalParticles(), 50);
    EXPECT_EQ(m->explosion->getPosition(),
              (rl::Vec2{m->getContentSize().width / 2, m->getContentSize().height / 2}));

    // Wrecked is final: no second wreck, explosion or sound, and the motor does nothing.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(frame(-10), 0);
    EXPECT_EQ(audio.effectsPlayed(), effectsBefore + 1);
    EXPECT_EQ(m->getMotorSpeed(), 0);
    int burstChildren = 0;
    for (rl::Node* n : m->getChildren()) burstChildren += dynamic_cast<littleExplosion*>(n) != nullptr;
    EXPECT_EQ(burstChildren, 1);
    EXPECT_EQ(world.GetJointCount(), 5);  // only the rider's own joints are left
}

TEST_F(BikeRig, TwistPastHalfATurnWrecksWithTwoAndLogsTheJoint) {
    struct Twist {
        int joint;  // the part turned is the joint's second body, so the joint angle grows by `degrees`
        float degrees;
        int expected;
    };
    const Twist cases[] = {
        {MotorCycle::kNeck, 179.5f, 0}, {MotorCycle::kNeck, 180.5f, 2}, {MotorCycle::kNeck, -181, 2},
        {MotorCycle::kKnee, 200, 2},    {MotorCycle::kElbow, 170, 0},
    };
    for (const Twist& t : cases) {
        SCOPED_TRACE(testing::Message() << "joint " << t.joint << " by " << t.degrees);
        MotorCycle* m = build(0);
        statetest::LogRecorder log;
        b2RevoluteJoint* j = m->revoslutionJoints[t.joint];
        turn(j->GetBodyB(), t.degrees);
        EXPECT_EQ(m->updateStateWithDeltaTime(kStep), t.expected);
        EXPECT_EQ(m->Destroyed(), t.expected != 0);
        EXPECT_FALSE(m->messedUp);
        std::string line = "revoslutionJoints[" + std::to_string(t.joint) + "] angle:";
        EXPECT_EQ(log.has(line), t.expected != 0);
        // After a wreck the check never runs again.
        if (t.expected) {
            turn(m->riderHead->body, 90);
            EXPECT_FALSE(m->checkMessUp());
            EXPECT_EQ(m->updateStateWithDeltaTime(kStep), 0);
        }
    }
}

TEST_F(BikeRig, WreckAskedForByTheContactHandlingReturnsZero) {
    MotorCycle* m = build(3);
    auto& audio = rl::Audio::instance();
    int effectsBefore = audio.effectsPlayed();
    m->messedUp = true;
    // While a wreck is pending the twist check does not fire, even on a twisted rider.
    turn(m->riderHead->body, -200);
    EXPECT_FALSE(m->checkMessUp());
    EXPECT_EQ(m->updateStateWithDeltaTime(kStep), 0);
    EXPECT_TRUE(m->Destroyed());
    EXPECT_FALSE(m->messedUp);
    EXPECT_EQ(audio.effectsPlayed(), effectsBefore + 1);
    EXPECT_TRUE(m->isStunkShow());
    // A fallen rider is not put back on a wrecked bike.
    m->catchArm();
    m->catchLeg();
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kHandGrip], nullptr);
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kFootGrip], nullptr);
}

TEST_F(BikeRig, GripsLetGoAndCatchAgainOnlyOnARidingBike) {
    MotorCycle* m = build(7);
    EXPECT_FALSE(m->isStunkShow());
    b2Vec2 foot = m->revoslutionJoints[MotorCycle::kFootGrip]->GetLocalAnchorB();
    m->leaveLeg();
    m->leaveArm();
    EXPECT_TRUE(m->isStunkShow());
    m->messedUp = true;
    m->catchLeg();
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kFootGrip], nullptr);
    m->messedUp = false;
    m->catchLeg();
    m->catchArm();
    EXPECT_FALSE(m->isStunkShow());
    // The same grip as built, on the second build's foot point.
    EXPECT_EQ(m->revoslutionJoints[MotorCycle::kFootGrip]->GetLocalAnchorB(), foot);
}

TEST_F(BikeRig, BrakeLightGoesOutHalfASecondAfterTheFirstPressWhateverFollows) {
    MotorCycle* m = build(0);
    rl::Scene* scene = rl::Scene::create();
    scene->addChild(m);
    rl::Director::shared()->runWithScene(scene);
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
    };
    frames(1);

    m->brakeWithLight();  // 0 s
    EXPECT_TRUE(m->rearLight->isVisible());
    frames(18);
    m->brakeWithLight();  // 0.3 s
    frames(11);           // 0.483 s
    EXPECT_TRUE(m->rearLight->isVisible());
    frames(2);  // 0.517 s: the first press's timer
    EXPECT_FALSE(m->rearLight->isVisible());
    frames(30);  // past 0.8 s: the second timer hides it again, nothing more
    EXPECT_FALSE(m->rearLight->isVisible());

    // A press after it went out lights it again for its own half second.
    m->brakeWithLight();
    frames(29);
    EXPECT_TRUE(m->rearLight->isVisible());
    frames(2);
    EXPECT_FALSE(m->rearLight->isVisible());
}

TEST_F(BikeRig, StopMotorHaltsMovingPartsWithoutWakingSleepers) {
    MotorCycle* m = build(0);
    for (b2Body* b : bikeBodies()) b->SetLinearVelocity({3, 1});
    m->riderHead->body->SetAwake(false);
    m->stopMotor();
    for (b2Body* b : bikeBodies()) EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_FALSE(m->riderHead->body->IsAwake());
    m->setMotorSpeed(-12);
    EXPECT_FLOAT_EQ(m->getMotorSpeed(), -12);
    EXPECT_FLOAT_EQ(m->frontWheelJoint->GetMotorSpeed(), -12);
}

// Bike, wheels and rider share group -1: dropped on the ground, no two of their bodies ever
// touch, while the wheels do touch the ground.
TEST_F(BikeRig, BikeAndRiderNeverCollideWithEachOther) {
    b2Body* ground = addGround(2);
    MotorCycle* m = build(6, 0, {100, 124});
    std::vector<b2Body*> parts = bikeBodies();
    auto isPart = [&](const b2Body* b) { return std::find(parts.begin(), parts.end(), b) != parts.end(); };
    int innerContacts = 0;
    for (int i = 0; i < 120; ++i) {
        frame(0);
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            innerContacts += isPart(c->GetFixtureA()->GetBody()) && isPart(c->GetFixtureB()->GetBody());
    }
    EXPECT_EQ(innerContacts, 0);
    EXPECT_TRUE(touchesGround(m->rearWheelBody, ground, world));
    EXPECT_TRUE(touchesGround(m->frontWheelBody, ground, world));
}

// Full throttle on flat ground: the bike drives to the right, upright, and the rider stays on
// with head and body off the ground (a touch of either would be a rider hit in a race).
class BikeRideTest : public BikeRig, public ::testing::WithParamInterface<int> {};

TEST_P(BikeRideTest, FullThrottleOnFlatGroundMovesRightAndKeepsTheRider) {
    b2Body* ground = addGround(2);
    MotorCycle* m = build(GetParam(), 0, {48, 124});
    const float speed = -GameManager::getMotoParam().maxTurns * 2 * 3.14159265f;
    float startX = m->body->GetPosition().x;
    int riderHits = 0, results = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        results += frame(speed) != 0;
        riderHits += touchesGround(m->riderHead->body, ground, world);
        riderHits += touchesGround(m->riderBody->body, ground, world);
    }
    float travelled = m->body->GetPosition().x - startX;
    EXPECT_GT(travelled, 40.0f);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(riderHits, 0);
    EXPECT_FALSE(m->Destroyed());
    EXPECT_FALSE(m->isStunkShow());
    EXPECT_LT(std::fabs(m->body->GetAngle()), 0.5f);
    // The rider is still up on the bike: head above the chassis.
    EXPECT_GT(m->riderHead->body->GetPosition().y, m->body->GetPosition().y);
    RecordProperty("metres", std::to_string(travelled));
}

INSTANTIATE_TEST_SUITE_P(EveryBike, BikeRideTest, ::testing::Range(0, 12),
                         [](const auto& info) { return "bike" + std::to_string(info.param); });
