#pragma once
// Touches, targeted touch handlers and the dispatcher that routes them.
//
// Order: targeted handlers (lowest priority value first; menus use -128, control buttons 1) may claim a
// touch that begins on them and then get its moves and end alone. Unclaimed touches reach the standard
// handlers (layers with touch enabled) as sets, in the order the layers registered.
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace rl {

class Touch {
public:
    int id = 0;
    Vec2 location;          // design points, origin bottom left
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

using TouchSet = std::vector<Touch*>;

class TargetedTouchHandler {
public:
    virtual ~TargetedTouchHandler() = default;
    virtual bool touchBegan(Touch* t) = 0;  // true claims the touch
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch* t) { touchEnded(t); }
};

class StandardTouchHandler {
public:
    virtual ~StandardTouchHandler() = default;
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet& t) { touchesEnded(t); }
};

class TouchDispatcher {
public:
    static TouchDispatcher& instance();

    // swallows: a claimed touch is not seen by handlers after this one
    void addTargetedHandler(TargetedTouchHandler* h, int priority, bool swallows);
    void addStandardHandler(StandardTouchHandler* h, int priority = 0);
    void removeHandler(const void* h);  // either kind
    void removeAll();

    // Input from the host (design points). Called between frames by the director's input queue.
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    void touchCancelledAll();
    std::size_t activeTouches() const;

    // Off: new touches are ignored and touches under way are cancelled when they move or end
    // (scene transitions turn dispatch off while they play).
    void setDispatchEvents(bool on);
    bool isDispatchEvents() const;

private:
    TouchDispatcher() = default;
    struct Impl;
    Impl* impl() const;
};

}  // namespace rl
