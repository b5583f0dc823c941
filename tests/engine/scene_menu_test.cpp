// Menus: which touches a menu claims, which item a lift activates, and the item layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Ref.h"
#include "core_fixture.h"
#include "director/Input.h"
#include "director/Touch.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemToggle.h"
#include "scene/Node.h"
#include "widgets/ControlButton.h"

using namespace rl;

namespace {

// Sees the touches no targeted handler claimed.
struct Probe : StandardTouchHandler {
    int began = 0;
    // Adds the size of the set rather than 1, because one call can carry several touches.
    void touchesBegan(const TouchSet& s) override { began += static_cast<int>(s.size()); }
};

// The callback holds the log by reference and the name by value: the log has to outlive the item,
// while the name would otherwise dangle once this function returns. The size is set by hand as it
// is the area a touch is tested against.
MenuItem* makeItem(std::vector<std::string>& log, const std::string& name, Size size) {
    MenuItem* item = MenuItem::create([&log, name](Ref*) { log.push_back(name); });
    item->setContentSize(size);
    return item;
}

class MenuTest : public ::testing::Test {
protected:
    // No director runs the stage here, so onEnter() is called by hand; menus added to it
    // afterwards are on stage and listen for touches. The extra retain() keeps the stage alive
    // until TearDown().
    void SetUp() override {
        stage = Node::create();
        stage->retain();
        stage->onEnter();
        TouchDispatcher::instance().addStandardHandler(&probe);
    }
    // The dispatcher is emptied first because it holds the address of the fixture's probe. The
    // stage then leaves in the order exit, cleanup, release, and the pool is drained while the log
    // the callbacks refer to still exists.
    void TearDown() override {
        TouchDispatcher::instance().removeAll();
        stage->onExit();
        stage->cleanup();
        stage->release();
        AutoreleasePool::drain();
    }
    Node* stage = nullptr;
    Probe probe;
    // Names of the items whose callbacks ran, in order, so a test can check both who fired and how
    // often.
    std::vector<std::string> activated;
};

}  // namespace

// Two items side by side around a menu at (200, 100): "on" (enabled) from x 150..190 and "off"
// (disabled) from x 210..250, both y 90..110.
TEST_F(MenuTest, ClaimsOnlyTouchesOnEnabledItemsAndActivatesOnLiftOverTheItem) {
    // Claiming and firing are separate outcomes: a touch that starts on the item stays claimed
    // even when the lift lands elsewhere and fires nothing.
    struct Case {
        const char* what;
        Vec2 down;
        std::vector<Vec2> moves;
        Vec2 up;
        bool claimed;
        std::vector<std::string> fired;
    };
    // The enabled item is centred on 200 - 30 = 170 and is 40 × 20, so (170, 140) lies 30 points
    // above its top edge at 110 and (120, 100) lies 30 points left of its edge at 150.
    const std::vector<Case> cases = {
        {"tap on the enabled item", {170, 100}, {}, {172, 101}, true, {"on"}},
        {"slide off the item and lift", {170, 100}, {{170, 140}}, {170, 140}, true, {}},
        {"slide off and back, lift on it", {170, 100}, {{170, 140}, {180, 95}}, {180, 95}, true, {"on"}},
        {"lift beside the item with no move event", {170, 100}, {}, {120, 100}, true, {}},
        {"begin on the disabled item", {230, 100}, {}, {230, 100}, false, {}},
        {"slide onto the disabled item", {170, 100}, {{230, 100}}, {230, 100}, true, {}},
        {"begin on nothing", {200, 200}, {{170, 100}}, {170, 100}, false, {}},
    };
    MenuItem* on = makeItem(activated, "on", {40, 20});
    MenuItem* off = makeItem(activated, "off", {40, 20});
    off->setEnabled(false);
    on->setPosition(-30, 0);
    off->setPosition(30, 0);
    Menu* menu = Menu::create(on, off);
    menu->setPosition(200, 100);
    stage->addChild(menu);

    // One menu serves the cases in turn, so the checks that nothing stays selected also guarantee
    // a clean start for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activated.clear();
        probe.began = 0;
        auto& d = TouchDispatcher::instance();
        d.touchBegan(1, c.down);
        // The probe hears just the touches no menu took, so a count of 0 means claimed and 1 means
        // passed on.
        EXPECT_EQ(probe.began, c.claimed ? 0 : 1);
        if (c.claimed) {
            // Selection happens at touch down, before any move or lift has been sent.
            EXPECT_EQ(menu->getSelectedItem(), on);
            EXPECT_TRUE(on->isSelected());
        }
        for (Vec2 m : c.moves) d.touchMoved(1, m);
        // The lift position is judged on its own: in the case without move events the item is
        // still selected when the touch ends at (120, 100), and it must not fire.
        d.touchEnded(1, c.up);
        EXPECT_EQ(activated, c.fired);
        EXPECT_FALSE(on->isSelected());
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, HiddenMenusItemsAndDisabledMenusClaimNothing) {
    MenuItem* item = makeItem(activated, "a", {40, 20});
    Menu* menu = Menu::create(item);
    menu->setPosition(100, 100);
    stage->addChild(menu);
    // Returns whether the menu claimed the tap, read from the probe having heard nothing. The
    // count is reset first so earlier taps do not leak in.
    auto tap = [&] {
        probe.began = 0;
        TouchDispatcher::instance().touchBegan(1, {100, 100});
        TouchDispatcher::instance().touchEnded(1, {100, 100});
        return probe.began == 0;
    };
    // Each obstacle is lifted before the next is set, so a refused tap has a single cause. The
    // last one hides the stage and not the menu: an ancestor's visibility counts too.
    item->setVisible(false);
    EXPECT_FALSE(tap());
    item->setVisible(true);
    menu->setEnabled(false);
    EXPECT_FALSE(tap());
    menu->setEnabled(true);
    stage->setVisible(false);
    EXPECT_FALSE(tap());
    stage->setVisible(true);
    EXPECT_TRUE(tap());
    // Three taps were refused and one accepted, so exactly one callback may have run.
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
    // Off the stage the menu stops listening.
    menu->removeFromParent();
    EXPECT_FALSE(tap());
}

