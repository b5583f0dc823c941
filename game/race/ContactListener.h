#pragma once
// Records the contacts that begin during a world step, for the race to judge before the next one.
// Judging inside the step is not possible: bodies may not be destroyed while the world is locked.
#include <box2d/box2d.h>

class ContactListener : public b2ContactListener {
public:
    static constexpr int kMaxContacts = 2048;

    struct Record {
        b2Fixture* fixtureA;
        b2Fixture* fixtureB;
    };

    ~ContactListener() override = default;
    // Contacts beyond the buffer are dropped: a frame with that many new contacts has nothing
    // more to tell the race.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    // Drops the records of a body about to be destroyed, so none is read after its fixtures went.
    void forgetBody(const b2Body* body);

    Record records[kMaxContacts] = {};
    int count = 0;
};
