// The keyboard rider: what it saw, what it makes of it, and its fingers on the keys.
//
// Sections: fingers · the decision · the frame
#include "HumanRider.h"

#include <algorithm>
#include <cmath>

#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kFramesPerSecond = 60.0f;
constexpr int kLongestLean = 24;      // frames: past this a person looks again before holding on
constexpr float kHoleRun = 2;         // unseen samples in a row that make a hole
constexpr float kGapLook = 12.0f;     // m ahead of the front wheel a gap is looked for
constexpr float kRavineDepth = 1.5f;  // m the ground falls in a ravine before its far bank

float wrap(float a) { return std::remainder(a, 2 * kPi); }
}  // namespace

HumanRider::HumanRider(RaceFixture& fixture, unsigned seed, const Habits& habits)
    : habits_(habits), mapper_(fixture.input()), random_(seed), fixture_(fixture) {}

HumanRider::~HumanRider() {
    for (Key& k : keys_)
        if (k.down) mapper_.key(k.name, false);
}

// ---- fingers

void HumanRider::lean(int f, KeyIndex key, float error) {
    const KeyIndex other = key == kBack ? kForward : kBack;
    keys_[other].want = false;
    // As long as it takes the turn it has seen a key make to take the error away; the finger lets
    // go when it means to, give or take the same jitter as any decision.
    std::uniform_int_distribution<int> jitter(-habits_.jitter, habits_.jitter);
    const int meant = static_cast<int>(std::lround(std::fabs(error) / turnRate_ * kFramesPerSecond));
    const int hold = std::clamp(meant + jitter(random_), habits_.shortestHold, kLongestLean);
    keys_[key].want = true;
    keys_[key].releaseAt = f + hold;
}

void HumanRider::moveKeys(int f) {
    for (Key& k : keys_) {
        if (k.releaseAt >= 0 && f >= k.releaseAt) {
            k.want = false;
            k.releaseAt = -1;
        }
    }
    // The two lean keys are never down together: the one going up goes first.
    for (int i = 0; i < kKeys; ++i) {
        Key& k = keys_[i];
        if (k.want == k.down || f - k.changed < habits_.shortestHold) continue;
        if (k.want && (i == kBack || i == kForward) && keys_[i == kBack ? kForward : kBack].down) continue;
        k.down = k.want;
        k.changed = f;
        mapper_.key(k.name, k.down);
    }
}

// ---- the decision

