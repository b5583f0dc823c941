// The code rider: reading the bike and the ground on screen, then fingers and tilt.
//
// Sections: what it sees · where it wants the chassis · steering · pedals · the frame's decision
#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "GroundProbe.h"
#include "bike/MotorCycle.h"
#include "director/Input.h"
#include "hud/mainSceneHud.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

namespace {
constexpr float kPi = 3.14159265f;
// A tilt sample of x g sets the chassis turning at about this many rad/s per g (the race's lean
// resets the chassis spin and kicks it with 4.5 × its inertia × −π x; the wheels and the rider
// take some of it).
constexpr float kTurnPerTilt = 4.5f * kPi;
constexpr float kMaxTilt = 1.0f;     // a phone tilted a quarter turn
constexpr int kPedalHoldFrames = 3;  // fingers are not faster than this
enum Finger { kThrottleFinger = 1, kBrakeFinger = 2, kClockwiseFinger = 3, kCounterFinger = 4 };

float wrapAngle(float a) { return std::remainder(a, 2 * kPi); }

bool touchesGround(const b2Body* wheel, b2Vec2* normal) {
    if (!wheel) return false;
    for (const b2ContactEdge* e = wheel->GetContactList(); e; e = e->next) {
        const b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        const b2Fixture* other = c->GetFixtureA()->GetBody() == wheel ? c->GetFixtureB() : c->GetFixtureA();
        if (other->IsSensor()) continue;
        if (normal) {
            b2WorldManifold m;
            c->GetWorldManifold(&m);
            const b2Vec2 towardWheel = wheel->GetPosition() - m.points[0];
            *normal = towardWheel;
            normal->Normalize();
        }
        return true;
    }
    return false;
}

float slopeOf(b2Vec2 a, b2Vec2 b) { return std::atan2(b.y - a.y, std::max(b.x - a.x, 1e-3f)); }
float slopeOfNormal(b2Vec2 n) { return std::atan2(-n.x, n.y); }
}  // namespace

const std::vector<RidingStyle>& RidingStyle::all() {
    static const std::vector<RidingStyle> styles = [] {
        RidingStyle steady;
        RidingStyle swift;
        swift.name = "swift";
        swift.cruiseSpeed = 30;
        swift.gapSpeed = 30;
        RidingStyle careful;
        careful.name = "careful";
        careful.cruiseSpeed = 7;
        careful.gapSpeed = 12;
        return std::vector<RidingStyle>{steady, swift, careful};
    }();
    return styles;
}

const RidingStyle* RidingStyle::named(const std::string& name) {
    for (const RidingStyle& s : all())
        if (s.name == name) return &s;
    return nullptr;
}

Autopilot::Autopilot(RaceFixture& fixture, const RidingStyle& style) : fixture_(fixture), style_(style) {}

// ---- where it wants the chassis

Autopilot::Aim Autopilot::aim(mainSceneLayer* race) {
    MotorCycle* m = race->moto.get();
    const b2Body* chassis = m->body;
    const b2Vec2 rear = m->rearWheelBody->GetPosition(), front = m->frontWheelBody->GetPosition();
    const float radius =
        m->rearWheelBody->GetFixtureList() ? m->rearWheelBody->GetFixtureList()->GetShape()->m_radius : 0.45f;
    const b2Vec2 v = chassis->GetLinearVelocity();
    const GroundProbe probe(race);
    Aim a;

    b2Vec2 nRear, nFront;
    const bool onRear = touchesGround(m->rearWheelBody, &nRear);
    const bool onFront = touchesGround(m->frontWheelBody, &nFront);
    a.grounded = onRear || onFront;

    // Holes: ground that is not there below the track ahead.
    const float lookFrom = front.x + 1.0f, lookTo = front.x + std::max(6.0f, v.x * 0.9f);
    const float floor = std::max(probe.bottom(), 0.0f) - 0.5f;
    for (float x = lookFrom; x <= lookTo && x <= probe.right(); x += 0.5f) {
        const b2Vec2 top(x, std::max(rear.y, front.y) + 3.0f);
        const GroundProbe::Hit h = probe.cast(top, b2Vec2(x, floor));
        if (!h.hit || h.point.y < 0.05f) {
            a.holeAhead = true;
            break;
        }
    }

    if (a.grounded) {
        // The ground under each wheel, then a little ahead of the front one.
        const GroundProbe::Hit gr = probe.below(rear + b2Vec2(0, 0.2f), radius + 1.5f);
        const GroundProbe::Hit gf = probe.below(front + b2Vec2(0, 0.2f), radius + 1.5f);
        float under;
        if (gr.hit && gf.hit)
            under = slopeOf(gr.point, gf.point);
        else if (onFront)
            under = slopeOfNormal(nFront);
        else
            under = slopeOfNormal(nRear);
        float ahead = under;
        const float dx = std::max(0.5f, std::fabs(v.x) * style_.preview);
        const b2Vec2 far(front.x + dx, front.y + 0.2f + dx * 0.8f);
        const GroundProbe::Hit ga = probe.below(far, radius + 1.5f + dx * 1.6f);
        if (ga.hit && gf.hit) ahead = slopeOf(gf.point, ga.point);
        a.slope = under;
        a.angle = 0.5f * (under + ahead) - style_.climbLean * std::max(0.0f, under);
        return a;
    }

    // In the air: follow the flight down to where the wheels meet ground on screen.
    const float g = -GameManager::getGravity();
    b2Vec2 p = 0.5f * (rear + front) - b2Vec2(0, radius);
    b2Vec2 vel = v;
    const float dt = 1.0f / 20;
    a.angle = style_.airNoseUp;
    for (int i = 0; i < 80; ++i) {
        const b2Vec2 next = p + dt * vel + b2Vec2(0, 0.5f * g * dt * dt);
        const GroundProbe::Hit h = probe.cast(p, next);
        if (h.hit) {
            a.slope = slopeOfNormal(h.normal);
            a.angle = std::clamp(a.slope, -1.2f, 1.2f) + style_.airNoseUp;
            break;
        }
        if (next.y < 0) break;
        p = next;
        vel.y += g * dt;
    }
    return a;
}

