// Reading the frame: the bike's pictures and the ground probe's view of the surface.
#include "Sight.h"

#include <cmath>

#include "GroundProbe.h"
#include "bike/MotorCycle.h"
#include "race/mainSceneLayer.h"

namespace {
// Turns one drawn frame of a race into a Sight: positions come from the sprites, scaled from
// pixels to metres, and the surface from a run of probe samples. groundAt and slopeAt answer from
// those stored samples alone, so a Sight still describes its own frame after the race has moved
// on.
constexpr float kPtm = HillTerrain::PTM_RATIO;
constexpr float kDegrees = 57.29578f;
constexpr float kBehind = 1.0f;  // m behind the rear wheel where the samples begin

b2Vec2 metres(const rl::Node* n) {
    const rl::Vec2 p = n->getPosition();
    return b2Vec2(p.x / kPtm, p.y / kPtm);
}
}  // namespace

Sight Sight::look(const mainSceneLayer* race) {
    Sight s;
    const MotorCycle* m = race ? race->moto.get() : nullptr;
    if (!m || !m->rearWheelSprite || !m->frontWheelSprite) return s;
    s.seen = true;
    s.wrecked = m->Destroyed();
    s.bike = metres(m);
    // The sprite's degrees run clockwise, so a drawn rotation of 90 becomes about -1.57 rad.
    s.angle = -m->getRotation() / kDegrees;
    s.rear = metres(m->rearWheelSprite.get());
    s.front = metres(m->frontWheelSprite.get());
    const rl::Sprite* wheel = m->rearWheelSprite.get();
    s.wheelRadius = wheel->getContentSize().width * std::fabs(wheel->getScaleX()) * 0.5f / kPtm;

    const GroundProbe probe(race);
    s.right = probe.right();
    s.x0 = std::fmin(s.rear.x, s.front.x) - kBehind;
    s.n = probe.surfaceRun(s.x0, probe.right(), kStep, std::fmin(s.rear.y, s.front.y) - s.wheelRadius, s.y,
                           s.found, kSamples);
    return s;
}

bool Sight::groundAt(float x, float& out) const {
    const float f = (x - x0) / kStep;
    // floor, not a plain cast, so that an x just left of x0 gives -1 and is refused. With x0 = 10,
    // x = 11 gives f = 2.5: halfway between samples 2 and 3.
    const int i = static_cast<int>(std::floor(f));
    if (i < 0 || i + 1 >= n || !found[i] || !found[i + 1]) return false;
    const float t = f - static_cast<float>(i);
    out = y[i] + (y[i + 1] - y[i]) * t;
    return true;
}

bool Sight::slopeAt(float x, float half, float& out) const {
    float a = 0, b = 0;
    if (!groundAt(x - half, a) || !groundAt(x + half, b)) return false;
    out = std::atan2(b - a, 2 * half);
    return true;
}
