#pragma once
// An on-screen push button: a circle around the node's origin that a finger presses.
//
// State rules (the race reads `active` every frame):
//   - a touch that begins inside the circle makes the button active and is kept from every later
//     handler; a touch beginning elsewhere is left alone;
//   - while active, the finger moving to a point inside the circle keeps it active, to a point inside
//     the circle's bounding square but outside the circle releases it (for good, for that touch),
//     and beyond the square changes nothing;
//   - lifting the finger releases a holdable or toggleable button; a plain button stays active for
//     `rateLimit` seconds after the press and then releases by itself.
//   - `value`: 1 while a holdable button is held; flipped on each press of a toggleable one; 1 for
//     `rateLimit` seconds after a press of a plain one.
#include <functional>
#include <memory>

#include "scene/Node.h"

namespace rl {

class Touch;

class ControlButton : public Node {
public:
    static constexpr int kTouchPriority = 1;

    // rect: origin = the button's position, size = its content size.
    static ControlButton* create(const Rect& rect);
    bool initWithRect(const Rect& rect);

    void setRadius(float r) { radius_ = r; }
    float getRadius() const { return radius_; }
    void setIsHoldable(bool v) { holdable_ = v; }
    bool isHoldable() const { return holdable_; }
    void setIsToggleable(bool v) { toggleable_ = v; }
    bool isToggleable() const { return toggleable_; }
    void setRateLimit(float seconds) { rateLimit_ = seconds; }
    float getRateLimit() const { return rateLimit_; }
    // A disabled button takes no touches and shows its disabled picture.
    void setStatus(bool enabled);
    bool getStatus() const { return status_; }

    bool isActive() const { return active_; }
    int getValue() const { return value_; }

    // Called after every change of active, value or status (the skin picks its picture).
    void setStateListener(std::function<void()> cb) { listener_ = std::move(cb); }

    // Touch entry points (the dispatcher calls them through the registered handler; tests may too).
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);

    void onEnter() override;
    void onExit() override;

    ControlButton();
    ~ControlButton() override;

private:
    class Handler;
    // The point in the button's space; false when it lies beyond the circle's bounding square.
    bool insideSquare(Vec2 local) const;
    bool insideCircle(Vec2 local) const { return local.x * local.x + local.y * local.y < radius_ * radius_; }
    void press();
    void endPress();
    void changed();

    std::unique_ptr<Handler> handler_;
    float radius_ = 32;
    float rateLimit_ = 1.0f / 120;
    bool holdable_ = false, toggleable_ = false;
    bool status_ = true, active_ = false;
    int value_ = 0;
    int touchId_ = -1;
    bool registered_ = false;
    std::function<void()> listener_;
};

}  // namespace rl
