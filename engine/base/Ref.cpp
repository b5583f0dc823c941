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

namespace {
// Out of line, so that the frames with nothing to drain (most of them) pay for one look only.
[[gnu::noinline]] void releaseAll(std::vector<Ref*>& objects) {
    // Releasing may free objects whose destructors autorelease others: keep draining until empty.
    while (!objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects);
        for (Ref* r : batch) r->release();
    }
}
}  // namespace

void AutoreleasePool::drain() {
    std::vector<Ref*>& objects = pool();
    if (!objects.empty()) releaseAll(objects);
}

std::size_t AutoreleasePool::pending() { return pool().size(); }

}  // namespace rl