void HumanRider::decide(int f, int seen, const Sight& now, const Sight& before) {
    if (!now.seen || now.wrecked || !before.seen) return;
    const float dt = static_cast<float>(habits_.speedLook) / kFramesPerSecond;
    const b2Vec2 v = (1 / dt) * (now.bike - before.bike);
    const float spin = wrap(now.angle - before.angle) / dt;

    float gRear = 0, gFront = 0;
    const bool rearSeen = now.groundAt(now.rear.x, gRear), frontSeen = now.groundAt(now.front.x, gFront);
    const float clearance = 0.2f;
    const bool grounded = (rearSeen && now.rear.y - now.wheelRadius - gRear < clearance) ||
                          (frontSeen && now.front.y - now.wheelRadius - gFront < clearance);
    float under = 0;
    if (rearSeen && frontSeen)
        under = std::atan2(gFront - gRear, std::max(now.front.x - now.rear.x, 0.1f));
    else
        now.slopeAt(now.bike.x, 0.6f, under);
    const float lookX = now.front.x + std::clamp(0.35f * v.x, 0.8f, 5.0f);
    float ahead = under;
    now.slopeAt(lookX, 0.8f, ahead);

    // A hole or a ravine in sight ahead of the front wheel (the ground falls away and its far side
    // comes back up): it wants speed for it.
    bool hole = false;
    float lowest = 1e9f;
    const float level = frontSeen ? gFront : now.front.y - now.wheelRadius;
    for (int i = 0, run = 0; i < now.n; ++i) {
        const float x = now.x0 + static_cast<float>(i) * Sight::kStep;
        if (x <= now.front.x || x > now.front.x + kGapLook) continue;
        run = now.found[i] ? 0 : run + 1;
        if (run >= kHoleRun) hole = true;
        if (!now.found[i]) continue;
        lowest = std::min(lowest, now.y[i]);
        if (level - lowest > kRavineDepth && now.y[i] > level - kRavineDepth / 2) hole = true;
    }

    // Where it wants the bike's nose.
    float target = 0;
    if (grounded) {
        target = 0.5f * (under + ahead);
        if (target > 0) target += habits_.climbLean * target;
    } else {
        float landing = 0;
        const float x = now.bike.x + std::clamp(0.5f * v.x, 0.0f, 6.0f);
        if (!now.slopeAt(x, 1.0f, landing)) landing = 0;
        target = landing + habits_.noseUp;
    }
    const float error = wrap(now.angle - target);
    const float expected = error + spin * habits_.anticipation;
    const float band = grounded ? habits_.deadBand : 0.7f * habits_.deadBand;
    if (expected > band)
        lean(f, kForward, expected);
    else if (expected < -band)
        lean(f, kBack, expected);

    // Pedals.
    const float want = hole ? habits_.gapSpeed : habits_.cruise;
    bool throttle = v.x < want;
    if (grounded && wrap(now.angle - under) > habits_.wheelie) throttle = false;
    if (!grounded && expected > 2 * band) throttle = false;
    const bool brake = grounded && !hole && v.x > habits_.tooFast && ahead < -0.15f;
    keys_[kThrottle].want = throttle && !brake;
    keys_[kBrake].want = brake;

    // Stuck against something: roll back a little on the brake and go at it again.
    if (std::fabs(v.x) > 0.5f || !grounded) lastMoving_ = seen;
    if (backingOff_ < 0 && seen - lastMoving_ > habits_.stuckFrames) backingOff_ = f + habits_.backOffFrames;
    if (backingOff_ >= 0) {
        if (f < backingOff_) {
            keys_[kThrottle].want = false;
            keys_[kBrake].want = true;
        } else {
            backingOff_ = -1;
            lastMoving_ = seen;
        }
    }
}

// ---- the frame

void HumanRider::schedule(int f) {
    // Each decision moves the keys at its own moment, jitter frames either side of its slot.
    std::uniform_int_distribution<int> jitter(-habits_.jitter, habits_.jitter);
    while (nextNominal_ - habits_.jitter <= f && pendingCount_ < static_cast<int>(std::size(pending_))) {
        pending_[pendingCount_++] = {nextNominal_ + jitter(random_), nextNominal_};
        nextNominal_ += habits_.period;
    }
}

void HumanRider::frame(int f) {
    // The screen as the last frame left it.
    Memory& m = memory_[f % kMemory];
    m.sight = Sight::look(fixture_.race());
    m.leaning = keys_[kBack].down || keys_[kForward].down;

    // How fast a held lean turns the bike, learnt from what it saw in the air.
    const int look = habits_.speedLook;
    if (f >= look) {
        const Memory& was = seenAt(f - look);
        if (m.leaning && was.leaning && m.sight.seen && was.sight.seen) {
            float g = 0;
            const bool airborne =
                !m.sight.groundAt(m.sight.rear.x, g) || m.sight.rear.y - m.sight.wheelRadius - g > 0.5f;
            const float rate = std::fabs(wrap(m.sight.angle - was.sight.angle)) * kFramesPerSecond / look;
            if (airborne && rate > 0.3f) turnRate_ = 0.8f * turnRate_ + 0.2f * rate;
        }
    }

    schedule(f);
    std::sort(pending_, pending_ + pendingCount_,
              [](const Decision& a, const Decision& b) { return a.fire < b.fire; });
    int done = 0;
    while (done < pendingCount_ && pending_[done].fire <= f) {
        const int seen = pending_[done].nominal - habits_.latency;
        if (seen - look >= 0 && seen <= f) decide(f, seen, seenAt(seen).sight, seenAt(seen - look).sight);
        ++done;
    }
    std::copy(pending_ + done, pending_ + pendingCount_, pending_);
    pendingCount_ -= done;

    moveKeys(f);
    mapper_.frame();
}
