/*
 * Collects the fixture pairs of new contacts in a fixed array, of which the first count entries
 * are valid, and removes those of a given body.
 */
#include "race/ContactListener.h"

void ContactListener::BeginContact(b2Contact* contact) {
    if (count >= kMaxContacts) return;
    records[count++] = {contact->GetFixtureA(), contact->GetFixtureB()};
}

void ContactListener::forgetBody(const b2Body* body) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const Record& r = records[i];
        // Survivors move down in order; kept never exceeds i, so no unread record is overwritten.
        if (r.fixtureA->GetBody() != body && r.fixtureB->GetBody() != body) records[kept++] = r;
    }
    count = kept;
}