TEST_F(MenuTest, HitTestFollowsTheItemsScale) {
    MenuItem* item = makeItem(activated, "big", {20, 20});
    item->setScale(2);  // now covers -20..20 around the menu's origin
    Menu* menu = Menu::create(item);
    menu->setPosition(100, 100);
    stage->addChild(menu);
    // The touch is 17 points right of and 17 below the centre: outside the unscaled half size of
    // 10, inside the scaled one of 20.
    TouchDispatcher::instance().touchBegan(1, {117, 83});
    TouchDispatcher::instance().touchEnded(1, {117, 83});
    EXPECT_EQ(activated, std::vector<std::string>{"big"});
    probe.began = 0;
    // 22 points from the centre is past the scaled edge at 20, so this touch goes on to the probe.
    TouchDispatcher::instance().touchBegan(2, {122, 100});
    TouchDispatcher::instance().touchEnded(2, {122, 100});
    EXPECT_EQ(probe.began, 1);
}

// The menu is taken off its parent from inside its own handling of the lift, so the menu and the
// item have to survive until that call has returned.
TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // Declared before the item because the callback captures it by reference; it is filled in
    // below, before the first touch can run the callback.
    Menu* menu = nullptr;
    MenuItem* item = MenuItem::create([&](Ref* sender) {
        activated.push_back(sender ? "sender" : "null");
        menu->removeFromParent();
    });
    item->setContentSize({20, 20});
    menu = Menu::create(item);
    menu->setPosition(50, 50);
    stage->addChild(menu);
    TouchDispatcher::instance().touchBegan(1, {50, 50});
    TouchDispatcher::instance().touchEnded(1, {50, 50});
    EXPECT_EQ(activated, std::vector<std::string>{"sender"});
    EXPECT_EQ(stage->childrenCount(), 0u);
}

