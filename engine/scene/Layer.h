#pragma once
// A window-sized node that can receive touches (as sets), the back key and accelerometer samples.
// Each kind of input is switched on separately and reaches the layer only while it is running.
#include "director/Input.h"
#include "director/Touch.h"
#include "scene/Node.h"

namespace rl {

class Layer : public Node, public StandardTouchHandler, public KeypadHandler, public AccelerometerHandler {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    // How the layer joins the touch dispatcher when touches are on: by default as a standard
    // handler of priority 0. A layer that also is a TargetedTouchHandler may register that instead.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

protected:
    ~Layer() override;

private:
    void unregisterTouches();
    bool touchEnabled_ = false, keypadEnabled_ = false, accelerometerEnabled_ = false;
};

}  // namespace rl
