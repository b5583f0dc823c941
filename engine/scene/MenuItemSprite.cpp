/*
 * Shows one of up to three child nodes according to the item's enabled and selected flags. The
 * setters swap a picture through replaceImage, and each change of picture or state ends in
 * updateImagesVisibility, which works out afresh what is visible.
 */
#include "scene/MenuItemSprite.h"

namespace rl {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    item->initWithNodes(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, Callback callback) {
    initWithCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return normal != nullptr;
}

// The old picture leaves the children while slot still holds it; only then does slot take the new
// one. A null n just empties the slot.
void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* n, int z) {
    if (slot == n) return;
    if (slot) removeChild(slot.get(), true);
    slot.reset(n);
    if (n) {
        // The pictures fill the item from its bottom-left corner.
        n->setAnchorPoint({0, 0});
        n->setPosition(0, 0);
        addChild(n, z);
    }
}

void MenuItemSprite::setNormalImage(Node* n) {
    replaceImage(normal_, n, 0);
    // The normal picture alone sets the item's size, and with it the touch area.
    setContentSize(n ? n->getContentSize() : Size{});
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* n) {
    replaceImage(selectedImage_, n, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* n) {
    replaceImage(disabled_, n, 0);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A state without its own picture falls back to the normal one: a disabled item with no
    // disabled picture shows normal, even if selected_ is still set.
    bool showDisabled = !enabled_ && disabled_;
    bool showSelected = enabled_ && selected_ && selectedImage_;
    if (normal_) normal_->setVisible(!showDisabled && !showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
}

void MenuItemSprite::setColor(Color3B c) {
    MenuItem::setColor(c);
    for (Node* n : {normal_.get(), selectedImage_.get(), disabled_.get()})
        if (n) n->setColor(c);
}

}  // namespace rl
