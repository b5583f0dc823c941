/*
 * Routes one touch at a time to the items of a menu and lays those items out in a column or row
 * around its origin. A handler object joins the touch dispatcher in onEnter, leaves it in onExit,
 * and passes what it receives to the menu's private touch methods. touchBegan claims a touch,
 * touchMoved shifts the selection and touchEnded or touchCancelled closes it, with tracking_,
 * trackedTouch_ and selected_ carrying the state between them. An item is activated from
 * touchEnded, after that state has been cleared.
 */
#include "scene/Menu.h"

#include "director/Director.h"
#include "scene/MenuItem.h"

namespace rl {

// Holds a plain pointer back to the menu, which owns the handler; the menu must therefore
// deregister it before going away.
class Menu::Handler : public TargetedTouchHandler {
public:
    explicit Handler(Menu* m) : menu_(m) {}
    bool touchBegan(Touch* t) override { return menu_->touchBegan(t); }
    void touchMoved(Touch* t) override { menu_->touchMoved(t); }
    void touchEnded(Touch* t) override { menu_->touchEnded(t); }
    void touchCancelled(Touch* t) override { menu_->touchCancelled(t); }

private:
    Menu* menu_;
};

Menu::Menu() : handler_(std::make_unique<Handler>(this)) {}

Menu::~Menu() {
    if (registered_) TouchDispatcher::instance().removeHandler(handler_.get());
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (!m->initWithArray(items)) {
        m->release();
        return nullptr;
    }
    m->autorelease();
    return m;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // The menu's origin is the centre of the screen; items sit around it.
    Size win = Director::shared()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    // Later items get a higher z and so lie on top; null entries are skipped without using up a z.
    for (MenuItem* item : items) {
        if (item) addChild(item, z++);
    }
    return true;
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> out;
    for (Node* n : getChildren()) {
        if (auto* i = dynamic_cast<MenuItem*>(n)) out.push_back(i);
    }
    return out;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    auto list = items();
    // Starting at -padding cancels the one gap too many that the loop adds. Heights 40 and 20 with
    // padding 5 total 65, so y starts at 32.5 and the centres land at 12.5 and -22.5. Hidden items
    // take up room too.
    float height = -padding;
    for (MenuItem* i : list) height += i->getContentSize().height * i->getScaleY() + padding;
    float y = height / 2;
    for (MenuItem* i : list) {
        float h = i->getContentSize().height * i->getScaleY();
        i->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    auto list = items();
    // Same scheme from left to right: widths 30 and 50 with padding 10 total 90, x starts at -45
    // and the centres land at -30 and 20.
    float width = -padding;
    for (MenuItem* i : list) width += i->getContentSize().width * i->getScaleX() + padding;
    float x = -width / 2;
    for (MenuItem* i : list) {
        float w = i->getContentSize().width * i->getScaleX();
        i->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

MenuItem* Menu::itemForTouch(Vec2 worldPoint) const {
    const auto& children = getChildren();  // drawing order: the last drawn is on top
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    if (!registered_) {
        TouchDispatcher::instance().addTargetedHandler(handler_.get(), kTouchPriority, true);
        registered_ = true;
    }
}

void Menu::onExit() {
    if (registered_) {
        TouchDispatcher::instance().removeHandler(handler_.get());
        registered_ = false;
    }
    // A touch may still be in progress here; dropping it lets the menu accept a new one when it
    // enters again.
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    tracking_ = false;
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // selected_ is a plain pointer, so it must be cleared before the child can be freed.
    if (child == selected_) selected_ = nullptr;
    Layer::removeChild(child, cleanup);
}

bool Menu::touchBegan(Touch* t) {
    // While one finger is tracked, a second one is refused.
    if (tracking_ || !enabled_ || !isRunning()) return false;
    // A hidden ancestor hides the menu as well, so the whole parent chain is checked.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(t->getLocation());
    if (!item) return false;
    tracking_ = true;
    trackedTouch_ = t->id;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* t) {
    if (!tracking_ || t->id != trackedTouch_) return;
    MenuItem* item = itemForTouch(t->getLocation());
    // Both are null while the finger stays beside the items; tracking goes on, so sliding back
    // onto an item selects it again.
    if (item == selected_) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

void Menu::touchEnded(Touch* t) {
    if (!tracking_ || t->id != trackedTouch_) return;
    tracking_ = false;
    // The item's callback may replace the scene and drop this menu; keep both alive until done.
    RefPtr<Menu> keepMenu(this);
    if (selected_) selected_->unselected();
    selected_ = nullptr;
    // Only the item under the lifting finger fires; lifting beside every item does nothing.
    RefPtr<MenuItem> item(itemForTouch(t->getLocation()));
    if (item) item->activate();
}

void Menu::touchCancelled(Touch* t) {
    if (!tracking_ || t->id != trackedTouch_) return;
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

}  // namespace rl
