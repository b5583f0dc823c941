// The four control buttons of touch mode on a real race: their pictures, places and touch circles,
// the state rules of a held finger, the desktop keys that stand for them, and tilt mode without
// them.
#include <gtest/gtest.h>

#include <cmath>

#include "DeviceMapper.h"
#include "director/KeyTouchMap.h"
#include "hud/ZoomButton.h"
#include "hud_rig.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlButtonSkin.h"

using hudtest::pictureOf;

class HudControlsTest : public HudRaceTest {
protected:
    mainSceneLayer* startTouch(int level = 1) {
        RaceSetup s = setupFor(level);
        s.touchSteering = true;
        start(s);
        frames(1);
        return race();
    }
    // The skin of a button and where its circle is centred on the screen.
    static rl::Vec2 centreOf(const rl::ControlButton* b) { return b->convertToWorldSpace({0, 0}); }
};

TEST_F(HudControlsTest, TouchModeHasFourHoldableButtonsInTheBottomCorners) {
    startTouch();
    mainSceneHud* h = hud();
    const float W = win().width;
    struct Row {
        rl::ControlButton* button;
        rl::ControlButtonSkin* skin;
        const char* picture;
        float x, y;  // in picture widths from the left (negative: from the right) and heights up
    } rows[] = {
        {h->accelerateButton, h->accelerateSkin, "accelerate.png", 0.5f, 0.5f},
        {h->brakeButton, h->brakeSkin, "brake.png", 0.5f, 1.6f},
        {h->clockwiseButton, h->clockwiseSkin, "clockwise.png", -0.5f, 1.6f},
        {h->counterclockwiseButton, h->counterclockwiseSkin, "counterclockwise.png", -0.5f, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        ASSERT_NE(r.button, nullptr);
        ASSERT_NE(r.skin, nullptr);
        EXPECT_EQ(r.skin->getButton(), r.button);
        EXPECT_EQ(r.skin->getParent(), h);
        for (rl::Node* n :
             {r.skin->getDefaultSprite(), r.skin->getActivatedSprite(), r.skin->getPressedSprite()})
            EXPECT_EQ(pictureOf(n), r.picture);
        EXPECT_FLOAT_EQ(r.skin->getPressedSprite()->getScale(), 0.8f);
        EXPECT_FLOAT_EQ(r.skin->getDefaultSprite()->getScale(), 1.0f);
        const rl::Size s = r.skin->getDefaultSprite()->getContentSize();
        EXPECT_EQ(r.skin->getAnchorPoint(), (rl::Vec2{0, 0}));
        const float x = r.x > 0 ? r.x * s.width : W + r.x * s.width;
        EXPECT_NEAR(r.skin->getPosition().x, x, 0.01f);
        EXPECT_NEAR(r.skin->getPosition().y, r.y * s.height, 0.01f);
        EXPECT_NEAR(centreOf(r.button).x, x, 0.01f);
        EXPECT_NEAR(centreOf(r.button).y, r.y * s.height, 0.01f);
        EXPECT_FLOAT_EQ(r.button->getRadius(), s.width / 2);
        EXPECT_TRUE(r.button->isHoldable());
        EXPECT_FALSE(r.button->isToggleable());
        EXPECT_FALSE(r.button->isActive());
    }
}

TEST_F(HudControlsTest, AHeldFingerFollowsTheCircleAndSquareRules) {
    startTouch();
    rl::ControlButton* b = hud()->accelerateButton;
    ASSERT_NE(b, nullptr);
    const rl::Vec2 c = centreOf(b);
    const float r = b->getRadius();
    // Where the finger moves after pressing the middle of the button, and what follows.
    struct Case {
        const char* what;
        rl::Vec2 to;
        bool active;
    } cases[] = {
        {"inside the circle", {c.x + 0.5f * r, c.y + 0.5f * r}, true},
        {"in the square's corner, outside the circle", {c.x + 0.9f * r, c.y + 0.9f * r}, false},
        {"beyond the square", {c.x + 3 * r, c.y + 3 * r}, true},
    };
    int finger = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ++finger;
        input().touchDown(finger, c);
        frames(1);
        ASSERT_TRUE(b->isActive());
        EXPECT_TRUE(race()->throttleHeld);
        EXPECT_TRUE(hud()->accelerateSkin->getPressedSprite()->isVisible());
        EXPECT_FALSE(hud()->accelerateSkin->getDefaultSprite()->isVisible());
        input().touchMove(finger, k.to);
        frames(1);
        EXPECT_EQ(b->isActive(), k.active);
        EXPECT_EQ(race()->throttleHeld, k.active);
        EXPECT_EQ(hud()->accelerateSkin->getDefaultSprite()->isVisible(), !k.active);
        input().touchUp(finger, k.to);
        frames(1);
        EXPECT_FALSE(b->isActive());
        EXPECT_FALSE(race()->throttleHeld);
    }
    // A finger that comes down on the screen beside the buttons presses nothing.
    input().touchDown(30, {win().width / 2, win().height / 2});
    frames(1);
    EXPECT_FALSE(race()->throttleHeld);
    EXPECT_FALSE(race()->brakeHeld);
}

