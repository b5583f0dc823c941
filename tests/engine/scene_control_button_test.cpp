// The on-screen control button: what a finger does to its active state, and which picture shows.
#include <gtest/gtest.h>

#include <vector>

#include "base/Ref.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "director/Touch.h"
#include "scene/Node.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlButtonSkin.h"

using namespace rl;

namespace {

// Counts the touches that reach ordinary handlers. A touch claimed by the button is not passed on,
// so the count tells a claimed press (0) from an unclaimed one (1).
struct Probe : StandardTouchHandler {
    int began = 0;
    void touchesBegan(const TouchSet& s) override { began += static_cast<int>(s.size()); }
};

// The skin needs only a node with a size, so the tests load no picture files and need no textures.
Node* picture(float w, float h) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    return n;
}

// A 40 × 40 button at (100, 100): its circle has radius 20 around that point, its square is
// 80..120 on both axes.
class ControlButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        stage = Node::create();
        stage->retain();
        // The stage is entered before the skin is added, so the skin joins a running tree as it
        // would in a live scene.
        stage->onEnter();
        TouchDispatcher::instance().addStandardHandler(&probe);
        skin = ControlButtonSkin::create();
        defaultPic = picture(40, 40);
        pressedPic = picture(40, 40);
        // Scaled to look 32 wide, so the pressed picture differs from the default one, whose 40
        // gives the expected radius of 20.
        pressedPic->setScale(0.8f);
        disabledPic = picture(40, 40);
        skin->setDefaultSprite(defaultPic);
        skin->setPressedSprite(pressedPic);
        skin->setDisabledSprite(disabledPic);
        skin->setAnchorPoint({0, 0});
        skin->setPosition(100, 100);
        // The button's rectangle is taken from the skin's size, which comes from the pictures, so
        // they have to be set before this.
        button =
            ControlButton::create(Rect(0, 0, skin->getContentSize().width, skin->getContentSize().height));
        button->setIsHoldable(true);
        button->setIsToggleable(false);
        skin->setButton(button);
        stage->addChild(skin);
    }
    void TearDown() override {
        // The dispatcher holds a pointer to the probe, a member of this fixture, and must let go
        // of it before the fixture is destroyed.
        TouchDispatcher::instance().removeAll();
        stage->onExit();
        stage->cleanup();
        // Balances the retain in SetUp; the pool is drained last, once the tree has been taken
        // down.
        stage->release();
        AutoreleasePool::drain();
    }
    Node* stage = nullptr;
    Probe probe;
    ControlButtonSkin* skin = nullptr;
    ControlButton* button = nullptr;
    Node *defaultPic = nullptr, *pressedPic = nullptr, *disabledPic = nullptr;
};

}  // namespace

TEST_F(ControlButtonTest, AttachingSetsTheRadiusFromTheDefaultPicture) {
    EXPECT_FLOAT_EQ(button->getRadius(), 20);
    EXPECT_EQ(skin->getContentSize(), Size(40, 40));
    EXPECT_TRUE(defaultPic->isVisible());
    EXPECT_FALSE(pressedPic->isVisible());
    EXPECT_FALSE(disabledPic->isVisible());
}

// Inside the square, the circle decides: (117, 117) is about 24 from the centre, over 20, and
// releases the button, and coming back does not press it again. Beyond the square a move changes
// nothing, so a finger at (130, 100) keeps the button down.
TEST_F(ControlButtonTest, HoldableButtonFollowsTheFinger) {
    struct Step {
        Vec2 to;
        bool active;
    };
    struct Case {
        const char* what;
        Vec2 down;
        bool claimed;
        std::vector<Step> moves;
    };
    const std::vector<Case> cases = {
        {"press inside the circle", {105, 105}, true, {{{110, 95}, true}}},
        // (117, 117) lies in the square but 24 from the centre
        {"slide out of the circle, inside the square",
         {100, 100},
         true,
         {{{117, 117}, false}, {{100, 100}, false}}},
        {"slide beyond the square",
         {100, 100},
         true,
         {{{130, 100}, true}, {{100, 160}, true}, {{101, 101}, true}}},
        {"beyond the square, then into the square's corner",
         {100, 100},
         true,
         {{{140, 140}, true}, {{118, 118}, false}}},
        {"press in the square's corner", {117, 117}, false, {{{100, 100}, false}}},
        {"press outside the square", {125, 100}, false, {{{100, 100}, false}}},
    };
    auto& d = TouchDispatcher::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must count its own press only, since one probe serves the whole table.
        probe.began = 0;
        d.touchBegan(3, c.down);
        EXPECT_EQ(probe.began, c.claimed ? 0 : 1);
        EXPECT_EQ(button->isActive(), c.claimed);
        EXPECT_EQ(button->getValue(), c.claimed ? 1 : 0);
        EXPECT_EQ(pressedPic->isVisible(), c.claimed);
        EXPECT_EQ(defaultPic->isVisible(), !c.claimed);
        for (const Step& s : c.moves) {
            d.touchMoved(3, s.to);
            EXPECT_EQ(button->isActive(), s.active) << s.to.x << "," << s.to.y;
            EXPECT_EQ(pressedPic->isVisible(), s.active);
        }
        // The lift is sent at the last place reached, even outside the square, and must still let
        // the button go. Unclaimed touches are ended too, so none is left over for the next case.
        d.touchEnded(3, c.moves.back().to);
        EXPECT_FALSE(button->isActive());
        EXPECT_EQ(button->getValue(), 0);
        EXPECT_TRUE(defaultPic->isVisible());
    }
}

