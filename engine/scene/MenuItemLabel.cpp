/*
 * Wraps a label node as a menu item, mirroring its size and driving its colour and the press zoom.
 * The zoom scales the item, not the label, and both directions share one action tag, so a new zoom
 * replaces the running one.
 */
#include "scene/MenuItemLabel.h"

#include "actions/IntervalActions.h"
#include "scene/LabelTTF.h"

namespace rl {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    item->initWithLabel(label, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    initWithCallback(std::move(callback));
    setLabel(label);
    return label != nullptr;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_ == label) return;
    if (label_) removeChild(label_.get(), true);
    label_.reset(label);
    if (label) {
        label->setAnchorPoint({0, 0});
        label->setPosition(0, 0);
        addChild(label);
        // Remembered as the colour to return to when the item is enabled again.
        colorBackup_ = label->getColor();
    }
    setContentSize(label ? label->getContentSize() : Size{});
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* l = dynamic_cast<LabelTTF*>(label_.get())) {
        l->setString(text);
        setContentSize(l->getContentSize());
    }
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // A press interrupted by another one starts from the resting scale, not from the zoomed one.
    if (Action* running = getActionByTag(kZoomActionTag)) {
        stopAction(running);
    } else {
        // With no zoom running, the current scale is the resting one. If a press comes while the
        // item is shrinking back through 1.1 to 1, originalScale_ stays 1 and the target is 1.2,
        // not 1.32.
        originalScale_ = getScale();
    }
    Action* zoom = ScaleTo::create(0.1f, originalScale_ * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* back = ScaleTo::create(0.1f, originalScale_);
    back->setTag(kZoomActionTag);
    runAction(back);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Recolours only when the flag really changes, so it must run before the base class stores the
    // new value.
    if (enabled_ != enabled && label_) label_->setColor(enabled ? colorBackup_ : disabledColor_);
    MenuItem::setEnabled(enabled);
}

void MenuItemLabel::setColor(Color3B c) {
    MenuItem::setColor(c);
    colorBackup_ = c;
    // While disabled, the new colour waits in colorBackup_ until the item is enabled.
    if (label_ && enabled_) label_->setColor(c);
}

}  // namespace rl
