// The action manager: runs every action on its target once a frame, in the order they were added.
//
// It holds one reference to each action and one to its target while the action runs. Each frame
// works on a snapshot; an action stopped meanwhile is marked dead and skipped.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace rl {

namespace {
struct Entry {
    Action* action;
    Node* target;
    bool alive = true;
};
}  // namespace

struct ActionManager::Impl {
    std::vector<std::shared_ptr<Entry>> entries;
    std::unordered_map<const Node*, bool> paused;
    // While update() walks the entries they are not copied: a stopped action's entry is only
    // marked dead, and leaves the list after the walk.
    bool walking = false;

    bool isPaused(const Node* n) const {
        auto it = paused.find(n);
        return it != paused.end() && it->second;
    }
    // Takes the entries out first and releases afterwards: a release may free a node whose
    // destructor calls back into the manager.
    void kill(std::vector<std::shared_ptr<Entry>> doomed) {
        for (auto& e : doomed) {
            e->alive = false;
            if (walking) continue;
            auto it = std::find(entries.begin(), entries.end(), e);
            if (it != entries.end()) entries.erase(it);
        }
        // A stopped action does nothing more, even when it is stopped from inside its own step.
        for (auto& e : doomed)
            if (e->action->getTarget()) e->action->stop();
        for (auto& e : doomed) {
            e->action->release();
            e->target->release();
        }
    }
};

ActionManager::ActionManager() : impl_(new Impl) {}

ActionManager::~ActionManager() {
    removeAllActions();
    delete impl_;
}

void ActionManager::addAction(Action* a, Node* target, bool paused) {
    if (!a || !target) return;
    for (auto& e : impl_->entries) {
        if (e->alive && e->action == a) {
            log("ActionManager: an action already running was run again; ignored");
            return;
        }
    }
    a->retain();
    target->retain();
    impl_->paused[target] = paused;
    impl_->entries.push_back(std::make_shared<Entry>(Entry{a, target}));
    a->startWithTarget(target);
}

void ActionManager::removeAction(Action* a) {
    for (auto& e : impl_->entries) {
        if (e->alive && e->action == a) {
            impl_->kill({e});
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    std::vector<std::shared_ptr<Entry>> doomed;
    for (auto& e : impl_->entries)
        if (e->alive && e->target == target) doomed.push_back(e);
    impl_->paused.erase(target);
    impl_->kill(std::move(doomed));
}

void ActionManager::removeAllActions() {
    std::vector<std::shared_ptr<Entry>> doomed;
    for (auto& e : impl_->entries)
        if (e->alive) doomed.push_back(e);
    impl_->paused.clear();
    impl_->kill(std::move(doomed));
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& e : impl_->entries) {
        if (e->alive && e->target == target && e->action->getTag() == tag) {
            impl_->kill({e});
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : impl_->entries)
        if (e->alive && e->target == target && e->action->getTag() == tag) return e->action;
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    int n = 0;
    for (auto& e : impl_->entries)
        if (e->alive && e->target == target) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) impl_->paused[target] = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (!target) return;
    for (auto& e : impl_->entries) {
        if (e->alive && e->target == target) {
            impl_->paused[target] = false;
            return;
        }
    }
    impl_->paused.erase(target);
}

void ActionManager::update(float dt) {
    // Walked in place; actions run during the walk start stepping next frame.
    const bool nested = impl_->walking;
    impl_->walking = true;
    const std::size_t count = impl_->entries.size();
    for (std::size_t i = 0; i < count && i < impl_->entries.size(); ++i) {
        std::shared_ptr<Entry> e = impl_->entries[i];
        if (!e->alive || impl_->isPaused(e->target)) continue;
        // Hold both while stepping: the step may call code that stops this action or frees the node.
        Action* a = e->action;
        Node* n = e->target;
        a->retain();
        n->retain();
        a->step(dt);
        if (e->alive && a->isDone()) impl_->kill({e});
        n->release();
        a->release();
    }
    impl_->walking = nested;
    if (!nested) std::erase_if(impl_->entries, [](const auto& x) { return !x->alive; });
}

}  // namespace rl
