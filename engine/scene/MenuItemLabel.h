#pragma once
// A menu item shown by a label (or any node): it takes the label's size, greys the label while
// disabled and grows it a little while the finger is on it.
#include <string>

#include "scene/MenuItem.h"

namespace rl {

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    bool initWithLabel(Node* label, Callback callback);

    void setLabel(Node* label);
    Node* getLabel() const { return label_.get(); }
    // Changes the text when the label is a LabelTTF, and the item's size with it.
    void setString(const std::string& text);

    void setDisabledColor(Color3B c) { disabledColor_ = c; }
    Color3B getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B c) override;

    static constexpr int kZoomActionTag = 0x7A00;
    MenuItemLabel() = default;

private:
    RefPtr<Node> label_;  // a child of the item, held so it never dangles
    Color3B colorBackup_;
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1;
};

}  // namespace rl
