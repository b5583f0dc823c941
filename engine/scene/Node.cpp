// Node: transform, the child list ordered by z, life in the running scene, actions and timers.
//
// Sections: construction · transform · tree · life cycle · drawing · actions · scheduler
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "render/Renderer.h"

namespace rl {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Scheduler* scheduler() { return Director::shared()->getScheduler(); }
ActionManager* actions() { return Director::shared()->getActionManager(); }
}  // namespace

// --- construction

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() = default;

Node::~Node() {
    // A node may die while still registered (removed without cleanup, or never added to a tree).
    scheduler()->unscheduleAll(this);
    actions()->removeAllActionsFromTarget(this);
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* c : kids) {
        c->parent_ = nullptr;
        c->release();
    }
}

// --- transform

// The transform is kept and worked out again only after one of its inputs changed.
namespace {
template <class T>
bool assign(T& member, const T& value, bool& dirty) {
    if (member == value) return false;
    member = value;
    dirty = true;
    return true;
}
}  // namespace

// Everything but the rotation moves the node (a turn about the anchor stays within the bounds it
// keeps for its view).
void Node::moved() {
    viewBoundsValid_ = false;
    changed();
}

void Node::setPosition(Vec2 p) {
    if (assign(position_, p, transformDirty_)) moved();
}
void Node::setAnchorPoint(Vec2 a) {
    if (assign(anchor_, a, transformDirty_)) moved();
}
void Node::setContentSize(Size s) {
    if (assign(contentSize_, s, transformDirty_)) moved();
}
void Node::setScaleX(float s) {
    if (assign(scaleX_, s, transformDirty_)) moved();
}
void Node::setScaleY(float s) {
    if (assign(scaleY_, s, transformDirty_)) moved();
}
void Node::setRotation(float degrees) {
    if (assign(rotation_, degrees, transformDirty_)) changed();
}
void Node::setIgnoreAnchorPointForPosition(bool v) {
    if (assign(ignoreAnchor_, v, transformDirty_)) moved();
}

void Node::setLocalView(bool on) {
    localView_ = on;
    changed();
    for (Node* c : children_) c->viewBoundsValid_ = false;
}

