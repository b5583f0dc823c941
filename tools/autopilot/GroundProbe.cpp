// Ray casts against what is on screen.
#include "GroundProbe.h"

#include <algorithm>
#include <cmath>

#include "bike/Box2DSprite.h"
#include "director/Director.h"
#include "race/mainSceneLayer.h"

namespace {
constexpr float kPtm = HillTerrain::PTM_RATIO;
constexpr float kWheelRoom = 0.9f;  // m above a surface a wheel needs to ride on it

bool isGround(const b2Fixture* f) {
    if (f->IsSensor()) return false;
    const Box2DSprite* s = Box2DSprite::fromBody(f->GetBody());
    if (!s) return true;  // the terrain's own bodies carry no sprite
    const int tag = s->getTag();
    return tag < 1 || tag > 20;  // bike, rider, coins and goods are not ground
}

bool isHazard(const b2Fixture* f) {
    const Box2DSprite* s = Box2DSprite::fromBody(f->GetBody());
    if (!s) return false;
    const int tag = s->getTag();
    return tag == 33 || tag == 37 || tag == 38 || tag == 40;
}

class Every : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!isGround(f)) return -1;
        if (count < kMax) {
            GroundProbe::Hit& h = hits[count++];
            h.hit = true;
            h.point = point;
            h.normal = normal;
            h.fraction = fraction;
            h.hazard = isHazard(f);
        }
        return 1;  // every crossing, in no particular order
    }
    static constexpr int kMax = 16;
    GroundProbe::Hit hits[kMax];
    int count = 0;
};

class Closest : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!isGround(f)) return -1;  // look through it
        hit.hit = true;
        hit.point = point;
        hit.normal = normal;
        hit.fraction = fraction;
        hit.hazard = isHazard(f);
        return fraction;  // only nearer hits from now on
    }
    GroundProbe::Hit hit;
};
}  // namespace

GroundProbe::GroundProbe(const mainSceneLayer* race) : world_(race->world) {
    const rl::Size win = rl::Director::shared()->getWinSize();
    const float s = race->getScale() > 0 ? race->getScale() : 1.0f;
    const rl::Vec2 p = race->getPosition();
    left_ = -p.x / s / kPtm;
    right_ = (win.width - p.x) / s / kPtm;
    bottom_ = -p.y / s / kPtm;
    top_ = (win.height - p.y) / s / kPtm;
}

bool GroundProbe::clip(b2Vec2& a, b2Vec2& b) const {
    // Liang–Barsky against the screen rectangle.
    const b2Vec2 d = b - a;
    float t0 = 0, t1 = 1;
    const float p[4] = {-d.x, d.x, -d.y, d.y};
    const float q[4] = {a.x - left_, right_ - a.x, a.y - bottom_, top_ - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const b2Vec2 a0 = a;
    a = a0 + t0 * d;
    b = a0 + t1 * d;
    return true;
}

GroundProbe::Hit GroundProbe::cast(b2Vec2 a, b2Vec2 b) const {
    const b2Vec2 from = a, to = b;
    if (!world_ || !clip(a, b) || (b - a).LengthSquared() < 1e-8f) return {};
    Closest cb;
    world_->RayCast(&cb, a, b);
    if (cb.hit.hit) {
        // The fraction along the whole segment asked for, not the clipped one.
        const b2Vec2 d = to - from;
        const float len2 = d.LengthSquared();
        cb.hit.fraction = len2 > 0 ? b2Dot(cb.hit.point - from, d) / len2 : 0;
    }
    return cb.hit;
}

GroundProbe::Hit GroundProbe::below(b2Vec2 p, float depth) const { return cast(p, p - b2Vec2(0, depth)); }

GroundProbe::Hit GroundProbe::surfaceNear(float x, float y, float up, float down) const {
    b2Vec2 a(x, y + up), b(x, y - down);
    if (!world_ || !clip(a, b) || (b - a).LengthSquared() < 1e-8f) return {};
    Every cb;
    world_->RayCast(&cb, a, b);
    Hit best;
    for (int i = 0; i < cb.count; ++i) {
        const Hit& h = cb.hits[i];
        if (h.normal.y <= 0) continue;  // an underside: not something to ride on
        if (best.hit && std::fabs(h.point.y - y) >= std::fabs(best.point.y - y)) continue;
        // Ground with something sitting on it (a boulder, the inside of a module) has no room
        // for a wheel: the top of that thing is the surface there.
        if (cast(h.point + b2Vec2(0, 0.05f), h.point + b2Vec2(0, kWheelRoom)).hit) continue;
        best = h;
    }
    return best;
}

int GroundProbe::surfaceRun(float fromX, float toX, float step, float startY, float* y, bool* found,
                            int max) const {
    int n = 0;
    float at = startY;
    for (float x = fromX; x <= toX && n < max && x <= right_; x += step) {
        const Hit h = surfaceNear(x, at, 2.5f, 8.0f);
        found[n] = h.hit;
        y[n] = h.hit ? h.point.y : at;
        if (h.hit) at = h.point.y;
        ++n;
    }
    return n;
}
