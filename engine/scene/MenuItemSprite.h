#pragma once
// A menu item drawn by nodes: a normal one, and optionally one shown while selected and one shown
// while disabled. The item takes the normal node's size; its colour passes to all three (opacity
// cascades to them through the tree).
#include "scene/MenuItem.h"

namespace rl {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* n);
    void setSelectedImage(Node* n);
    void setDisabledImage(Node* n);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B c) override;

    MenuItemSprite() = default;

protected:
    void updateImagesVisibility();

private:
    void replaceImage(RefPtr<Node>& slot, Node* n, int z);

    // Children of the item, also held here so one removed behind our back never dangles.
    RefPtr<Node> normal_, selectedImage_, disabled_;
};

}  // namespace rl