const Affine& Node::workOutTransform() const {
    transformDirty_ = false;
    const Vec2 ap{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Scale and rotate about the anchor; the anchor sits at the position (or at position + anchor
    // for nodes that place their origin at the position).
    Vec2 at = ignoreAnchor_ ? position_ + ap : position_;
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        const float r = rotation_ * kDegToRad;  // clockwise on screen
        cs = std::cos(r);
        sn = std::sin(r);
    }
    Affine m;
    m.a = cs * scaleX_;
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    m.tx = at.x - (m.a * ap.x + m.c * ap.y);
    m.ty = at.y - (m.b * ap.x + m.d * ap.y);
    transform_ = m;
    return transform_;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return nodeToWorldTransform().inverse().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::boundingBox() const {
    const Affine m = nodeToParentTransform();
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({contentSize_.width, 0}),
                             m.apply({0, contentSize_.height}),
                             m.apply({contentSize_.width, contentSize_.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- tree

void Node::addChild(Node* child) {
    addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child == this || child->parent_) {
        log("Node::addChild: the child already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->viewBoundsValid_ = false;
    viewBoundsValid_ = false;  // bounds are kept only by nodes that draw no children
    changed();
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    if (cleanupChild) child->cleanup();
    // onExit or cleanup may have run user code that changed the list: look again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    child->release();
    changed();
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren(bool cleanupChildren) {
    changed();
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* c : kids) {
        if (c->running_) c->onExit();
        if (cleanupChildren) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::removeFromParent(bool cleanupSelf) {
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    child->arrival_ = nextArrival_++;  // a reordered child counts as arriving now among equals
    childrenDirty_ = true;
    changed();
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::sort(children_.begin(), children_.end(), [](const Node* l, const Node* r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    childrenDirty_ = false;
}

// --- life cycle

void Node::onEnter() {
    running_ = true;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->running_) children_[i]->onEnter();
    // Timers and actions added while the node was off stage were kept paused until now.
    if (!paused_ && running_) {
        scheduler()->resumeTarget(this);
        actions()->resumeTarget(this);
    }
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExit() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    running_ = false;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->running_) children_[i]->onExit();
}

void Node::cleanup() {
    retain();  // stopping our actions drops their hold on us; stay alive to finish
    actions()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAll(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
    release();
}

// --- drawing

struct Node::Kept {
    KeptDrawing drawing;
    Affine with;
    uint8_t opacity = 0;
    Rect area;
    bool valid = false;
};

void Node::setKeepsDrawing(bool on) {
    if (on && !kept_) kept_ = std::make_unique<Kept>();
    if (!on) kept_.reset();
}

namespace {
bool keepable(const Node* n) {
    if (!n->drawsOnlyWhatItHolds()) return false;
    for (const Node* c : n->getChildren())
        if (!keepable(c)) return false;
    return true;
}
}  // namespace

bool Node::visitKept(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    Kept& k = *kept_;
    const Rect area = r.visibleArea();
    if (!stale_ && k.valid && k.with == parentToWorld && k.opacity == parentOpacity && k.area == area) {
        r.drawKept(k.drawing);
        return true;
    }
    k.valid = false;
    if (!keepable(this)) return false;
    k.drawing.clear();
    if (!r.startKeeping(&k.drawing)) return false;  // (nor while a drawing around it is kept)
    struct Walk {
        static void clear(Node* n) {
            if (n->kept_ && n->stale_) n->kept_->valid = false;
            n->stale_ = false;
            for (Node* c : n->children_) clear(c);
        }
    };
    Walk::clear(this);
    visitChildren(r, parentToWorld, parentOpacity);
    r.stopKeeping();
    k.valid = !k.drawing.broken;
    k.with = parentToWorld;
    k.opacity = parentOpacity;
    k.area = area;
    return true;
}

void Node::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    if (kept_ && visitKept(r, parentToWorld, parentOpacity)) return;
    visitChildren(r, parentToWorld, parentOpacity);
}

void Node::visitChildren(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    const Affine toWorld = parentToWorld * nodeToParentTransform();
    const bool view = localView_ && r.keepsViews();
    if (view) r.pushView(toWorld);
    const Affine& m = view ? Affine::sharedIdentity() : toWorld;
    const uint8_t worldOpacity = static_cast<uint8_t>((opacity_ * parentOpacity + 127) / 255);
    const uint8_t childOpacity = cascadeOpacity_ ? worldOpacity : parentOpacity;
    sortChildren();
    // In a view, a child that did not move since it last drew is skipped unvisited while where it
    // drew lies outside what shows (the track's objects off screen cost a comparison each).
    const Rect shows = view ? r.visibleArea() : Rect{};
    auto visitChild = [&](Node* c) {
        if (view && c->viewBoundsValid_ && !c->viewBounds_.intersects(shows)) return;
        c->visit(r, m, childOpacity);
    };
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) visitChild(children_[i]);
    draw(r, m, worldOpacity);
    for (; i < children_.size(); ++i) visitChild(children_[i]);
    if (view) r.popView();
}

void Node::draw(Renderer&, const Affine&, uint8_t) {}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    actions()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions()->removeAction(action); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
int Node::numberOfRunningActions() const { return actions()->numberOfRunningActionsInTarget(this); }

// --- scheduler

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
void Node::scheduleUpdateWithPriority(int priority) {
    scheduler()->scheduleUpdate(this, priority, !running_ || paused_);
}
void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, int repeat,
                    float delay) {
    scheduler()->schedule(this, std::move(callback), key, interval, repeat, delay, !running_ || paused_);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(this, key); }
void Node::unscheduleAllSelectors() { scheduler()->unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(this, key); }

void Node::pauseSchedulerAndActions() {
    paused_ = true;
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
    if (!running_) return;  // stays held until the node enters the stage
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

}  // namespace rl
