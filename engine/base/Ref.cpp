// Reference counting and the per-frame autorelease pool.
#include "base/Ref.h"

#include <vector>

namespace rl {

namespace {
long gLive = 0;
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

Ref::Ref() { ++gLive; }
Ref::~Ref() { --gLive; }

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

long Ref::liveObjects() { return gLive; }

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: keep draining until empty.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* r : batch) r->release();
    }
}

std::size_t AutoreleasePool::pending() { return pool().size(); }

}  // namespace rl
