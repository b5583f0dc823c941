/*
 * Turns touches into a button state made of active and value. While the button is on stage, a
 * small handler is registered with the touch dispatcher and forwards to touchBegan, touchMoved and
 * touchEnded. touchBegan takes a finger by its id, and moves or lifts with another id are ignored.
 * Each path that changes the state by touch, timer or leaving ends in changed(), which calls the
 * one listener.
 */
#include "widgets/ControlButton.h"

#include "director/Touch.h"

namespace rl {

namespace {
// Names the press timer so that onExit can cancel it before it fires.
const char* const kLimiterKey = "controlbutton.limiter";
}

// The back pointer is raw because the button owns the handler and takes it off the dispatcher
// before both are freed.
class ControlButton::Handler : public TargetedTouchHandler {
public:
    explicit Handler(ControlButton* b) : b_(b) {}
    bool touchBegan(Touch* t) override { return b_->touchBegan(t); }
    void touchMoved(Touch* t) override { b_->touchMoved(t); }
    void touchEnded(Touch* t) override { b_->touchEnded(t); }

private:
    ControlButton* b_;
};

ControlButton::ControlButton() : handler_(std::make_unique<Handler>(this)) {}

ControlButton::~ControlButton() {
    if (registered_) TouchDispatcher::instance().removeHandler(handler_.get());
}

ControlButton* ControlButton::create(const Rect& rect) {
    auto* b = new ControlButton();
    b->initWithRect(rect);
    b->autorelease();
    return b;
}

bool ControlButton::initWithRect(const Rect& rect) {
    setAnchorPoint({0, 0});
    setContentSize(rect.size);
    setPosition(rect.origin);
    active_ = false;
    value_ = 0;
    status_ = true;
    return true;
}

void ControlButton::onEnter() {
    Node::onEnter();
    if (!registered_) {
        TouchDispatcher::instance().addTargetedHandler(handler_.get(), kTouchPriority, true);
        registered_ = true;
    }
}

void ControlButton::onExit() {
    if (registered_) {
        TouchDispatcher::instance().removeHandler(handler_.get());
        registered_ = false;
    }
    // A button that leaves the screen is not held any more.
    unschedule(kLimiterKey);
    // With the finger forgotten, the rest of its touch is ignored, even if the button enters again
    // meanwhile.
    touchId_ = -1;
    if (active_ || (holdable_ && value_)) {
        active_ = false;
        if (holdable_) value_ = 0;
        changed();
    }
    Node::onExit();
}

void ControlButton::setStatus(bool enabled) {
    if (status_ == enabled) return;
    status_ = enabled;
    changed();
}

bool ControlButton::insideSquare(Vec2 p) const {
    return p.x >= -radius_ && p.x <= radius_ && p.y >= -radius_ && p.y <= radius_;
}

bool ControlButton::touchBegan(Touch* t) {
    if (!status_ || !isRunning()) return false;
    // A hidden button (the HUD hides them while the race is paused) cannot be pressed.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    Vec2 p = convertToNodeSpace(t->getLocation());
    if (!insideSquare(p) || !insideCircle(p)) return false;
    touchId_ = t->id;
    press();
    return true;
}

// With radius 32, a finger at (30, 30) is inside the square, but 1800 is not below 1024, so the
// button releases. At (40, 0) it is beyond the square and the button stays active.
void ControlButton::touchMoved(Touch* t) {
    if (t->id != touchId_ || !active_) return;
    Vec2 p = convertToNodeSpace(t->getLocation());
    if (!insideSquare(p)) return;  // far away: the state stays as it is
    if (insideCircle(p)) return;   // still on the button
    active_ = false;
    if (holdable_) value_ = 0;
    changed();
}

void ControlButton::touchEnded(Touch* t) {
    if (t->id != touchId_) return;
    touchId_ = -1;
    if (!active_) return;
    if (holdable_) value_ = 0;
    // A plain button stays active here, as its timer ends the press in endPress().
    if (holdable_ || toggleable_) active_ = false;
    changed();
}

void ControlButton::press() {
    active_ = true;
    if (holdable_) value_ = 1;
    // Flips on the press, not the lift: two presses give 1, then 0, and sliding off does not undo
    // it.
    if (toggleable_) value_ = value_ ? 0 : 1;
    if (!holdable_ && !toggleable_) {
        // A plain button reports one short press, however long the finger stays.
        value_ = 1;
        scheduleOnce([this](float) { endPress(); }, kLimiterKey, rateLimit_);
    }
    changed();
}

void ControlButton::endPress() {
    value_ = 0;
    active_ = false;
    changed();
}

void ControlButton::changed() {
    if (listener_) listener_();
}

}  // namespace rl
