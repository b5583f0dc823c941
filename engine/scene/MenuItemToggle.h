#pragma once
// A menu item that cycles through sub-items: activating it shows the next one, then runs its
// callback (which reads getSelectedIndex()). Only the shown sub-item is a child.
#include <vector>

#include "scene/MenuItem.h"

namespace rl {

class MenuItemToggle : public MenuItem {
public:
    template <class... Items>
    static MenuItemToggle* create(Callback callback, Items*... items) {
        return createWithItems(std::move(callback), std::vector<MenuItem*>{items...});
    }
    static MenuItemToggle* createWithItems(Callback callback, const std::vector<MenuItem*>& items);
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    std::size_t subItemCount() const { return items_.size(); }
    MenuItem* getSelectedItem() const;
    int getSelectedIndex() const { return selectedIndex_; }
    // Shows sub-item i (ignored when out of range); does not run the callback.
    void setSelectedIndex(int i);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B c) override;

    MenuItemToggle() = default;

private:
    std::vector<RefPtr<MenuItem>> items_;
    int selectedIndex_ = -1;
};

}  // namespace rl
