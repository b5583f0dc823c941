#include "race/RaceBodies.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bike/Box2DSprite.h"

namespace {
bool isPickup(int tag) { return tag >= 8 && tag <= 11; }

// How far a shape reaches from its body's origin, whatever the body's angle.
float shapeRadius(const b2Shape* shape) {
    float r = 0;
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            const auto* c = static_cast<const b2CircleShape*>(shape);
            r = c->m_p.Length();
            break;
        }
        case b2Shape::e_polygon: {
            const auto* p = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < p->m_count; ++i) r = std::max(r, p->m_vertices[i].Length());
            break;
        }
        case b2Shape::e_edge: {
            const auto* e = static_cast<const b2EdgeShape*>(shape);
            r = std::max(e->m_vertex1.Length(), e->m_vertex2.Length());
            break;
        }
        case b2Shape::e_chain: {
            const auto* c = static_cast<const b2ChainShape*>(shape);
            for (int i = 0; i < c->m_count; ++i) r = std::max(r, c->m_vertices[i].Length());
            break;
        }
        default:
            break;
    }
    return r + shape->m_radius;
}

// Rounding in the turned corners stays far inside this.
constexpr float kReachSlack = 0.01f;
}  // namespace

// ---- gathering

void RaceBodies::gather(b2World* world) {
    moving_.clear();
    pickups_.clear();
    widestPickup_ = 0;
    int order = 0;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext(), ++order) {
        const Box2DSprite* s = Box2DSprite::fromBody(b);
        if (!s) continue;
        if (b->GetType() != b2_staticBody) moving_.push_back(b);
        const b2Fixture* f = b->GetFixtureList();
        if (b->IsEnabled() || !isPickup(s->getTag()) || !f) continue;
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
        pickups_.push_back({box, order, b});
        widestPickup_ = std::max(widestPickup_, box.upperBound.x - box.lowerBound.x);
    }
    std::stable_sort(pickups_.begin(), pickups_.end(), [](const Pickup& a, const Pickup& b) {
        return a.box.lowerBound.x < b.box.lowerBound.x;
    });
    bodyCount_ = world->GetBodyCount();
    firstBody_ = world->GetBodyList();
    stale_ = false;
    fullSyncDue_ = true;
    radiusCount_ = reachCount_ = 0;  // bodies may have come back at the address of ones that went
}

void RaceBodies::destroy(b2World* world, b2Body* body) {
    if (!world || !body) return;
    const bool wasFresh = fresh(world);
    world->DestroyBody(body);
    if (!wasFresh) return;  // gathered again anyway on the next look
    std::erase(moving_, body);
    std::erase_if(pickups_, [body](const Pickup& p) { return p.body == body; });
    for (int i = 0; i < radiusCount_; ++i)
        if (measured_[i].body == body) radiusCount_ = reachCount_ = 0;  // measured again on the next look
    bodyCount_ = world->GetBodyCount();
    firstBody_ = world->GetBodyList();
    stale_ = false;
}

// ---- pickups

const std::vector<b2Body*>& RaceBodies::pickupsMeeting(const b2AABB& reach) {
    near_.clear();
    found_.clear();
    const float from = reach.lowerBound.x - widestPickup_;
    auto it = std::lower_bound(pickups_.begin(), pickups_.end(), from,
                               [](const Pickup& p, float x) { return p.box.lowerBound.x < x; });
    for (; it != pickups_.end() && it->box.lowerBound.x <= reach.upperBound.x; ++it)
        if (b2TestOverlap(it->box, reach)) found_.emplace_back(it->order, it->body);
    if (found_.empty()) return near_;  // most frames: no coin anywhere near
    // Back to the world's order, in which the contacts were always recorded.
    std::sort(found_.begin(), found_.end());
    for (const auto& f : found_) near_.push_back(f.second);
    return near_;
}

// ---- the bike's reach

bool RaceBodies::reachOf(b2Body* const* bodies, int count, b2AABB& reach) {
    if (count > kMaxRadii) {  // more bodies than it measures: a box that holds everything
        reach.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
        reach.upperBound.Set(b2_maxFloat, b2_maxFloat);
        return true;
    }
    // The same bodies as last time (the bike's, every frame) keep their radii.
    bool same = count == radiusCount_;
    for (int i = 0; same && i < count; ++i)
        same = measured_[i].body == bodies[i] &&
               (!bodies[i] || measured_[i].fixtures == bodies[i]->GetFixtureList());
    if (!same) {
        radiusCount_ = count;
        reachCount_ = 0;
        for (int i = 0; i < radiusCount_; ++i) {
            const b2Body* b = bodies[i];
            float radius = -1;
            for (const b2Fixture* f = b ? b->GetFixtureList() : nullptr; f; f = f->GetNext())
                radius = std::max(radius, shapeRadius(f->GetShape()));
            measured_[i] = {b, b ? b->GetFixtureList() : nullptr};
            if (radius < 0) continue;  // no fixture: nothing to reach with
            reachPositions_[reachCount_] = &b->GetPosition();
            reachRadii_[reachCount_++] = radius * 1.001f + kReachSlack;
        }
    }
    if (reachCount_ == 0) return false;
    float x0 = b2_maxFloat, y0 = b2_maxFloat, x1 = -b2_maxFloat, y1 = -b2_maxFloat;
    for (int i = 0; i < reachCount_; ++i) {
        const b2Vec2 p = *reachPositions_[i];
        const float r = reachRadii_[i];
        x0 = std::min(x0, p.x - r);
        y0 = std::min(y0, p.y - r);
        x1 = std::max(x1, p.x + r);
        y1 = std::max(y1, p.y + r);
    }
    reach.lowerBound.Set(x0, y0);
    reach.upperBound.Set(x1, y1);
    return true;
}