TEST_F(ControlButtonTest, TwoFingersOnlyTheFirstPresses) {
    auto& d = TouchDispatcher::instance();
    d.touchBegan(1, {100, 100});
    EXPECT_TRUE(button->isActive());
    d.touchEnded(2, {100, 100});  // another finger's lift means nothing to the button
    EXPECT_TRUE(button->isActive());
    d.touchEnded(1, {100, 100});
    EXPECT_FALSE(button->isActive());
}

TEST_F(ControlButtonTest, HiddenOrDisabledButtonsTakeNoTouch) {
    auto& d = TouchDispatcher::instance();
    skin->setVisible(false);
    d.touchBegan(1, {100, 100});
    EXPECT_FALSE(button->isActive());
    d.touchEnded(1, {100, 100});
    skin->setVisible(true);

    // A disabled button shows its own picture and leaves the press to others, which is why the
    // probe counts one.
    button->setStatus(false);
    EXPECT_TRUE(disabledPic->isVisible());
    EXPECT_FALSE(defaultPic->isVisible());
    probe.began = 0;
    d.touchBegan(1, {100, 100});
    EXPECT_FALSE(button->isActive());
    EXPECT_EQ(probe.began, 1);
    d.touchEnded(1, {100, 100});
}

TEST_F(ControlButtonTest, ToggleableFlipsItsValueOnEachPress) {
    button->setIsHoldable(false);
    button->setIsToggleable(true);
    auto& d = TouchDispatcher::instance();
    std::vector<int> values;
    for (int i = 0; i < 3; ++i) {
        d.touchBegan(1, {100, 100});
        EXPECT_TRUE(button->isActive());
        d.touchEnded(1, {100, 100});
        EXPECT_FALSE(button->isActive());
        // Read after the lift: the active state ends with the finger, but the value stays until
        // the next press flips it.
        values.push_back(button->getValue());
    }
    EXPECT_EQ(values, (std::vector<int>{1, 0, 1}));
}

TEST_F(ControlButtonTest, PlainButtonReleasesAfterItsRateLimit) {
    button->setIsHoldable(false);
    // 0.05 seconds is three frames of 1/60. Two updates make about 0.033, still pressed; four make
    // about 0.067, released. The third lands right on the limit, where rounding could decide, so
    // it is not checked.
    button->setRateLimit(0.05f);
    auto& d = TouchDispatcher::instance();
    d.touchBegan(1, {100, 100});
    d.touchEnded(1, {100, 100});
    EXPECT_TRUE(button->isActive());  // a tap still reads as one press
    Scheduler* s = Director::shared()->getScheduler();
    s->update(1.0f / 60);
    s->update(1.0f / 60);
    EXPECT_TRUE(button->isActive());
    s->update(1.0f / 60);
    s->update(1.0f / 60);
    EXPECT_FALSE(button->isActive());
    EXPECT_EQ(button->getValue(), 0);
}

TEST_F(ControlButtonTest, LeavingTheStageLetsGo) {
    TouchDispatcher::instance().touchBegan(1, {100, 100});
    ASSERT_TRUE(button->isActive());
    // Leaving the parent gives up the parent's reference, so the test holds its own until the
    // button has been checked. No lift is sent: the removal alone has to end the press.
    skin->retain();
    skin->removeFromParent();
    EXPECT_FALSE(button->isActive());
    skin->release();
}
