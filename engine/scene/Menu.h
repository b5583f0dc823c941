#pragma once
// A layer of menu items. It takes a touch that begins on an enabled, visible item (before any other
// handler, and keeps it from them), follows the finger from item to item and activates the item
// under the finger when it lifts. A touch that begins elsewhere is left to the others.
#include <memory>
#include <vector>

#include "director/Touch.h"
#include "scene/Layer.h"

namespace rl {

class MenuItem;

class Menu : public Layer {
public:
    static constexpr int kTouchPriority = -128;
    static constexpr float kDefaultPadding = 5;

    template <class... Items>
    static Menu* create(Items*... items) {
        return createWithArray(std::vector<MenuItem*>{items...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);

    // Items are laid out around the menu's position (its origin), top to bottom or left to right,
    // with `padding` points between neighbours.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // A disabled menu takes no touches (its items keep their own enabled flags).
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // The enabled, visible item under a point in world space, topmost first; null when none.
    MenuItem* itemForTouch(Vec2 worldPoint) const;
    // The item the finger is on while a touch is tracked.
    MenuItem* getSelectedItem() const { return selected_; }

    void onEnter() override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

    Menu();
    ~Menu() override;

private:
    class Handler;
    friend class Handler;
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t);
    void touchCancelled(Touch* t);
    std::vector<MenuItem*> items() const;

    std::unique_ptr<Handler> handler_;
    MenuItem* selected_ = nullptr;  // one of the children
    int trackedTouch_ = -1;
    bool tracking_ = false;
    bool enabled_ = true;
    bool registered_ = false;
};

}  // namespace rl