TEST_F(HudControlsTest, DesktopKeysPressTheButtonsTheyStandFor) {
    startTouch();
    host::DeviceMapper keys(input());
    mainSceneHud* h = hud();
    struct Row {
        const char* key;
        rl::ControlButton* button;
    } rows[] = {
        {"Up", h->accelerateButton},
        {"W", h->accelerateButton},
        {"Down", h->brakeButton},
        {"S", h->brakeButton},
        {"Right", h->clockwiseButton},
        {"D", h->clockwiseButton},
        {"Left", h->counterclockwiseButton},
        {"A", h->counterclockwiseButton},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        keys.key(r.key, true);
        frames(1);
        for (rl::ControlButton* b :
             {h->accelerateButton, h->brakeButton, h->clockwiseButton, h->counterclockwiseButton})
            EXPECT_EQ(b->isActive(), b == r.button);
        keys.key(r.key, false);
        frames(1);
        EXPECT_FALSE(r.button->isActive());
    }
    // The tilt does not lean the bike in touch mode: Left and Right press buttons instead.
    EXPECT_FLOAT_EQ(keys.tiltX(), 0);

    // A race that ends lets go of its keys.
    fixture.reset();
    rl::Vec2 at;
    for (const Row& r : rows) EXPECT_FALSE(rl::KeyTouchMap::instance().lookup(r.key, at)) << r.key;
}

TEST_F(HudControlsTest, TiltModeHasNoButtonsAndPauseHidesTheBoardsAndTheBar) {
    start(1);
    frames(1);
    mainSceneHud* h = hud();
    EXPECT_EQ(h->accelerateButton, nullptr);
    EXPECT_EQ(h->brakeButton, nullptr);
    EXPECT_EQ(h->clockwiseButton, nullptr);
    EXPECT_EQ(h->counterclockwiseButton, nullptr);
    EXPECT_TRUE(hudtest::findAll<rl::ControlButton>(h).empty());
    // Up and Down stand for the throttle and brake halves; the arrows left and right tilt.
    rl::Vec2 at;
    ASSERT_TRUE(rl::KeyTouchMap::instance().lookup("Up", at));
    EXPECT_GE(at.x, win().width / 2);
    ASSERT_TRUE(rl::KeyTouchMap::instance().lookup("Down", at));
    EXPECT_LT(at.x, win().width / 2);
    EXPECT_FALSE(rl::KeyTouchMap::instance().lookup("Left", at));
    EXPECT_FALSE(rl::KeyTouchMap::instance().lookup("W", at));

    const size_t before = h->getChildren().size();
    h->enableButtons(false);
    for (ZoomButton* item : {h->levelItem, h->coinsItem, h->clockItem, h->pauseItem})
        EXPECT_FALSE(item->isVisible());
    // The progress bar goes with them (the pause menu reaches over it), the layer itself stays.
    EXPECT_FALSE(h->progressBoard->isVisible());
    EXPECT_FALSE(h->progressMarker->isVisible());
    EXPECT_TRUE(h->isVisible());
    h->enableButtons(true);
    for (ZoomButton* item : {h->levelItem, h->coinsItem, h->clockItem, h->pauseItem})
        EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(h->progressBoard->isVisible());
    EXPECT_TRUE(h->progressMarker->isVisible());
    EXPECT_EQ(h->getChildren().size(), before);
}

TEST_F(HudControlsTest, PausedButtonsAreHiddenAndTakeNoFinger) {
    startTouch();
    hud()->actionPause();
    frames(1);
    for (rl::ControlButtonSkin* s :
         {hud()->accelerateSkin, hud()->brakeSkin, hud()->clockwiseSkin, hud()->counterclockwiseSkin})
        EXPECT_FALSE(s->isVisible());
    input().touchDown(5, centreOf(hud()->brakeButton));
    frames(1);
    EXPECT_FALSE(hud()->brakeButton->isActive());
    input().touchUp(5, centreOf(hud()->brakeButton));
    hud()->removePause();
    frames(1);
    for (rl::ControlButtonSkin* s :
         {hud()->accelerateSkin, hud()->brakeSkin, hud()->clockwiseSkin, hud()->counterclockwiseSkin})
        EXPECT_TRUE(s->isVisible());
    input().touchDown(6, centreOf(hud()->brakeButton));
    frames(1);
    EXPECT_TRUE(hud()->brakeButton->isActive());
    EXPECT_TRUE(race()->brakeHeld);
}
