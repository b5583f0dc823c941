#pragma once
// The bike and its rider: the chassis sprite (this object, tag 1) with its body, two motor-driven
// wheels on sprung wheel joints, the brake light, the wheel shadows of some bikes, and the rag-doll
// rider of six parts held on by a hand and a foot grip. Bike, wheels and rider share collision
// group -1, so they never touch each other, only the world around them.
//
// The race layer makes one per race (`new MotorCycle`, then initWithWorld), adds the sprites below
// to itself with their z-orders and tags, calls setMotorSpeed before each world step and
// updateStateWithDeltaTime after it, and asks Destroyed whether the ride is over.
//
// Sections: building · riding · wreck · members.
#include <box2d/box2d.h>

#include "base/Ref.h"
#include "bike/Box2DSprite.h"
#include "hud/littleExplosion.h"

class MotorCycle : public Box2DSprite {
public:
    static constexpr int kRiderJointCount = 7;
    // Indices into revoslutionJoints.
    enum RiderJoint { kNeck = 0, kShoulder, kElbow, kHip, kKnee, kHandGrip, kFootGrip };

    MotorCycle() = default;
    ~MotorCycle() override;

    // --- building
    // Builds bike and rider for the profile's active bike, wheel choice and rider gear, with the
    // chassis at `start` (world pixels). False, with nothing built, when the bike picture is
    // missing; false as well when a wheel or rider picture is missing (the bike is then incomplete).
    bool initWithWorld(b2World* world, rl::Vec2 start);
    void createBodyAtLocation(rl::Vec2 point);
    void createWheels();
    // A wheel body at `offset` (metres, chassis frame) linked with `sprite`.
    b2Body* createWheelWithSprite(Box2DSprite* sprite, b2Vec2 offset);
    void createWheelJoint();
    void createLights();
    void createRider();
    void createRiderType3();  // bikes 7 to 9: other elbow and knee limits, another foot grip
    void createRiderHead();
    void createRiderBody();
    void createRiderArmUp();
    void createRiderArmDown();
    void createRiderLegUp();
    void createRiderlegDown();

    // The bike this object was built as (0..11) and whether it carries wheel shadows (5, 6, 10, 11),
    // which the race adds under the wheels at z -12 with the wheels at z -8.
    int getBikeIndex() const { return bikeIndex; }
    bool hasWheelCovers() const { return rearWheelShadow != nullptr; }
    // Wheel centres in the chassis frame, metres.
    float getLeftWheelX() const;
    float getLeftWheelY() const;
    float getRightWheelX() const;
    float getRightWheelY() const;

    // The pictures a bike is built from (a ghost of another ride shows its own): out-of-range
    // indices give bike, wheel and gear 0. Rider parts 0 head, 1 body, 2 upper arm, 3 forearm,
    // 4 thigh, 5 shin.
    static const char* chassisPicture(int bike);
    static const char* wheelPicture(int wheel, bool front);
    static const char* riderPicture(int part, int gear);

    // --- riding
    // Chassis plus both wheels (not the rider).
    float fullMass() const;
    // Both wheel motors; negative speeds drive to the right. No effect after the wreck.
    void setMotorSpeed(float radiansPerSecond);
    float getMotorSpeed() const;  // the rear motor's, 0 after the wreck
    void stopMotor();             // zero velocity on every moving bike and rider body
    // Shows the brake light now and hides it 0.5 s after this call.
    void brakeWithLight();
    void rearLightTimeOut();
    void leaveLeg();
    void leaveArm();
    void catchLeg();
    void catchArm();
    bool isStunkShow() const;  // a grip is gone

    // --- wreck
    bool Destroyed() const { return rearWheelJoint == nullptr; }
    // The twist check: true (and messedUp set) when a rider joint is more than half a turn away
    // from its built pose.
    bool checkMessUp();
    // Once per frame after the world step: 1 = wrecked by falling below y 0, 2 = wrecked by a
    // twisted rider joint, 0 = nothing, or a wreck the contact handling asked for via messedUp.
    int updateStateWithDeltaTime(float dt);

    // --- members (the sprites are held here as well as by the race layer once it adds them)
    b2World* world = nullptr;
    rl::RefPtr<Box2DSprite> rearWheelSprite, frontWheelSprite;
    rl::Sprite* rearLight = nullptr;  // a child of the bike sprite
    b2Body* rearWheelBody = nullptr;
    b2Body* frontWheelBody = nullptr;
    b2WheelJoint* rearWheelJoint = nullptr;  // null once wrecked
    b2WheelJoint* frontWheelJoint = nullptr;
    rl::RefPtr<Box2DSprite> riderHead, riderBody, riderArmUp, riderArmDown, riderLegUp, riderLegDown;
    b2RevoluteJoint* revoslutionJoints[kRiderJointCount] = {};
    float suspensionFrequency = 0;                             // Hz
    float suspensionDamping = 0;                               // damping ratio
    bool messedUp = false;                                     // a wreck requested for this frame
    rl::RefPtr<rl::Sprite> rearWheelShadow, frontWheelShadow;  // null on bikes without
    rl::RefPtr<littleExplosion> explosion;

private:
    void wreck();
    // One rider part (0 head .. 5 shin): its sprite into `slot`, its body placed on the chassis.
    b2Body* createRiderPart(rl::RefPtr<Box2DSprite>& slot, int part);
    void createRiderJoints(bool type3);
    b2RevoluteJoint* createGrip(int index);
    b2RevoluteJoint* makeRiderJoint(int index, b2Body* a, b2Body* b, b2Vec2 initAnchor, b2Vec2 localA,
                                    b2Vec2 localB, float lowerDeg, float upperDeg);

    int bikeIndex = 0;
    int gearLevel = 0;
    bool riderType3 = false;
    bool builtComplete = true;
};
