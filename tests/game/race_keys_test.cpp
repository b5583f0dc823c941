// The desktop keys of touch mode on the HUD's real buttons: every key presses the button whose
// picture the player sees at its bound point, on every window shape, through the same finger path
// a device takes (rl::KeyTouchMap for the point, rl::InputQueue for the finger), and a restart from
// the pause menu binds them to the new race's buttons.
#include <gtest/gtest.h>

#include <string>

#include "director/Input.h"
#include "director/KeyTouchMap.h"
#include "hud/PauseLayer.h"
#include "hud/mainSceneHud.h"
#include "race_rig.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlButtonSkin.h"

namespace {

enum class Does { Throttle, Brake, Clockwise, Counterclockwise };

struct KeyRow {
    const char* key;
    Does does;
};
constexpr KeyRow kKeys[] = {
    {"Up", Does::Throttle},
    {"W", Does::Throttle},
    {"Down", Does::Brake},
    {"S", Does::Brake},
    {"Right", Does::Clockwise},
    {"D", Does::Clockwise},
    {"Left", Does::Counterclockwise},
    {"A", Does::Counterclockwise},
};

rl::ControlButton* buttonFor(mainSceneHud* h, Does d) {
    switch (d) {
        case Does::Throttle:
            return h->accelerateButton;
        case Does::Brake:
            return h->brakeButton;
        case Does::Clockwise:
            return h->clockwiseButton;
        default:
            return h->counterclockwiseButton;
    }
}

rl::ControlButtonSkin* skinFor(mainSceneHud* h, Does d) {
    switch (d) {
        case Does::Throttle:
            return h->accelerateSkin;
        case Does::Brake:
            return h->brakeSkin;
        case Does::Clockwise:
            return h->clockwiseSkin;
        default:
            return h->counterclockwiseSkin;
    }
}

// Whether a screen point lies on the picture a node draws (its content rectangle on screen).
bool onPicture(const rl::Node* picture, rl::Vec2 p) {
    const rl::Size s = picture->getContentSize();
    const rl::Vec2 lo = picture->convertToWorldSpace({0, 0});
    const rl::Vec2 hi = picture->convertToWorldSpace({s.width, s.height});
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
}

}  // namespace

class RaceKeysTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        rl::InputQueue::instance().clear();
    }
    void TearDown() override {
        RaceTest::TearDown();
        rl::InputQueue::instance().clear();
    }
    mainSceneLayer* startTouch(int w, int h) {
        RaceSetup s = setupFor(1);
        s.touchSteering = true;
        s.surfaceWidth = w;
        s.surfaceHeight = h;
        start(s);
        frames(60);  // settled on the ground
        return race();
    }
    // Holds the key's finger for a frame and checks what it pressed; lets go again.
    void pressAndCheck(mainSceneLayer* r, const KeyRow& k) {
        SCOPED_TRACE(k.key);
        rl::KeyTouchMap& keys = rl::KeyTouchMap::instance();
        mainSceneHud* h = r->hud;
        rl::Vec2 at;
        ASSERT_TRUE(keys.lookup(k.key, at));
        ASSERT_NE(skinFor(h, k.does), nullptr);
        EXPECT_TRUE(onPicture(skinFor(h, k.does)->getDefaultSprite(), at))
            << "bound to (" << at.x << ", " << at.y << ")";
        const int finger = rl::KeyTouchMap::instance().fingerIdFor(k.key);
        const float angle = r->moto->body->GetAngle();
        rl::InputQueue::instance().touchDown(finger, at);
        frames(20);
        for (Does d : {Does::Throttle, Does::Brake, Does::Clockwise, Does::Counterclockwise})
            EXPECT_EQ(buttonFor(h, d)->isActive(), d == k.does) << static_cast<int>(d);
        EXPECT_EQ(r->throttleHeld, k.does == Does::Throttle);
        EXPECT_EQ(r->brakeHeld, k.does == Does::Brake);
        const float turned = r->moto->body->GetAngle() - angle;  // counter-clockwise positive
        if (k.does == Does::Clockwise) {
            EXPECT_LT(turned, -0.01f);
        } else if (k.does == Does::Counterclockwise) {
            EXPECT_GT(turned, 0.01f);
        }
        rl::InputQueue::instance().touchUp(finger, at);
        frames(30);
        EXPECT_FALSE(buttonFor(h, k.does)->isActive());
    }
};

TEST_F(RaceKeysTest, EveryKeyPressesTheButtonWhosePictureIsAtItsPointOnEveryWindowShape) {
    const struct { int w, h; } shapes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {800, 1280}};
    for (auto shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        mainSceneLayer* r = startTouch(shape.w, shape.h);
        for (const KeyRow& k : kKeys) pressAndCheck(r, k);
    }
}

TEST_F(RaceKeysTest, ARestartFromThePauseMenuBindsTheKeysToTheNewRacesButtons) {
    mainSceneLayer* first = startTouch(1280, 720);
    first->hud->actionPause();
    frames(1);
    ASSERT_NE(first->hud->pauseLayer, nullptr);
    first->hud->pauseLayer->restartGame();
    mainSceneLayer* next = nullptr;
    for (int f = 0; f < 120 && !next; ++f) {
        frames(1);
        mainSceneLayer* running = RaceFixture::runningRace();
        if (running && running != first) next = running;
    }
    ASSERT_NE(next, nullptr);
    frames(60);  // the fade is over and the bike settled
    ASSERT_NE(next->hud, nullptr);
    for (const KeyRow& k : kKeys) pressAndCheck(next, k);
}
