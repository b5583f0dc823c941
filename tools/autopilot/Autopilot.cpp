// The code rider: reading the bike and the ground on screen, then fingers and tilt.
//
// Sections: riding styles · what it sees (the ground ahead, holes, steps, room overhead, flights) ·
// where it wants the chassis · steering · pedals · the frame's decision
#include "Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GroundProbe.h"
#include "bike/MotorCycle.h"
#include "director/Input.h"
#include "hud/mainSceneHud.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

namespace {
constexpr float kPi = 3.14159265f;
// A tilt sample of x g turns the bike at about 4.5 x rad/s in the air (the race resets the chassis
// spin and kicks it with 4.5 × its inertia × −π x; the heavy wheels and the rider take most of
// it). On the ground the same tilt works against the wheels and the bike's weight.
constexpr float kTurnPerTilt = 4.5f;
constexpr float kMaxTilt = 1.0f;     // a phone tilted a quarter turn
constexpr float kFullSpeed = 30.0f;  // m/s: more than any bike makes, so the throttle stays on
constexpr float kAccel = 2.0f;       // m/s²: what the throttle adds on flat ground, roughly
constexpr float kCoastDecel = 0.8f;  // m/s²: what coasting and the brake take off on flat ground

// Fingers
constexpr int kPedalHoldFrames = 5;  // fingers are not faster than this
constexpr int kStuckFrames = 40;     // at a standstill on the throttle this long: stuck ...
constexpr int kTapFrames = 120;      // ... then tap for two seconds,
constexpr int kTapPeriod = 6;        // pressing and lifting every tenth of a second

// Holes
constexpr float kLipMargin = 0.6f;     // m: where the front wheel waits before a lip
constexpr int kLongestWait = 15 * 60;  // frames at a lip before giving up on a carrier
constexpr int kLastTrySeconds = 8;     // race seconds left when waiting ends anyway

// Room overhead
constexpr float kHeadHeight = 2.9f;   // m from the track to the top of the rider's head, and a margin
constexpr float kRiderRoom = 3.0f;    // m above the track the rider's head needs, with a margin
constexpr float kCeilingLook = 6.0f;  // m ahead of the front wheel that overhead ground matters
constexpr float kDropLook = 8.0f;     // m ahead of the front wheel that a lip is planned for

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

Autopilot::Autopilot(RaceFixture& fixture, const RidingStyle& style) : fixture_(fixture), style_(style) {}

// ---- what it sees

Autopilot::Profile Autopilot::readGround(const GroundProbe& probe, float fromX, float toX,
                                         float startY) const {
    // The riding surface sampled ahead, each sample the surface nearest the one before it, so a
    // ledge overhead or a pit's floor far below does not pass for the track.
    Profile p;
    p.x0 = fromX;
    p.n = probe.surfaceRun(fromX, toX, Profile::kStep, startY, p.y, p.found, Profile::kMax);
    return p;
}

bool Autopilot::Profile::at(float x, float& y) const {
    const float f = (x - x0) / kStep;
    int i = static_cast<int>(std::floor(f));
    if (i < 0 || i + 1 >= n) return false;
    if (!found[i] || !found[i + 1]) return false;
    const float t = f - static_cast<float>(i);
    y = this->y[i] + (this->y[i + 1] - this->y[i]) * t;
    return true;
}

void Autopilot::findEdge(const Profile& ground, float frontX, Aim& a) {
    // The first place ahead where the ground stops for longer than a wheel can roll over.
    const int bridged = 2;  // samples of no ground a wheel rolls across
    for (int i = 0; i + 1 < ground.n; ++i) {
        const float x = ground.x0 + i * Profile::kStep;
        if (x < frontX - 0.5f || !ground.found[i] || ground.found[i + 1]) continue;
        int j = i + 1;
        while (j < ground.n && !ground.found[j]) ++j;
        if (j - i - 1 < bridged && j < ground.n) continue;
        a.holeAhead = true;
        a.edgeX = x;
        // The lip's slope over its last metre: a kicker throws the bike up.
        const int back = std::max(0, i - 4);
        const float lip =
            ground.found[back] ? std::atan2(ground.y[i] - ground.y[back], (i - back) * Profile::kStep) : 0;
        if (j >= ground.n) return;  // the far side is out of sight
        // The speed a throw from the lip needs to carry past the far side's edge by a metre.
        const float g = GameManager::getGravity();
        const float range = (j - i) * Profile::kStep + 1.0f;
        const float drop = ground.y[i] - ground.y[j] + 0.2f;
        const float c = std::cos(lip);
        const float reach = range * std::tan(lip) + drop;
        a.farSeen = true;
        a.edgeY = ground.y[i];
        a.lipSlope = lip;
        a.jumpSpeed = reach > 0.05f ? std::sqrt(g * range * range / (2 * c * c * reach)) : 1e9f;
        return;
    }
}

bool Autopilot::headClears(const GroundProbe& probe, const Profile& ground, b2Vec2 lip, float slope,
                           float speed) {
    // The head's flight from a lip (it rides a metre behind the front wheel, above the track),
    // until the wheels would have come down again.
    const float g = -GameManager::getGravity();
    b2Vec2 p(lip.x - 1.0f, lip.y + kHeadHeight);
    // The suspension throws the bike up a little as it leaves the lip.
    b2Vec2 v(speed * std::cos(slope), speed * std::sin(slope) + 0.8f);
    const float dt = 1.0f / 20;
    for (int i = 0; i < 60; ++i) {
        const b2Vec2 next = p + dt * v + b2Vec2(0, 0.5f * g * dt * dt);
        if (probe.cast(p, next).hit) return false;
        const float wheelY = next.y - kHeadHeight;
        float floor = 0;
        if (next.x > lip.x + 1.0f && ground.at(next.x + 1.0f, floor) && wheelY <= floor) break;  // down again
        if (wheelY < lip.y - 4.0f) break;  // well down: landed, or gone
        p = next;
        v.y += g * dt;
    }
    return true;
}

float Autopilot::clearSpeed(const GroundProbe& probe, const Profile& ground, b2Vec2 lip, float slope,
                            float from, float least) {
    // The fastest speed, from `from` down to `least`, at which the head clears; least if none.
    float speed = from;
    while (speed > least && !headClears(probe, ground, lip, slope, speed)) speed -= 0.5f;
    return std::max(speed, least);
}

float Autopilot::wheelRadius(const MotorCycle* m) {
    const b2Fixture* f = m->rearWheelBody->GetFixtureList();
    return f ? f->GetShape()->m_radius : 0.45f;
}

float Autopilot::topSpeed(const MotorCycle* m) {
    return GameManager::getMotoParam().maxTurns * 2 * kPi * wheelRadius(m) * 0.9f;
}

float Autopilot::carrierSpeed(const MotorCycle* m) {
    // The x speed of whatever the wheels stand on: a moving board carries the bike.
    float sum = 0;
    int n = 0;
    for (const b2Body* wheel : {m->rearWheelBody, m->frontWheelBody}) {
        for (const b2ContactEdge* e = wheel->GetContactList(); e; e = e->next) {
            if (!e->contact->IsTouching() || e->contact->GetFixtureA()->IsSensor() ||
                e->contact->GetFixtureB()->IsSensor())
                continue;
            sum += e->other->GetLinearVelocityFromWorldPoint(wheel->GetPosition()).x;
            ++n;
        }
    }
    return n ? sum / n : 0.0f;
}

// ---- where it wants the chassis

Autopilot::Aim Autopilot::aim(mainSceneLayer* race) {
    MotorCycle* m = race->moto.get();
    const b2Body* chassis = m->body;
    const b2Vec2 rear = m->rearWheelBody->GetPosition(), front = m->frontWheelBody->GetPosition();
    const float radius = wheelRadius(m);
    const b2Vec2 v = chassis->GetLinearVelocity();
    const GroundProbe probe(race);
    Aim a;

    b2Vec2 nRear(0, 1), nFront(0, 1);
    const bool onRear = touchesGround(m->rearWheelBody, &nRear);
    const bool onFront = touchesGround(m->frontWheelBody, &nFront);
    a.grounded = onRear || onFront;

    // The track from under the rear wheel to the right edge of the screen.
    const Profile ground = readGround(probe, rear.x - Profile::kStep, probe.right(), rear.y - radius);
    findEdge(ground, front.x, a);
    findStep(ground, front, radius, a);
    if (a.holeAhead && a.farSeen && a.jumpSpeed < kFullSpeed) planJump(probe, ground, topSpeed(m), a);
    if (a.grounded && !a.holeAhead) planLips(probe, ground, front.x, v.x, a);
    measureRoom(probe, ground, front.x, a);
    if (a.grounded)
        aimOnGround(m, ground, onFront ? nFront : nRear, v, a);
    else
        aimInAir(m, probe, v, a);
    return a;
}

void Autopilot::findStep(const Profile& ground, b2Vec2 front, float radius, Aim& a) {
    // A step up ahead: a steep rise of at least a third of a metre above the ground the bike is
    // on (the far wall of a pit only leads back up to it).
    float riding = front.y - radius;
    ground.at(front.x, riding);
    for (int i = 0; i + 1 < ground.n && !a.wallAhead; ++i) {
        const float x = ground.x0 + i * Profile::kStep;
        if (x < front.x - radius || !ground.found[i] || !ground.found[i + 1]) continue;
        if (ground.y[i + 1] - ground.y[i] < 1.2f * Profile::kStep) continue;  // steeper than 50°
        int j = i + 1;
        while (j + 1 < ground.n && ground.found[j + 1] &&
               ground.y[j + 1] - ground.y[j] > 0.8f * Profile::kStep)
            ++j;
        const float rise = ground.y[j] - ground.y[i];
        if (rise < 0.3f || ground.y[j] - riding < 0.3f) continue;
        a.wallAhead = true;
        a.wallX = x;
        a.wallTop = ground.y[j];
    }
}

void Autopilot::planJump(const GroundProbe& probe, const Profile& ground, float fullSpeed, Aim& a) const {
    // A seen jump: the speed it needs and a margin, less when the rider's head would meet
    // something hanging over the flight at that speed.
    // Flat out (the swift style) means as fast as the bike goes, unless that hits the head too.
    const float least = a.jumpSpeed * 1.05f + 0.5f;
    const float planned =
        style_.jumpMargin > 0 ? std::max(4.0f, a.jumpSpeed * style_.jumpMargin + 1.0f) : fullSpeed + 1.0f;
    const b2Vec2 lip(a.edgeX, a.edgeY);
    if (style_.jumpMargin <= 0 && headClears(probe, ground, lip, a.lipSlope, planned)) return;  // flat out
    a.jumpWant = clearSpeed(probe, ground, lip, a.lipSlope, planned, least);
}

void Autopilot::planLips(const GroundProbe& probe, const Profile& ground, float frontX, float speed, Aim& a) {
    // Where the bike may leave the ground ahead — a step down, or a crest it takes fast — with
    // something hanging over where it would come down: slow enough to stay under it.
    int lips = 0;
    for (int i = 4; i + 4 < ground.n && lips < 3; ++i) {
        const float x = ground.x0 + i * Profile::kStep;
        if (x < frontX - 0.25f || !ground.found[i] || !ground.found[i + 1]) continue;
        if (x > frontX + kDropLook) break;
        const bool known = ground.found[i - 4] && ground.found[i + 4];
        const float before = known ? std::atan2(ground.y[i] - ground.y[i - 4], 4 * Profile::kStep) : 0;
        const float after = known ? std::atan2(ground.y[i + 4] - ground.y[i], 4 * Profile::kStep) : 0;
        const bool step = ground.y[i] - ground.y[i + 1] >= 1.2f * Profile::kStep;
        const bool crest = known && before - after > 0.35f;
        if (!step && !crest) continue;
        ++lips;
        const b2Vec2 lip(x, ground.y[i]);
        const float now = std::max(2.0f, speed + 1.0f);
        if (!headClears(probe, ground, lip, before, now)) {
            const float cap = clearSpeed(probe, ground, lip, before, now, 1.5f);
            a.dropCap = a.dropCap > 0 ? std::min(a.dropCap, cap) : cap;
        }
        i += 4;  // one lip at a time
    }
}

void Autopilot::measureRoom(const GroundProbe& probe, const Profile& ground, float frontX, Aim& a) {
    // Ground overhead: the least room between the track and whatever hangs over it, just ahead.
    for (int i = 0; i < ground.n; i += 2) {
        const float x = ground.x0 + i * Profile::kStep;
        if (x > frontX + kCeilingLook) break;
        if (!ground.found[i]) continue;
        const GroundProbe::Hit roof =
            probe.cast(b2Vec2(x, ground.y[i] + 0.3f), b2Vec2(x, ground.y[i] + kRiderRoom));
        if (roof.hit) a.headroom = std::min(a.headroom, roof.point.y - ground.y[i]);
    }
}

void Autopilot::aimOnGround(const MotorCycle* m, const Profile& ground, b2Vec2 contactNormal, b2Vec2 v,
                            Aim& a) const {
    // Along the ground under the wheels and just ahead of them (a little forward on climbs).
    const b2Vec2 rear = m->rearWheelBody->GetPosition(), front = m->frontWheelBody->GetPosition();
    const float radius = wheelRadius(m);
    const float wheelbase = std::max(0.5f, b2Distance(rear, front));
    float yr = 0, yf = 0, under;
    if (ground.at(rear.x, yr) && ground.at(front.x, yf))
        under = slopeOf(b2Vec2(rear.x, yr), b2Vec2(front.x, yf));
    else
        under = slopeOfNormal(contactNormal);
    float ahead = under, ya = 0;
    const float dx = std::max(0.5f, std::fabs(v.x) * style_.preview);
    if (ground.at(front.x, yf) && ground.at(front.x + dx, ya))
        ahead = slopeOf(b2Vec2(front.x, yf), b2Vec2(front.x + dx, ya));
    a.slope = under;
    a.angle = 0.5f * (under + ahead) - style_.climbLean * std::max(0.0f, under);

    // Under something low the rider keeps his head down.
    if (a.headroom < kRiderRoom) a.angle -= 0.1f;
    // Up a step: lift the front over its edge, then ride the rear up after it.
    if (a.wallAhead && a.headroom >= kRiderRoom) {
        const float d = a.wallX - front.x;
        const float liftAt = 0.4f + 0.25f * std::max(0.0f, v.x);
        const float need = a.wallTop - (front.y - radius);
        if (d < liftAt && need > 0.05f) {
            const float lift = std::asin(std::clamp((need + 0.25f) / wheelbase, 0.0f, 0.85f));
            a.angle = std::max(a.angle, under + lift);
            a.lifting = true;
        }
    }
}

void Autopilot::aimInAir(const MotorCycle* m, const GroundProbe& probe, b2Vec2 v, Aim& a) const {
    // Follow the flight down to where the wheels meet ground on screen, and turn the bike to the
    // slope there.
    const b2Vec2 rear = m->rearWheelBody->GetPosition(), front = m->frontWheelBody->GetPosition();
    const float radius = wheelRadius(m);
    const float g = -GameManager::getGravity();
    b2Vec2 p = 0.5f * (rear + front) - b2Vec2(0, radius);
    b2Vec2 vel = v;
    const float dt = 1.0f / 20;
    a.angle = style_.airNoseUp;
    int landingSteps = 80;
    for (int i = 0; i < 80; ++i) {
        const b2Vec2 next = p + dt * vel + b2Vec2(0, 0.5f * g * dt * dt);
        const GroundProbe::Hit h = probe.cast(p, next);
        if (h.hit) {
            landingSteps = i;
            a.slope = slopeOfNormal(h.normal);
            if (std::fabs(a.slope) > 0.8f) {
                // The face of a step or the far side of a hole: the wheels want the top beyond it.
                const GroundProbe::Hit top =
                    probe.surfaceNear(h.point.x + 0.3f, h.point.y + 0.5f, 1.0f, 2.0f);
                a.slope = top.hit ? slopeOfNormal(top.normal) : 0.0f;
                if (std::fabs(a.slope) > 0.8f) a.slope = 0;
            }
            a.angle = a.slope + style_.airNoseUp;
            break;
        }
        if (next.y < 0) break;
        p = next;
        vel.y += g * dt;
    }
    // The head on the same flight: about to meet something before the wheels land, duck
    // (the nose goes down, the rider leans forward with it).
    if (m->riderHead && m->riderHead->body) {
        b2Vec2 hp = m->riderHead->body->GetPosition() + b2Vec2(0, 0.3f);
        b2Vec2 hv = v;
        for (int i = 0; i < landingSteps; ++i) {
            const b2Vec2 next = hp + dt * hv + b2Vec2(0, 0.5f * g * dt * dt);
            if (probe.cast(hp, next).hit) {
                a.ducking = true;
                a.angle = std::min(a.angle, a.slope) - 0.35f;
                break;
            }
            hp = next;
            hv.y += g * dt;
        }
    }
}

// ---- steering

void Autopilot::steerTilt(float turnRate) {
    // Positive tilt x leans clockwise; a turn rate is positive counter-clockwise.
    const float x = std::clamp(-turnRate / kTurnPerTilt, -kMaxTilt, kMaxTilt);
    rl::InputEvent e;
    e.kind = rl::InputEvent::Kind::Accelerometer;
    e.ax = x;
    e.az = -1;  // lying face up, tilted sideways
    send(e);
}

void Autopilot::steerTouch(float turnRate, float currentRate) {
    // A held lean button sets one fixed turn rate; let go, the bike keeps its spin. Each frame
    // take whichever of the three gets nearest to the rate wanted.
    const float button = 0.5f * kTurnPerTilt;  // a button leans as much as a tilt of half a g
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

void Autopilot::send(const rl::InputEvent& e) {
    fixture_.input().push(e);
    if (recorder_) recorder_(e);
}

void Autopilot::press(int finger, bool down, rl::Vec2 at) {
    if (touchDown_[finger] == down) return;
    touchDown_[finger] = down;
    if (down)
        send({rl::InputEvent::Kind::TouchDown, finger, at});
    else
        send({rl::InputEvent::Kind::TouchUp, finger, at});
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

std::string Autopilot::status() const {
    char text[160];
    std::snprintf(
        text, sizeof text, "aim %5.2f slope %5.2f edge %6.1f need %4.1f want %4.1f room %4.1f %s%s%s%s%s",
        last_.angle, last_.slope, last_.holeAhead ? last_.edgeX * 32 : 0.0f,
        last_.farSeen ? last_.jumpSpeed : 0.0f, last_.jumpWant, last_.headroom,
        last_.grounded ? "ground" : "air", last_.holeAhead ? (last_.jumpable ? " jump" : " wait") : "",
        last_.wallAhead ? " wall" : "", last_.lifting ? " lift" : "", last_.ducking ? " duck" : "");
    return text;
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
    last_ = a;

    const float err = wrapAngle(a.angle - theta);
    const float rate = std::clamp(style_.leanGain * err, -style_.maxTurnRate, style_.maxTurnRate);
    if (style_.touchSteering)
        steerTouch(rate, chassis->GetAngularVelocity());
    else
        steerTilt(rate);

    // A hole ahead: jump it when the bike can reach the speed the jump needs by the lip (or, with
    // the far side out of sight, when the style trusts the level to mean a jump); otherwise roll
    // up to the lip no faster than the bike can stop, and wait there until something to ride on
    // fills the way (a ferry board).
    const MotorCycle* m = race->moto.get();
    const float toLip = a.holeAhead ? a.edgeX - m->frontWheelBody->GetPosition().x - kLipMargin : 0;
    bool jump = false, wait = false;
    if (a.holeAhead) {
        const float reachable =
            std::min(topSpeed(m), std::sqrt(v.x * v.x + 2 * kAccel * std::max(0.0f, toLip)));
        const bool canStop = v.x * v.x <= 2 * kCoastDecel * std::max(0.0f, toLip) + 2.0f;
        // Once waiting at a lip, stay with it: the crawl up to it may overshoot a little.
        const bool stillWaiting = waitingAt_ > 0 && std::fabs(a.edgeX - waitingAt_) < 0.5f;
        const bool stop = canStop || stillWaiting;
        if (a.farSeen)
            jump = reachable >= a.jumpSpeed || !stop;
        else
            jump = !style_.waitAtBlindHoles || !stop;
        // Nothing came to carry the bike across in two trips of a ferry, or the clock runs
        // out: a try at the jump beats the time-out.
        if (!jump && stillWaiting && (waitFrames_ > kLongestWait || race->timeLeft < kLastTrySeconds))
            jump = true;
        wait = !jump;
    }
    waitFrames_ = wait && waitingAt_ > 0 && std::fabs(a.edgeX - waitingAt_) < 0.5f ? waitFrames_ + 1 : 0;
    waitingAt_ = wait ? a.edgeX : 0;
    last_.jumpable = jump;

    // Pedals: speed to the style's cruise, or to what a jump needs (all there is for a blind one),
    // off when the front climbs too far or the bike is badly out of line.
    float want = style_.cruiseSpeed;
    if (jump) {
        want = kFullSpeed;
        if (a.jumpWant > 0) want = a.jumpWant;
    }
    bool throttle = v.x < want;
    bool brake = false;
    if (a.grounded && !a.lifting && wrapAngle(theta - a.slope) > style_.wheelieLimit) throttle = false;
    if (std::fabs(err) > 1.2f) throttle = false;
    if (a.grounded && v.x > want + 4.0f && !jump) brake = true;
    if (a.dropCap > 0) {
        want = std::min(want, a.dropCap);
        throttle = v.x < want;
        if (v.x > a.dropCap + 0.5f && (m->getMotorSpeed() < -0.01f || std::fabs(v.x) >= 2.5f)) brake = true;
    }
    // In the air the wheels' motor turns the bike: speeding them up lifts the nose, letting
    // them slow lowers it.
    if (!a.grounded && err < -0.15f) throttle = false;
    if (wait && a.grounded) {
        const float allowed = std::sqrt(kCoastDecel * std::max(0.0f, toLip));  // half the braking, to be sure
        const float vRel = v.x - carrierSpeed(m);
        // Slow, every press of the throttle kicks the bike on: press seldom.
        throttle = vRel < allowed - (std::fabs(v.x) < 2.5f ? 1.2f : 0.4f) && toLip > 0.1f;
        // The brake holds the wheels once the motor has come to rest; pressed while the motor
        // rests and the bike stands, it kicks the bike backwards, so it goes on only while the
        // wheels still turn (or at speed) and then stays on.
        const bool turning = m->getMotorSpeed() < -0.01f || std::fabs(v.x) >= 2.5f;
        brake = (brake_ && vRel > allowed - 0.5f) || (turning && vRel > allowed + 0.3f);
        slowFrames_ = 0;
    }

    // Stuck against a rise: tap the throttle, as a player would; each fresh press at a crawl
    // kicks the bike on.
    if (a.grounded && throttle && !wait && std::fabs(v.x) < 0.4f)
        ++slowFrames_;
    else if (std::fabs(v.x) > 1.5f)
        slowFrames_ = 0;
    if (slowFrames_ > kStuckFrames) {
        tapFrames_ = kTapFrames;
        slowFrames_ = 0;
    }
    if (tapFrames_ > 0) {
        --tapFrames_;
        throttle = (tapFrames_ / kTapPeriod) % 2 == 0;
        brake = false;
    }
    setPedals(throttle, brake);
}
