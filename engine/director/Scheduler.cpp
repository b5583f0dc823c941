// Scheduler: per-frame updates ordered by priority, then interval timers in the order they were made.
//
// Each frame works on a snapshot of the entries; an entry removed meanwhile is marked dead and
// skipped, so callbacks may schedule, unschedule and destroy nodes freely.
#include "director/Scheduler.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "scene/Node.h"

namespace rl {

namespace {
// Frame times are sums of float 1/60 steps; a timer due within this margin fires now, not a frame late.
constexpr double kTimeEpsilon = 1e-4;

struct UpdateEntry {
    Node* target;
    int priority;
    std::uint64_t seq;
    bool alive = true;
    bool paused = false;  // the target's pause state, kept on each of its entries
};

struct Timer {
    Node* target;
    std::function<void(float)> callback;
    std::string key;
    double interval;
    int repeat;  // extra runs after the first; -1 forever
    double delay;
    double elapsed = 0;
    bool inDelay;
    int runs = 0;
    bool alive = true;
    bool paused = false;  // as on UpdateEntry
};
}  // namespace

struct Scheduler::Impl {
    std::vector<std::shared_ptr<UpdateEntry>> updates;  // sorted by priority, then seq
    std::vector<std::shared_ptr<Timer>> timers;         // in order of scheduling
    std::unordered_map<const Node*, bool> paused;
    std::uint64_t nextSeq = 0;
    // While update() walks the lists they are not copied: what is unscheduled meanwhile is only
    // marked dead, and what is scheduled waits in `added`; both are settled after the walk.
    bool walking = false;
    bool unsettled = false;  // something was marked dead or added during the walk
    std::vector<std::shared_ptr<UpdateEntry>> addedUpdates;
    std::vector<std::shared_ptr<Timer>> graveyard;  // kept for its capacity

    bool isPaused(const Node* n) const {
        auto it = paused.find(n);
        return it != paused.end() && it->second;
    }
    // The map says what a target is; its entries carry a copy, read every frame.
    void setPaused(const Node* n, bool on) {
        paused[n] = on;
        for (auto& u : updates)
            if (u->target == n) u->paused = on;
        for (auto& u : addedUpdates)
            if (u->target == n) u->paused = on;
        for (auto& t : timers)
            if (t->target == n) t->paused = on;
    }
    // Timers die outside container operations: a callback's captures may free a node whose
    // destructor unschedules from this scheduler.
    void removeTimer(Timer* t) {
        t->alive = false;
        if (walking) {
            unsettled = true;
            return;
        }
        auto it = std::find_if(timers.begin(), timers.end(), [t](const auto& p) { return p.get() == t; });
        if (it != timers.end()) timers.erase(it);
    }
    bool hasEntries(const Node* n) const {
        for (auto& u : updates)
            if (u->alive && u->target == n) return true;
        for (auto& u : addedUpdates)
            if (u->alive && u->target == n) return true;
        for (auto& t : timers)
            if (t->alive && t->target == n) return true;
        return false;
    }
    void insertUpdate(std::shared_ptr<UpdateEntry> e) {
        auto pos = std::upper_bound(updates.begin(), updates.end(), e,
                                    [](const auto& l, const auto& r) { return l->priority < r->priority; });
        updates.insert(pos, std::move(e));
    }
    // After a walk: the dead leave the lists (dying outside them), the added join.
    void settle() {
        std::erase_if(updates, [](const auto& u) { return !u->alive; });
        for (auto& u : addedUpdates)
            if (u->alive) insertUpdate(std::move(u));
        addedUpdates.clear();
        for (auto& t : timers)
            if (!t->alive) graveyard.push_back(std::move(t));
        std::erase_if(timers, [](const auto& t) { return !t; });
        graveyard.clear();
    }
};

Scheduler::Scheduler() : impl_(new Impl) {}

Scheduler::~Scheduler() {
    unscheduleAllTargets();
    delete impl_;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) return;
    impl_->setPaused(target, paused);
    for (auto* list : {&impl_->updates, &impl_->addedUpdates}) {
        for (auto& u : *list) {
            if (u->alive && u->target == target) {
                if (u->priority == priority) return;
                unscheduleUpdate(target);
                break;
            }
        }
    }
    auto e = std::make_shared<UpdateEntry>(UpdateEntry{target, priority, impl_->nextSeq++});
    e->paused = paused;
    if (impl_->walking) {
        impl_->addedUpdates.push_back(std::move(e));
        impl_->unsettled = true;
    } else {
        impl_->insertUpdate(std::move(e));
    }
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto* list : {&impl_->updates, &impl_->addedUpdates}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if ((*it)->alive && (*it)->target == target) {
                (*it)->alive = false;
                if (impl_->walking)
                    impl_->unsettled = true;
                else
                    list->erase(it);
                return;
            }
        }
    }
}

