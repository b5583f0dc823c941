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
};
}  // namespace

struct Scheduler::Impl {
    std::vector<std::shared_ptr<UpdateEntry>> updates;  // sorted by priority, then seq
    std::vector<std::shared_ptr<Timer>> timers;         // in order of scheduling
    std::unordered_map<const Node*, bool> paused;
    std::uint64_t nextSeq = 0;

    bool isPaused(const Node* n) const {
        auto it = paused.find(n);
        return it != paused.end() && it->second;
    }
    // Timers die outside container operations: a callback's captures may free a node whose
    // destructor unschedules from this scheduler.
    void removeTimer(std::shared_ptr<Timer> t) {
        t->alive = false;
        auto it = std::find(timers.begin(), timers.end(), t);
        if (it != timers.end()) timers.erase(it);
    }
    bool hasEntries(const Node* n) const {
        for (auto& u : updates)
            if (u->target == n) return true;
        for (auto& t : timers)
            if (t->target == n) return true;
        return false;
    }
};

Scheduler::Scheduler() : impl_(new Impl) {}

Scheduler::~Scheduler() {
    unscheduleAllTargets();
    delete impl_;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    if (!target) return;
    impl_->paused[target] = paused;
    for (auto& u : impl_->updates) {
        if (u->target == target) {
            if (u->priority == priority) return;
            unscheduleUpdate(target);
            break;
        }
    }
    auto e = std::make_shared<UpdateEntry>(UpdateEntry{target, priority, impl_->nextSeq++});
    auto pos = std::upper_bound(impl_->updates.begin(), impl_->updates.end(), e,
                                [](const auto& l, const auto& r) { return l->priority < r->priority; });
    impl_->updates.insert(pos, e);
}

void Scheduler::unscheduleUpdate(Node* target) {
    auto& ups = impl_->updates;
    for (auto it = ups.begin(); it != ups.end(); ++it) {
        if ((*it)->target == target) {
            (*it)->alive = false;
            ups.erase(it);
            return;
        }
    }
}

void Scheduler::schedule(Node* target, std::function<void(float)> cb, const std::string& key, float interval,
                         int repeat, float delay, bool paused) {
    if (!target || !cb) return;
    impl_->paused[target] = paused;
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
    impl_->timers.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : impl_->timers) {
        if (t->target == target && t->key == key) {
            impl_->removeTimer(t);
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
    ts.erase(std::remove_if(ts.begin(), ts.end(), [](const auto& t) { return !t->alive; }), ts.end());
    impl_->paused.erase(target);
}  // doomed timers die here

void Scheduler::unscheduleAllTargets() {
    std::vector<std::shared_ptr<UpdateEntry>> updates;
    std::vector<std::shared_ptr<Timer>> timers;
    updates.swap(impl_->updates);
    timers.swap(impl_->timers);
    impl_->paused.clear();
    for (auto& u : updates) u->alive = false;
    for (auto& t : timers) t->alive = false;
}  // the old entries die here, the scheduler already empty

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (auto& t : impl_->timers)
        if (t->target == target && t->key == key) return true;
    return false;
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    for (auto& u : impl_->updates)
        if (u->target == target) return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    if (target) impl_->paused[target] = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (!target) return;
    if (impl_->hasEntries(target)) {
        impl_->paused[target] = false;
    } else {
        impl_->paused.erase(target);
    }
}

bool Scheduler::isTargetPaused(const Node* target) const { return impl_->isPaused(target); }

void Scheduler::update(float frameDt) {
    const float dt = frameDt * timeScale_;

    const auto updates = impl_->updates;
    for (const auto& u : updates) {
        if (!u->alive || impl_->isPaused(u->target)) continue;
        Node* n = u->target;
        n->retain();  // the callback may remove (and so free) its own node
        n->update(dt);
        n->release();
    }

    const auto timers = impl_->timers;
    for (const auto& t : timers) {
        if (!t->alive || impl_->isPaused(t->target)) continue;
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
}

}  // namespace rl
