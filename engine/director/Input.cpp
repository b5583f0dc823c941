// The input queue and the back-key and accelerometer dispatchers.
//
// Handlers removed while an event is being delivered are skipped; handlers added meanwhile wait
// for the next event.
#include "director/Input.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "director/Application.h"
#include "director/Director.h"
#include "director/Touch.h"

namespace rl {

namespace {
std::vector<InputEvent>& queue() {
    static std::vector<InputEvent> q;
    return q;
}

// Registration-ordered handler list with safe removal during dispatch.
template <class H>
class HandlerList {
public:
    void add(H* h) {
        if (!h) return;
        for (auto& e : list_)
            if (e->handler == h) return;
        list_.push_back(std::make_shared<Entry>(Entry{h}));
    }
    void remove(H* h) {
        for (auto it = list_.begin(); it != list_.end(); ++it) {
            if ((*it)->handler == h) {
                (*it)->alive = false;
                list_.erase(it);
                return;
            }
        }
    }
    void removeAll() {
        for (auto& e : list_) e->alive = false;
        list_.clear();
    }
    template <class F>
    void each(F&& f) {
        const auto snapshot = list_;
        for (auto& e : snapshot)
            if (e->alive) f(e->handler);
    }

private:
    struct Entry {
        H* handler;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> list_;
};

HandlerList<KeypadHandler>& keypads() {
    static HandlerList<KeypadHandler> l;
    return l;
}
HandlerList<AccelerometerHandler>& accelerometers() {
    static HandlerList<AccelerometerHandler> l;
    return l;
}
}  // namespace

InputQueue& InputQueue::instance() {
    static InputQueue q;
    return q;
}

void InputQueue::push(const InputEvent& e) { queue().push_back(e); }
void InputQueue::clear() { queue().clear(); }

void InputQueue::deliver() {
    // Events queued while delivering (by handlers) wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue());
    if (hook_) hook_->frameEvents(events);
    TouchDispatcher& touches = TouchDispatcher::instance();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::TouchDown:
                touches.touchBegan(e.id, e.point);
                break;
            case InputEvent::Kind::TouchMove:
                touches.touchMoved(e.id, e.point);
                break;
            case InputEvent::Kind::TouchUp:
                touches.touchEnded(e.id, e.point);
                break;
            case InputEvent::Kind::BackKey:
                KeypadDispatcher::instance().dispatchBack();
                break;
            case InputEvent::Kind::RestartKey:
                KeypadDispatcher::instance().dispatchRestart();
                break;
            case InputEvent::Kind::Accelerometer: {
                Director* d = Director::shared();
                Acceleration a{e.ax, e.ay, e.az,
                               static_cast<double>(d->getTotalFrames()) * d->getAnimationInterval()};
                AccelerometerDispatcher::instance().dispatch(a);
                break;
            }
            case InputEvent::Kind::Background:
                if (Application* app = Application::shared()) app->applicationDidEnterBackground();
                break;
            case InputEvent::Kind::Foreground:
                if (Application* app = Application::shared()) app->applicationWillEnterForeground();
                break;
        }
    }
}

KeypadDispatcher& KeypadDispatcher::instance() {
    static KeypadDispatcher d;
    return d;
}
void KeypadDispatcher::add(KeypadHandler* h) { keypads().add(h); }
void KeypadDispatcher::remove(KeypadHandler* h) { keypads().remove(h); }
void KeypadDispatcher::removeAll() { keypads().removeAll(); }
void KeypadDispatcher::dispatchBack() {
    keypads().each([](KeypadHandler* h) { h->keyBackClicked(); });
}
void KeypadDispatcher::dispatchRestart() {
    keypads().each([](KeypadHandler* h) { h->keyRestartClicked(); });
}

AccelerometerDispatcher& AccelerometerDispatcher::instance() {
    static AccelerometerDispatcher d;
    return d;
}
void AccelerometerDispatcher::add(AccelerometerHandler* h) { accelerometers().add(h); }
void AccelerometerDispatcher::remove(AccelerometerHandler* h) { accelerometers().remove(h); }
void AccelerometerDispatcher::removeAll() { accelerometers().removeAll(); }
void AccelerometerDispatcher::dispatch(const Acceleration& a) {
    accelerometers().each([&](AccelerometerHandler* h) { h->didAccelerate(a); });
}

}  // namespace rl
