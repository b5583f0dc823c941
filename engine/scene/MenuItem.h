#pragma once
// The base of everything a Menu holds: an enabled flag, a selected (finger on it) state and the
// callback run when the item is activated.
#include <functional>

#include "scene/Node.h"

namespace rl {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool init() override;
    bool initWithCallback(Callback callback);

    // Runs the callback with this item as sender (only while enabled).
    virtual void activate();
    // The finger is on the item / left it or lifted.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setCallback(Callback cb) { callback_ = std::move(cb); }

    // Whether a point in world space falls on the item (tested in the item's own space, so its
    // scale and rotation count).
    bool hitTest(Vec2 worldPoint) const;

    MenuItem() = default;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace rl
