// Layer: input registration follows the enable flags, and only while the layer is running.
#include "scene/Layer.h"

#include "director/Director.h"

namespace rl {

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

Layer::~Layer() {
    // Normally gone on exit already; a layer must never stay behind in a dispatcher.
    unregisterTouches();
    KeypadDispatcher::instance().remove(this);
    AccelerometerDispatcher::instance().remove(this);
}

// Starts window-sized; a subclass that wants another size sets it after this call, as LayerColor
// does.
bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addStandardHandler(static_cast<StandardTouchHandler*>(this), 0);
}

// Takes the layer out under both handler types, because an override of registerWithTouchDispatcher
// may have joined as a targeted handler. Layer itself is not a TargetedTouchHandler, so the cast
// finds one only in a subclass that adds it.
void Layer::unregisterTouches() {
    TouchDispatcher& d = TouchDispatcher::instance();
    d.removeHandler(static_cast<StandardTouchHandler*>(this));
    if (auto* targeted = dynamic_cast<TargetedTouchHandler*>(this)) d.removeHandler(targeted);
}

// Off screen this just records the flag and onEnter registers later; on a running layer it takes
// effect at once. The early return keeps a repeated call from registering twice.
void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!isRunning()) return;
    if (on) {
        registerWithTouchDispatcher();
    } else {
        unregisterTouches();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    if (on) {
        KeypadDispatcher::instance().add(this);
    } else {
        KeypadDispatcher::instance().remove(this);
    }
}

void Layer::setAccelerometerEnabled(bool on) {
    if (accelerometerEnabled_ == on) return;
    accelerometerEnabled_ = on;
    if (!isRunning()) return;
    if (on) {
        AccelerometerDispatcher::instance().add(this);
    } else {
        AccelerometerDispatcher::instance().remove(this);
    }
}

// Catches up with flags that were set while the layer was not running.
void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) KeypadDispatcher::instance().add(this);
    if (accelerometerEnabled_) AccelerometerDispatcher::instance().add(this);
    Node::onEnter();
}

// The flags stay set, so the next onEnter registers the same inputs again.
void Layer::onExit() {
    if (touchEnabled_) unregisterTouches();
    if (keypadEnabled_) KeypadDispatcher::instance().remove(this);
    if (accelerometerEnabled_) AccelerometerDispatcher::instance().remove(this);
    Node::onExit();
}

}  // namespace rl