// ---- steering

void Autopilot::steerTilt(float turnRate) {
    // Positive tilt x leans clockwise; a turn rate is positive counter-clockwise.
    const float x = std::clamp(-turnRate / kTurnPerTilt, -kMaxTilt, kMaxTilt);
    fixture_.input().accelerometer(x, 0, -1);
}

void Autopilot::steerTouch(float turnRate, float currentRate) {
    // A held lean button sets one fixed turn rate; let go, the bike keeps its spin. Each frame
    // take whichever of the three gets nearest to the rate wanted.
    const float button = 0.5f * kPi * 4.5f;
    const float options[3] = {currentRate, button, -button};
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(options[i] - turnRate) < std::fabs(options[best] - turnRate)) best = i;
    mainSceneHud* hud = fixture_.race()->hud;
    rl::Vec2 at;
    if (hud && mainSceneHud::screenPointOf(hud->counterclockwiseButton, at))
        press(kCounterFinger, best == 1, at);
    if (hud && mainSceneHud::screenPointOf(hud->clockwiseButton, at)) press(kClockwiseFinger, best == 2, at);
}

void Autopilot::press(int finger, bool down, rl::Vec2 at) {
    if (touchDown_[finger] == down) return;
    touchDown_[finger] = down;
    if (down)
        fixture_.input().touchDown(finger, at);
    else
        fixture_.input().touchUp(finger, at);
}

// ---- pedals

void Autopilot::setPedals(bool throttle, bool brake) {
    if (throttle && brake) brake = false;
    if (throttle == throttle_ && brake == brake_) return;
    if (pedalHold_ > 0) return;
    pedalHold_ = kPedalHoldFrames;
    if (style_.touchSteering) {
        mainSceneHud* hud = fixture_.race()->hud;
        rl::Vec2 at;
        if (hud && mainSceneHud::screenPointOf(hud->accelerateButton, at))
            press(kThrottleFinger, throttle, at);
        if (hud && mainSceneHud::screenPointOf(hud->brakeButton, at)) press(kBrakeFinger, brake, at);
    } else {
        // Any finger lifting lets go of both halves, so lift first, then put down the one wanted.
        const rl::Size win = fixture_.winSize();
        if (touchDown_[kThrottleFinger])
            press(kThrottleFinger, false, {win.width * 0.75f, win.height * 0.5f});
        if (touchDown_[kBrakeFinger]) press(kBrakeFinger, false, {win.width * 0.25f, win.height * 0.5f});
        if (throttle) press(kThrottleFinger, true, {win.width * 0.75f, win.height * 0.5f});
        if (brake) press(kBrakeFinger, true, {win.width * 0.25f, win.height * 0.5f});
    }
    throttle_ = throttle;
    brake_ = brake;
}

void Autopilot::releaseAll() {
    for (int f = 1; f <= 4; ++f)
        if (touchDown_[f]) press(f, false, {0, 0});
    throttle_ = brake_ = false;
}

// ---- the frame's decision

void Autopilot::drive() {
    mainSceneLayer* race = fixture_.race();
    if (pedalHold_ > 0) --pedalHold_;
    if (!race || race->raceOver || !race->moto || race->moto->Destroyed() || !race->moto->body ||
        !race->moto->rearWheelBody || !race->moto->frontWheelBody) {
        releaseAll();
        return;
    }
    const b2Body* chassis = race->moto->body;
    const float theta = chassis->GetAngle();
    const b2Vec2 v = chassis->GetLinearVelocity();
    const Aim a = aim(race);
    airFrames_ = a.grounded ? 0 : airFrames_ + 1;

    const float err = wrapAngle(a.angle - theta);
    const float rate = std::clamp(style_.leanGain * err, -style_.maxTurnRate, style_.maxTurnRate);
    if (style_.touchSteering)
        steerTouch(rate, chassis->GetAngularVelocity());
    else
        steerTilt(rate);

    // Pedals: speed to the style's cruise (more with a hole ahead), off when the front climbs
    // too far or the bike is badly out of line.
    const float want = a.holeAhead ? style_.gapSpeed : style_.cruiseSpeed;
    bool throttle = v.x < want;
    bool brake = false;
    if (a.grounded && wrapAngle(theta - a.slope) > style_.wheelieLimit) throttle = false;
    if (std::fabs(err) > 1.2f) throttle = false;
    if (a.grounded && v.x > want + 4.0f && !a.holeAhead) brake = true;

    // Stuck against a rise: roll back a little, then go again with a kick.
    if (a.grounded && throttle_ && std::fabs(v.x) < 0.4f)
        ++slowFrames_;
    else
        slowFrames_ = 0;
    if (slowFrames_ > 60) {
        backOffFrames_ = 30;
        slowFrames_ = 0;
    }
    if (backOffFrames_ > 0) {
        --backOffFrames_;
        throttle = false;
        brake = backOffFrames_ > 15;
    }
    setPedals(throttle, brake);
}
