/*
 * Steps through a list of menu items, showing one at a time. The list keeps a reference to each
 * item, while only the shown one is attached as a child, under kCurrentItemTag. Selection changes
 * pass through setSelectedIndex, which swaps the child and takes over its size.
 */
#include "scene/MenuItemToggle.h"

namespace rl {

namespace {
constexpr int kCurrentItemTag = 0x7A01;
}

MenuItemToggle* MenuItemToggle::createWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    t->initWithItems(std::move(callback), items);
    t->autorelease();
    return t;
}

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    initWithCallback(std::move(callback));
    for (MenuItem* i : items) addSubItem(i);
    return !items_.empty();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.emplace_back(item);
    if (selectedIndex_ < 0) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(items_.size())) return nullptr;
    return items_[selectedIndex_].get();
}

void MenuItemToggle::setSelectedIndex(int i) {
    if (i < 0 || i >= static_cast<int>(items_.size())) return;
    // The tag test lets the same index attach its item again if the child has been removed from
    // outside.
    if (i == selectedIndex_ && getChildByTag(kCurrentItemTag)) return;
    // Removed without cleanup, so the hidden item keeps its actions and timers, paused until it is
    // shown again.
    if (MenuItem* old = getSelectedItem(); old && old->getParent() == this) removeChild(old, false);
    selectedIndex_ = i;
    MenuItem* item = items_[i].get();
    addChild(item, 0, kCurrentItemTag);
    Size s = item->getContentSize();
    setContentSize(s);
    item->setPosition(s.width / 2, s.height / 2);
}

void MenuItemToggle::activate() {
    if (!enabled_) return;
    // Advance first, so the callback reads the new index; with three items, index 2 gives (2 + 1)
    // % 3 = 0.
    if (!items_.empty()) setSelectedIndex((selectedIndex_ + 1) % static_cast<int>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = getSelectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = getSelectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are updated too, so a later switch shows the same state.
    for (auto& i : items_) i->setEnabled(enabled);
}

void MenuItemToggle::setColor(Color3B c) {
    MenuItem::setColor(c);
    for (auto& i : items_) i->setColor(c);
}

}  // namespace rl