void Scheduler::schedule(Node* target, std::function<void(float)> cb, const std::string& key, float interval,
                         int repeat, float delay, bool paused) {
    if (!target || !cb) return;
    impl_->setPaused(target, paused);
    // Scheduling a key again starts it afresh with the new settings.
    unschedule(target, key);
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->callback = std::move(cb);
    t->key = key;
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat < 0 ? -1 : repeat;
    t->delay = std::max(0.0f, delay);
    t->inDelay = delay > 0;
    t->paused = paused;
    impl_->timers.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : impl_->timers) {
        if (t->alive && t->target == target && t->key == key) {
            impl_->removeTimer(t.get());
            return;
        }
    }
}

void Scheduler::unscheduleAll(Node* target) {
    unscheduleUpdate(target);
    std::vector<std::shared_ptr<Timer>> doomed;
    auto& ts = impl_->timers;
    for (auto& t : ts) {
        if (t->target == target) {
            t->alive = false;
            doomed.push_back(t);
        }
    }
    if (impl_->walking) impl_->unsettled = true;
    if (!impl_->walking)
        ts.erase(std::remove_if(ts.begin(), ts.end(), [](const auto& t) { return !t->alive; }), ts.end());
    impl_->paused.erase(target);
}  // doomed timers die here

void Scheduler::unscheduleAllTargets() {
    std::vector<std::shared_ptr<UpdateEntry>> updates, added;
    std::vector<std::shared_ptr<Timer>> timers;
    updates.swap(impl_->updates);
    added.swap(impl_->addedUpdates);
    timers.swap(impl_->timers);
    impl_->paused.clear();
    for (auto& u : updates) u->alive = false;
    for (auto& u : added) u->alive = false;
    for (auto& t : timers) t->alive = false;
    // A walk may be running one of the timers: they die after it.
    if (impl_->walking) {
        for (auto& t : timers) impl_->graveyard.push_back(std::move(t));
        impl_->unsettled = true;
    }
}  // the old entries die here, the scheduler already empty

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (auto& t : impl_->timers)
        if (t->alive && t->target == target && t->key == key) return true;
    return false;
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    for (auto* list : {&impl_->updates, &impl_->addedUpdates})
        for (auto& u : *list)
            if (u->alive && u->target == target) return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    if (target) impl_->setPaused(target, true);
}

void Scheduler::resumeTarget(Node* target) {
    if (!target) return;
    if (impl_->hasEntries(target)) {
        impl_->setPaused(target, false);
    } else {
        impl_->paused.erase(target);
    }
}

bool Scheduler::isTargetPaused(const Node* target) const { return impl_->isPaused(target); }

void Scheduler::update(float frameDt) {
    const float dt = frameDt * timeScale_;

    // Walked in place: an entry scheduled during the walk waits for the next frame, one
    // unscheduled is skipped. No timer dies during the walk (the dead wait for settle()), so
    // each is used by plain pointer while its callback runs.
    impl_->walking = true;
    const std::size_t updateCount = impl_->updates.size();
    for (std::size_t i = 0; i < updateCount && i < impl_->updates.size(); ++i) {
        UpdateEntry* u = impl_->updates[i].get();
        if (!u->alive || u->paused) continue;
        Node* n = u->target;
        n->retain();  // the callback may remove (and so free) its own node
        n->update(dt);
        n->release();
    }

    const std::size_t timerCount = impl_->timers.size();
    for (std::size_t i = 0; i < timerCount && i < impl_->timers.size(); ++i) {
        Timer* t = impl_->timers[i].get();
        if (!t->alive || t->paused) continue;
        Node* n = t->target;
        n->retain();
        auto fire = [&](double covered) {
            ++t->runs;
            if (t->repeat >= 0 && t->runs > t->repeat) impl_->removeTimer(t);
            t->callback(static_cast<float>(covered));
        };
        if (t->inDelay) {
            t->elapsed += dt;
            if (t->elapsed + kTimeEpsilon >= t->delay) {
                t->elapsed -= t->delay;
                t->inDelay = false;
                fire(t->delay);
                if (t->interval <= 0) t->elapsed = 0;
            }
        } else if (t->interval <= 0) {
            fire(dt);
        } else {
            t->elapsed += dt;
            // As many runs as whole intervals fit in the time that passed.
            while (t->alive && t->elapsed + kTimeEpsilon >= t->interval) {
                t->elapsed -= t->interval;
                fire(t->interval);
            }
        }
        n->release();
    }
    impl_->walking = false;
    if (impl_->unsettled) {
        impl_->unsettled = false;
        impl_->settle();
    }
}

}  // namespace rl
