// The action manager: runs every action on its target once a frame, in the order they were added.
//
// It holds one reference to each action and one to its target while the action runs. Each frame
// walks the entries in place; an action stopped meanwhile is marked dead and skipped, and its
// references are let go after the walk, so nothing a step uses is freed under it.
#include <algorithm>
#include <vector>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace rl {

namespace {
// Entries are plain values: the walk reads them by index, so actions added meanwhile (which may
// move the list) are safe, and no entry costs an allocation of its own.
struct Entry {
    Action* action;
    Node* target;
    bool alive;
    bool paused;  // the target's pause state, kept on each of its entries
};
struct Doomed {
    Action* action;
    Node* target;
};
}  // namespace

struct ActionManager::Impl {
    std::vector<Entry> entries;
    // While update() walks the entries they are not copied: a stopped action's entry is only
    // marked dead, and leaves the list after the walk.
    bool walking = false;
    bool diedWhileWalking = false;
    std::vector<Doomed> released;  // killed during the walk, released after it

    void setPaused(const Node* target, bool on) {
        for (Entry& e : entries)
            if (e.target == target) e.paused = on;
    }
    // Takes the entries out first and releases afterwards: a release may free a node whose
    // destructor calls back into the manager.
    void kill(const Doomed* doomed, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (!it->alive || it->action != doomed[i].action) continue;
                it->alive = false;
                if (walking)
                    diedWhileWalking = true;
                else
                    entries.erase(it);
                break;
            }
        }
        // A stopped action does nothing more, even when it is stopped from inside its own step.
        for (std::size_t i = 0; i < n; ++i)
            if (doomed[i].action->getTarget()) doomed[i].action->stop();
        if (walking) {
            released.insert(released.end(), doomed, doomed + n);
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            doomed[i].action->release();
            doomed[i].target->release();
        }
    }
    // After the outermost walk: what died during it goes (releasing may kill more, which goes too).
    void releaseKilled() {
        while (!released.empty()) {
            std::vector<Doomed> batch;
            batch.swap(released);
            for (const Doomed& d : batch) {
                d.action->release();
                d.target->release();
            }
        }
    }
    void kill(const std::vector<Doomed>& doomed) { kill(doomed.data(), doomed.size()); }
};

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
    removeAllActions();
    delete impl_;
}

void ActionManager::addAction(Action* a, Node* target, bool paused) {
    if (!a || !target) return;
    for (const Entry& e : impl_->entries) {
        if (e.alive && e.action == a) {
            log("ActionManager: an action already running was run again; ignored");
            return;
        }
    }
    a->retain();
    target->retain();
    impl_->setPaused(target, paused);
    impl_->entries.push_back(Entry{a, target, true, paused});
    a->startWithTarget(target);
}

void ActionManager::removeAction(Action* a) {
    for (const Entry& e : impl_->entries) {
        if (e.alive && e.action == a) {
            const Doomed d{e.action, e.target};
            impl_->kill(&d, 1);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    std::vector<Doomed> doomed;
    for (const Entry& e : impl_->entries)
        if (e.alive && e.target == target) doomed.push_back({e.action, e.target});
    impl_->kill(doomed);
}

void ActionManager::removeAllActions() {
    std::vector<Doomed> doomed;
    for (const Entry& e : impl_->entries)
        if (e.alive) doomed.push_back({e.action, e.target});
    impl_->kill(doomed);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (const Entry& e : impl_->entries) {
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            const Doomed d{e.action, e.target};
            impl_->kill(&d, 1);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : impl_->entries)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    int n = 0;
    for (const Entry& e : impl_->entries)
        if (e.alive && e.target == target) ++n;
    return n;
}

// A target with no actions keeps no pause state: the next action run on it says its own.
void ActionManager::pauseTarget(Node* target) {
    if (target) impl_->setPaused(target, true);
}

void ActionManager::resumeTarget(Node* target) {
    if (target) impl_->setPaused(target, false);
}

void ActionManager::update(float dt) {
    // Walked in place; actions run during the walk start stepping next frame.
    const bool nested = impl_->walking;
    impl_->walking = true;
    // The list only grows during the walk (the dead leave after it), so the first `count` stay.
    std::vector<Entry>& entries = impl_->entries;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries[i].alive || entries[i].paused) continue;
        // Both stay alive through the step: whatever it stops is released after the walk.
        Action* a = entries[i].action;
        a->step(dt);
        // The step may have run actions (moving the list) or stopped this one.
        if (entries[i].alive && !a->isEndless() && a->isDone()) {
            const Doomed d{a, entries[i].target};
            impl_->kill(&d, 1);
        }
    }
    impl_->walking = nested;
    if (!nested && impl_->diedWhileWalking) {
        impl_->diedWhileWalking = false;
        std::erase_if(entries, [](const Entry& x) { return !x.alive; });
        impl_->releaseKilled();
    }
}

}  // namespace rl
