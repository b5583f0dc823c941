// The touch dispatcher: targeted handlers by priority may claim a touch that begins on them;
// touches nobody swallowed go to the standard handlers as one-touch sets.
#include "director/Touch.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace rl {

namespace {
// Entries are shared because a snapshot or an active touch can outlive the registration. Removal
// clears alive, and that flag is what keeps a walk from calling through a handler pointer that may
// already be gone.
struct TargetedEntry {
    TargetedTouchHandler* handler;
    int priority;
    bool swallows;
    std::uint64_t seq;
    bool alive = true;
};
struct StandardEntry {
    StandardTouchHandler* handler;
    int priority;
    std::uint64_t seq;
    bool alive = true;
};
struct ActiveTouch {
    Touch touch;
    // Holds several entries when the earlier claimers do not swallow.
    std::vector<std::shared_ptr<TargetedEntry>> claimedBy;
    bool swallowed = false;
};

template <class E>
void insertSorted(std::vector<std::shared_ptr<E>>& list, std::shared_ptr<E> e) {
    // upper_bound lands after equal priorities, so ties keep registration order: adding 1, -128, 1
    // gives -128, the first 1, the second 1.
    auto pos = std::upper_bound(list.begin(), list.end(), e,
                                [](const auto& l, const auto& r) { return l->priority < r->priority; });
    list.insert(pos, std::move(e));
}
}  // namespace

struct TouchDispatcher::Impl {
    std::vector<std::shared_ptr<TargetedEntry>> targeted;
    std::vector<std::shared_ptr<StandardEntry>> standard;
    std::map<int, std::shared_ptr<ActiveTouch>> touches;  // shared: handlers may clear the table
    std::uint64_t nextSeq = 0;
    bool dispatch = true;

    void toStandard(Touch* t, void (StandardTouchHandler::*fn)(const TouchSet&)) {
        const TouchSet set{t};
        // Handlers may register or remove others from inside the call, which would invalidate a
        // walk over the live list. One added now waits for the next event; one removed now is
        // skipped by its alive flag.
        const auto snapshot = standard;
        for (auto& e : snapshot)
            if (e->alive) (e->handler->*fn)(set);
    }

    // Moves, ends and cancels go to the handlers that claimed the touch, then (if not swallowed)
    // to the standard handlers.
    enum class Phase { Moved, Ended, Cancelled };
    void follow(ActiveTouch& at, Phase phase) {
        Touch* t = &at.touch;
        const auto claimers = at.claimedBy;
        for (auto& e : claimers) {
            if (!e->alive) continue;
            switch (phase) {
                case Phase::Moved:
                    e->handler->touchMoved(t);
                    break;
                case Phase::Ended:
                    e->handler->touchEnded(t);
                    break;
                case Phase::Cancelled:
                    e->handler->touchCancelled(t);
                    break;
            }
        }
        // The flag outlives the claimer: if the handler that swallowed the touch is removed
        // midway, the rest of the touch reaches nobody instead of showing up at standard handlers
        // that never saw it begin.
        if (at.swallowed) return;
        switch (phase) {
            case Phase::Moved:
                toStandard(t, &StandardTouchHandler::touchesMoved);
                break;
            case Phase::Ended:
                toStandard(t, &StandardTouchHandler::touchesEnded);
                break;
            case Phase::Cancelled:
                toStandard(t, &StandardTouchHandler::touchesCancelled);
                break;
        }
    }

    // Common end for lifted and cancelled touches; an unknown id is ignored. The local pointer
    // keeps the touch alive through the callbacks once the table has let go of it.
    void finish(int id, Vec2 p, Phase phase) {
        auto it = touches.find(id);
        if (it == touches.end()) return;
        // Take it out of the table first: handlers may start new touches while it ends.
        std::shared_ptr<ActiveTouch> at = std::move(it->second);
        touches.erase(it);
        at->touch.previousLocation = at->touch.location;
        at->touch.location = p;
        follow(*at, phase);
    }
};

TouchDispatcher& TouchDispatcher::instance() {
    static TouchDispatcher d;
    return d;
}

TouchDispatcher::Impl* TouchDispatcher::impl() const {
    static Impl* i = new Impl;  // lives as long as the process, like the dispatcher
    return i;
}

