// The input queue and the back-key and accelerometer dispatchers.
//
// Handlers removed while an event is being delivered are skipped; handlers added meanwhile wait
// for the next event.
#include "director/Input.h"

#include <algorithm>
#include <vector>

#include "director/Application.h"
#include "director/Director.h"
#include "director/Touch.h"

namespace rl {

namespace {

// Registration-ordered handler list with safe removal during dispatch: a handler removed meanwhile
// is marked and skipped, one added meanwhile waits for the next event; the list is tidied once no
// dispatch walks it.
template <class H>
class HandlerList {
public:
    void add(H* h) {
        if (!h) return;
        for (const Entry& e : list_)
            if (e.handler == h) return;
        list_.push_back(Entry{h});
    }
    void remove(H* h) {
        for (auto it = list_.begin(); it != list_.end(); ++it) {
            if (it->handler == h) {
                if (walking_ > 0) {
                    it->handler = nullptr;
                    holes_ = true;
                } else {
                    list_.erase(it);
                }
                return;
            }
        }
    }
    void removeAll() {
        if (walking_ == 0) {
            list_.clear();
            return;
        }
        for (Entry& e : list_) e.handler = nullptr;
        holes_ = true;
    }
    template <class F>
    void each(F&& f) {
        ++walking_;
        const std::size_t n = list_.size();
        for (std::size_t i = 0; i < n && i < list_.size(); ++i)
            if (H* h = list_[i].handler) f(h);
        if (--walking_ == 0 && holes_) {
            holes_ = false;
            std::erase_if(list_, [](const Entry& e) { return !e.handler; });
        }
    }

private:
    struct Entry {
        H* handler;
    };
    std::vector<Entry> list_;
    int walking_ = 0;
    bool holes_ = false;
};

// Made before main (as the queue is): reaching them costs no check that they exist.
HandlerList<KeypadHandler> gKeypads;
HandlerList<AccelerometerHandler> gAccelerometers;
HandlerList<KeypadHandler>& keypads() { return gKeypads; }
HandlerList<AccelerometerHandler>& accelerometers() { return gAccelerometers; }
}  // namespace

namespace {
// Made before main, so asking for it (several times a frame) costs no check that it exists.
InputQueue gQueue;
}  // namespace

InputQueue& InputQueue::instance() { return gQueue; }

void InputQueue::clear() { queued_.clear(); }

void InputQueue::deliver() {
    // Events queued while delivering (by handlers) wait for the next frame. The buffer the last
    // delivery used is taken for its capacity (a frame's events cost no allocation), and by swaps
    // only, so a delivery started from a handler still works on buffers of its own.
    std::vector<InputEvent> events;
    events.swap(spare_);
    events.clear();
    events.swap(queued_);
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
    spare_.swap(events);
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