TEST_F(MenuTest, ToggleAdvancesBeforeItsCallbackAndWraps) {
    std::vector<int> seen;
    MenuItemToggle* toggle = nullptr;
    // The callback reads the toggle itself, hence the variable is declared first. It records the
    // index as seen from inside the call, which shows that the step comes before the callback.
    toggle = MenuItemToggle::create([&](Ref*) { seen.push_back(toggle->getSelectedIndex()); },
                                    makeItem(activated, "s0", {30, 30}), makeItem(activated, "s1", {50, 20}),
                                    makeItem(activated, "s2", {10, 10}));
    // Choosing an index in code runs no callback, as the list of seen values further down starts
    // with the first tap. The toggle also takes the size of the sub-item it shows.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getContentSize(), Size(50, 20));
    toggle->setSelectedIndex(7);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1);
    Menu* menu = Menu::create(toggle);
    menu->setPosition(100, 100);
    stage->addChild(menu);
    for (int i = 0; i < 3; ++i) {
        // The centre lies inside each of the three sub-items, even the 10 × 10 one, so a change of
        // size between taps does not matter.
        Vec2 p{100, 100};
        TouchDispatcher::instance().touchBegan(1, p);
        TouchDispatcher::instance().touchEnded(1, p);
    }
    // Starting at index 1, three taps give 2, then wrap to 0, then 1.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(activated.empty());  // the sub-items' own callbacks are not the toggle's
    toggle->setEnabled(false);
    TouchDispatcher::instance().touchBegan(1, {100, 100});
    TouchDispatcher::instance().touchEnded(1, {100, 100});
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuTest, AlignmentWithPaddingCentresTheItemsOnTheMenu) {
    std::vector<Size> sizes = {{40, 10}, {50, 20}, {60, 30}};
    std::vector<MenuItem*> items;
    for (Size s : sizes) items.push_back(makeItem(activated, "x", s));
    items[1]->setScale(2);  // counts 100 × 40
    Menu* menu = Menu::createWithArray(items);

    struct Case {
        const char* what;
        void (*align)(Menu*);
        std::vector<Vec2> expected;
    };
    // The expected values are centres. In the first case the first item has its top at 45 and its
    // centre at 45 - 5 = 40, the next starts at 45 - 10 - 5 = 30 with centre 10, and the last at
    // 30 - 40 - 5 = -15 with centre -30.
    const std::vector<Case> cases = {
        // heights 10 + 40 + 30 and 2 × 5 padding = 90: tops at 45, 30, -15
        {"vertical, padding 5 (default)",
         [](Menu* m) { m->alignItemsVertically(); },
         {{0, 40}, {0, 10}, {0, -30}}},
        // heights 80 + 2 × 10 = 100: tops at 50, 30, -20
        {"vertical, padding 10",
         [](Menu* m) { m->alignItemsVerticallyWithPadding(10); },
         {{0, 45}, {0, 10}, {0, -35}}},
        // widths 40 + 100 + 60 and 2 × 5 = 210: left edge at -105
        {"horizontal, padding 5 (default)",
         [](Menu* m) { m->alignItemsHorizontally(); },
         {{-85, 0}, {-10, 0}, {75, 0}}},
        // 200 - 2 × 4 = 192: left edge at -96
        {"horizontal, padding -4",
         [](Menu* m) { m->alignItemsHorizontallyWithPadding(-4); },
         {{-76, 0}, {-10, 0}, {66, 0}}},
    };
    // The same menu is laid out again and again, so each layout must set both coordinates: a
    // horizontal one has to bring y back to 0 after a vertical one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.align(menu);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_FLOAT_EQ(items[i]->getPosition().x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(items[i]->getPosition().y, c.expected[i].y) << i;
        }
    }
}

TEST_F(MenuTest, NullItemsAreSkipped) {
    MenuItem* a = makeItem(activated, "a", {10, 10});
    // Null entries are left out at either end of the list, and the menu is still created with the
    // item between them.
    Menu* menu = Menu::createWithArray({nullptr, a, nullptr});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->childrenCount(), 1u);
}

// Through the real frame loop: a menu item over a control button and over a touch layer gets the
// touch first, and a touch beside it still reaches the layer.

namespace {
struct TouchLayerProbe : Layer {
    int began = 0;
    void touchesBegan(const TouchSet& s) override { began += static_cast<int>(s.size()); }
};
class MenuFrameTest : public test::CoreTest {};
}  // namespace

TEST_F(MenuFrameTest, MenuComesBeforeControlButtonsAndLayers) {
    Layer* layer = stage();
    // Built by hand since the struct has no create() of its own: init() first, then autorelease(),
    // after which the layer it is added to keeps it alive.
    auto* probe = new TouchLayerProbe();
    probe->init();
    probe->autorelease();
    probe->setTouchEnabled(true);
    layer->addChild(probe);
    ControlButton* button = ControlButton::create(Rect(40, 40, 40, 40));
    button->setRadius(20);
    button->setIsHoldable(true);
    layer->addChild(button);
    int taps = 0;
    MenuItem* item = MenuItem::create([&](Ref*) { ++taps; });
    item->setContentSize({30, 30});
    Menu* menu = Menu::create(item);
    menu->setPosition(40, 40);
    layer->addChild(menu);
    frames(1);

    // Touches wait in the queue until a frame handles them, so each step is followed by frames(1)
    // before anything is checked.
    auto& in = InputQueue::instance();
    in.touchDown(1, {40, 40});
    frames(1);
    // The item covers 25..55 both ways and lies over the button's circle, so the button must stay
    // inactive while the menu has the touch.
    EXPECT_FALSE(button->isActive());
    in.touchUp(1, {40, 40});
    frames(1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(probe->began, 0);

    in.touchDown(2, {40, 58});  // on the button's circle, beside the item
    frames(1);
    // The touch is 18 points above the common centre: within the button's radius of 20 but past
    // the item's top edge at 55.
    EXPECT_TRUE(button->isActive());
    in.touchUp(2, {40, 58});
    in.touchDown(3, {200, 200});
    frames(1);
    EXPECT_FALSE(button->isActive());
    // Touch 2 went to the button and touch 3 hit neither button nor item, so the layer has heard
    // one touch in all.
    EXPECT_EQ(probe->began, 1);
    in.touchUp(3, {200, 200});
    frames(1);
}
