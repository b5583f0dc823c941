#pragma once
// The race world's bodies as the per-frame update walks them, gathered once and again only after
// bodies came or went: the bodies that can move (their sprites follow them every frame) and the
// pickups sorted along the track, so that the coins near the bike are found without walking the
// whole world every frame. It listens for destroyed bodies to know when its lists went stale.
//
// Sections: gathering · bodies that move · pickups · the bike's reach
#include <box2d/box2d.h>

#include <utility>
#include <vector>

class RaceBodies : public b2DestructionListener {
public:
    // --- gathering
    // Gathers the world's bodies again when they changed since the last time (true then).
    // Inline: asked twice a frame, and nearly always the lists are fresh.
    bool refresh(b2World* world) {
        if (!world || fresh(world)) return false;
        gather(world);
        return true;
    }
    // True once after each gathering: the frame that gathered also syncs the bodies that cannot
    // move, which need it only then.
    bool takeFullSync() { return std::exchange(fullSyncDue_, false); }
    // Destroys a body the race is done with and keeps the lists as they were, without it.
    void destroy(b2World* world, b2Body* body);

    // --- bodies that move: neither static nor without a sprite, in the world's order
    const std::vector<b2Body*>& moving() const { return moving_; }

    // --- pickups: disabled bodies of pickup tags, found by the box round their one fixture
    // The pickups whose box meets `reach`, in the world's order (valid until the next call).
    const std::vector<b2Body*>& pickupsMeeting(const b2AABB& reach);

    // --- the bike's reach
    // A box sure to hold every fixture of the bodies (each body's fixtures lie within a radius of
    // its origin, measured once a body); false when none has a fixture. More than kMaxRadii bodies
    // get a box that holds everything.
    static constexpr int kMaxRadii = 16;  // more than the bike has parts
    bool reachOf(b2Body* const* bodies, int count, b2AABB& reach);

    // b2DestructionListener
    void SayGoodbye(b2Joint*) override {}
    void SayGoodbye(b2Fixture*) override { stale_ = true; }

private:
    bool fresh(const b2World* world) const {
        return !stale_ && world->GetBodyCount() == bodyCount_ && world->GetBodyList() == firstBody_;
    }
    void gather(b2World* world);

    struct Pickup {
        b2AABB box;
        int order;  // place in the world's body list when gathered
        b2Body* body;
    };
    std::vector<b2Body*> moving_;
    std::vector<Pickup> pickups_;  // by box.lowerBound.x
    float widestPickup_ = 0;
    // Kept for their capacity.
    std::vector<std::pair<int, b2Body*>> found_;
    std::vector<b2Body*> near_;
    int bodyCount_ = -1;
    const b2Body* firstBody_ = nullptr;
    bool stale_ = true;
    bool fullSyncDue_ = false;

    // The bodies of the last reachOf, in its order, and what is measured of them: the positions
    // and radii of those with fixtures, side by side for the frame's one tight loop.
    struct Measured {
        const b2Body* body;
        const b2Fixture* fixtures;
    };
    Measured measured_[kMaxRadii] = {};
    int radiusCount_ = 0;
    const b2Vec2* reachPositions_[kMaxRadii] = {};
    float reachRadii_[kMaxRadii] = {};
    int reachCount_ = 0;
};
