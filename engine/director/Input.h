#pragma once
// The one input path: devices (through the host's mapping), input scripts, the autopilot and tests all
// queue these events; the director delivers them at the start of the next frame.
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace rl {

struct InputEvent {
    // RestartKey: a desktop's key for starting the current thing again (no phone has one).
    enum class Kind { TouchDown, TouchMove, TouchUp, BackKey, Accelerometer, Background, Foreground, RestartKey };
    Kind kind = Kind::TouchDown;
    int id = 0;    // finger
    Vec2 point;    // design points, origin bottom left
    float ax = 0, ay = 0, az = 0;  // accelerometer in g
};

// Sees each frame's events just before they are delivered, and may change them: a recorder keeps
// a copy, a replay puts its own events in place of the devices'. Called every frame, events or not.
class InputFrameHook {
public:
    virtual ~InputFrameHook() = default;
    virtual void frameEvents(std::vector<InputEvent>& events) = 0;
};

class InputQueue {
public:
    static InputQueue& instance();
    void push(const InputEvent& e) { queued_.push_back(e); }
    void touchDown(int id, Vec2 p) { push({InputEvent::Kind::TouchDown, id, p}); }
    void touchMove(int id, Vec2 p) { push({InputEvent::Kind::TouchMove, id, p}); }
    void touchUp(int id, Vec2 p) { push({InputEvent::Kind::TouchUp, id, p}); }
    void backKey() { InputEvent e; e.kind = InputEvent::Kind::BackKey; push(e); }
    void restartKey() { InputEvent e; e.kind = InputEvent::Kind::RestartKey; push(e); }
    void accelerometer(float x, float y, float z) {
        InputEvent e; e.kind = InputEvent::Kind::Accelerometer; e.ax = x; e.ay = y; e.az = z; push(e);
    }
    // Deliver everything queued (touches to the dispatcher, back key and tilt to enabled layers,
    // background/foreground to the application's lifecycle handlers).
    void deliver();
    void clear();
    // One hook at a time (null for none); the caller keeps it alive while it is set.
    void setFrameHook(InputFrameHook* hook) { hook_ = hook; }
    InputFrameHook* frameHook() const { return hook_; }

private:
    InputFrameHook* hook_ = nullptr;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> spare_;  // the buffer the last delivery used
};

// Back key and accelerometer receivers (layers register while enabled).
class KeypadHandler {
public:
    virtual ~KeypadHandler() = default;
    virtual void keyBackClicked() {}
    virtual void keyRestartClicked() {}
};
struct Acceleration { float x = 0, y = 0, z = 0; double timestamp = 0; };
class AccelerometerHandler {
public:
    virtual ~AccelerometerHandler() = default;
    virtual void didAccelerate(const Acceleration&) {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher& instance();
    void add(KeypadHandler* h);
    void remove(KeypadHandler* h);
    void dispatchBack();  // every registered handler, in registration order
    void dispatchRestart();
    void removeAll();
};

class AccelerometerDispatcher {
public:
    static AccelerometerDispatcher& instance();
    void add(AccelerometerHandler* h);
    void remove(AccelerometerHandler* h);
    void dispatch(const Acceleration& a);
    void removeAll();
};

}  // namespace rl