void TouchDispatcher::addTargetedHandler(TargetedTouchHandler* h, int priority, bool swallows) {
    if (!h) return;
    // A second registration changes nothing, so the first priority and swallow setting stay until
    // the handler is removed.
    for (auto& e : impl()->targeted)
        if (e->handler == h) return;
    insertSorted(impl()->targeted,
                 std::make_shared<TargetedEntry>(TargetedEntry{h, priority, swallows, impl()->nextSeq++}));
}

void TouchDispatcher::addStandardHandler(StandardTouchHandler* h, int priority) {
    if (!h) return;
    for (auto& e : impl()->standard)
        if (e->handler == h) return;
    insertSorted(impl()->standard,
                 std::make_shared<StandardEntry>(StandardEntry{h, priority, impl()->nextSeq++}));
}

// Handlers are matched by raw address. An object deriving from both handler types has a different
// address for each base, so each registration needs its own call with the matching base pointer.
void TouchDispatcher::removeHandler(const void* h) {
    Impl* d = impl();
    for (auto it = d->targeted.begin(); it != d->targeted.end(); ++it) {
        if (static_cast<const void*>((*it)->handler) == h) {
            (*it)->alive = false;
            // The erase invalidates the iterator, so the loop must stop here; one match is enough
            // as a handler is registered once per list.
            d->targeted.erase(it);
            break;
        }
    }
    for (auto it = d->standard.begin(); it != d->standard.end(); ++it) {
        if (static_cast<const void*>((*it)->handler) == h) {
            (*it)->alive = false;
            d->standard.erase(it);
            break;
        }
    }
}

void TouchDispatcher::removeAll() {
    Impl* d = impl();
    for (auto& e : d->targeted) e->alive = false;
    for (auto& e : d->standard) e->alive = false;
    d->targeted.clear();
    d->standard.clear();
    // Touches under way are dropped without an end or cancel call.
    d->touches.clear();
    d->dispatch = true;
}

void TouchDispatcher::touchBegan(int id, Vec2 p) {
    Impl* d = impl();
    if (d->touches.count(id)) touchEnded(id, p);  // a finger cannot go down twice: end the old touch
    // The touch is not recorded, so its later moves and its end are ignored too, even if dispatch
    // is back on by then.
    if (!d->dispatch) return;
    auto at = std::make_shared<ActiveTouch>();
    at->touch.id = id;
    at->touch.location = at->touch.previousLocation = at->touch.startLocation = p;
    // Recorded before any handler is asked, so a handler that ends or cancels touches from its
    // callback finds this one.
    d->touches[id] = at;

    const auto snapshot = d->targeted;
    for (auto& e : snapshot) {
        if (!e->alive) continue;
        if (e->handler->touchBegan(&at->touch)) {
            at->claimedBy.push_back(e);
            if (e->swallows) {
                at->swallowed = true;
                break;
            }
        }
    }
    // A claim without swallowing still lets the standard handlers see the touch.
    if (!at->swallowed) d->toStandard(&at->touch, &StandardTouchHandler::touchesBegan);
}

void TouchDispatcher::touchMoved(int id, Vec2 p) {
    Impl* d = impl();
    auto it = d->touches.find(id);
    if (it == d->touches.end()) return;
    if (!d->dispatch) {
        d->finish(id, p, Impl::Phase::Cancelled);
        return;
    }
    // Own reference: a handler may end this touch or clear the table while the move is being
    // delivered.
    std::shared_ptr<ActiveTouch> at = it->second;
    at->touch.previousLocation = at->touch.location;
    at->touch.location = p;
    d->follow(*at, Impl::Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, Vec2 p) {
    Impl* d = impl();
    d->finish(id, p, d->dispatch ? Impl::Phase::Ended : Impl::Phase::Cancelled);
}

void TouchDispatcher::touchCancelledAll() {
    Impl* d = impl();
    // Starts from the beginning each time because callbacks may change the table. finish() removes
    // the entry before calling anyone, so each pass makes progress; touches begun by a callback
    // are cancelled as well.
    while (!d->touches.empty()) {
        auto it = d->touches.begin();
        // The id and location are passed by value, since the entry they come from is erased
        // inside. Reusing the last location gives handlers a zero delta.
        d->finish(it->first, it->second->touch.location, Impl::Phase::Cancelled);
    }
}

std::size_t TouchDispatcher::activeTouches() const { return impl()->touches.size(); }

// Only the flag changes here, so a finger held still stays counted in activeTouches().
void TouchDispatcher::setDispatchEvents(bool on) { impl()->dispatch = on; }
bool TouchDispatcher::isDispatchEvents() const { return impl()->dispatch; }

}  // namespace rl
