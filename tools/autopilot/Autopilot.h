#pragma once
// A rider made of code: each frame it looks at the bike and at the ground on screen, and answers
// with the inputs a player has — a finger on the throttle or brake half and the phone's tilt in
// tilt mode, the four control buttons in touch mode — queued on rl::InputQueue like a device's.
// It never touches bodies, forces or the world; everything it does a player could do.
//
// The plan, in short: throttle unless the bike goes fast enough or the front climbs too far; on
// the ground keep the chassis along the ground under and just ahead of the wheels (a little
// forward on climbs); in the air turn it to the slope where the flight is going to land.
#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

#include "RidingStyle.h"
#include "base/Geometry.h"
#include "director/Input.h"

class GroundProbe;
class MotorCycle;
class RaceFixture;
class mainSceneLayer;

class Autopilot {
public:
    Autopilot(RaceFixture& fixture, const RidingStyle& style);

    // Reads the race as it stands after the last frame and queues the inputs for the next one.
    void drive();
    // Lets go of everything it holds.
    void releaseAll();

    const RidingStyle& style() const { return style_; }
    // Sees every input event as it is queued (a test replays them without the autopilot).
    void setRecorder(std::function<void(const rl::InputEvent&)> recorder) { recorder_ = std::move(recorder); }
    // What it made of the last frame, for --verbose.
    std::string status() const;

private:
    struct Aim {
        float angle = 0;  // rad, wanted chassis angle
        bool grounded = false;
        float slope = 0;         // rad, the ground's slope under the bike
        bool holeAhead = false;  // the ground ends ahead ...
        float edgeX = 0;         // ... here
        bool farSeen = false;    // ... its far side is on screen ...
        float jumpSpeed = 0;     // ... and a jump over it needs this speed (m/s)
        bool jumpable = false;   // the plan: jump it ...
        float jumpWant = 0;      // ... at this speed (0: flat out)
        float edgeY = 0, lipSlope = 0;
        float dropCap = 0;       // m/s: the most a step down ahead may be taken at (0: no limit)
        bool wallAhead = false;  // a step up
        float wallX = 0, wallTop = 0;
        bool lifting = false;  // front up for a step
        float headroom = 99;   // m between the track just ahead and what hangs over it
        bool ducking = false;  // in the air, the head about to meet something
    };
    // The riding surface ahead, one sample every kStep metres.
    struct Profile {
        static constexpr int kMax = 112;
        static constexpr float kStep = 0.25f;
        float x0 = 0;
        int n = 0;
        float y[kMax] = {};
        bool found[kMax] = {};
        // The surface's height at x, false over a hole or off the samples.
        bool at(float x, float& y) const;
    };
    Profile readGround(const GroundProbe& probe, float fromX, float toX, float startY) const;
    Aim aim(mainSceneLayer* race);
    // The steps of aim(), in order: a hole ahead, a step up, how to take a seen jump, lips the
    // bike might fly off under something, room overhead, then the angle on the ground or in the air.
    static void findEdge(const Profile& ground, float frontX, Aim& a);
    static void findStep(const Profile& ground, b2Vec2 front, float radius, Aim& a);
    void planJump(const GroundProbe& probe, const Profile& ground, float fullSpeed, Aim& a) const;
    static void planLips(const GroundProbe& probe, const Profile& ground, float frontX, float speed, Aim& a);
    static void measureRoom(const GroundProbe& probe, const Profile& ground, float frontX, Aim& a);
    void aimOnGround(const MotorCycle* m, const Profile& ground, b2Vec2 contactNormal, b2Vec2 v,
                     Aim& a) const;
    void aimInAir(const MotorCycle* m, const GroundProbe& probe, b2Vec2 v, Aim& a) const;
    static float wheelRadius(const MotorCycle* m);
    static float carrierSpeed(const MotorCycle* m);
    static float topSpeed(const MotorCycle* m);
    static bool headClears(const GroundProbe& probe, const Profile& ground, b2Vec2 lip, float slope,
                           float speed);
    static float clearSpeed(const GroundProbe& probe, const Profile& ground, b2Vec2 lip, float slope,
                            float from, float least);
    void steerTilt(float turnRate);
    void steerTouch(float turnRate, float currentRate);
    void setPedals(bool throttle, bool brake);
    void press(int finger, bool down, rl::Vec2 at);
    void send(const rl::InputEvent& e);

    RaceFixture& fixture_;
    std::function<void(const rl::InputEvent&)> recorder_;
    Aim last_;
    RidingStyle style_;
    bool throttle_ = false, brake_ = false;
    bool touchDown_[5] = {};  // touch mode: accelerate, brake, clockwise, counterclockwise by finger
    int pedalHold_ = 0;       // frames left before the pedals may change again
    int slowFrames_ = 0;
    int tapFrames_ = 0;
    int waitFrames_ = 0;
    float waitingAt_ = 0;  // the lip of the hole it waits at, 0 when none
};
