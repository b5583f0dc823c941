// The rider's controls on the real race layer: the touch-mode buttons (both pedals cancel, the
// lean buttons), the screen halves of tilt mode (the middle column is throttle, one lifted finger
// lets go of both), the start impulse only for a slow bike, the brake light, the lean resetting
// the spin, the tilt, the back key and the desktop keys bound to the pedals.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Audio.h"
#include "director/Input.h"
#include "director/KeyTouchMap.h"
#include "hud/mainSceneHud.h"
#include "race_rig.h"
#include "widgets/ControlButton.h"

namespace {

// Four holdable buttons on the HUD where the test can press them, as the full HUD will have them.
struct TestButtons {
    rl::Vec2 accelerate{60, 60}, brake{60, 160}, clockwise{500, 160}, counterclockwise{500, 60};
};

rl::ControlButton* addButton(mainSceneHud* hud, rl::Vec2 at) {
    rl::ControlButton* b = rl::ControlButton::create(rl::Rect(at.x, at.y, 64, 64));
    b->setIsHoldable(true);
    b->setRadius(30);
    hud->addChild(b);
    return b;
}

}  // namespace

class RaceInputTest : public RaceTest {
protected:
    // A touch-mode race whose four buttons the test presses where they are: the HUD's own, or,
    // while the HUD has none, holdable buttons the test puts there.
    mainSceneLayer* startTouchMode(int level = 1) {
        RaceSetup s = setupFor(level);
        s.touchSteering = true;
        start(s);
        mainSceneHud* hud = race()->hud;
        rl::ControlButton** slots[] = {&hud->accelerateButton, &hud->brakeButton, &hud->clockwiseButton,
                                       &hud->counterclockwiseButton};
        rl::Vec2* points[] = {&buttons.accelerate, &buttons.brake, &buttons.clockwise,
                              &buttons.counterclockwise};
        for (int i = 0; i < 4; ++i) {
            if (!*slots[i]) *slots[i] = addButton(hud, *points[i]);
            EXPECT_TRUE(mainSceneHud::screenPointOf(*slots[i], *points[i]));
        }
        frames(1);
        return race();
    }
    void press(int finger, rl::Vec2 at) { fixture->input().touchDown(finger, at); }
    void release(int finger, rl::Vec2 at) { fixture->input().touchUp(finger, at); }

    TestButtons buttons;
};

TEST_F(RaceInputTest, TouchModeBothPedalButtonsHeldDoNothing) {
    startTouchMode();
    press(1, buttons.accelerate);
    frames(1);
    EXPECT_TRUE(race()->throttleHeld);
    EXPECT_LT(race()->motorSpeed, 0);

    press(2, buttons.brake);
    frames(30);
    EXPECT_FALSE(race()->throttleHeld);
    EXPECT_FALSE(race()->brakeHeld);
    // Without a pedal the speed only decays toward 0.
    const float before = race()->motorSpeed;
    frames(1);
    EXPECT_NEAR(race()->motorSpeed, before * 0.98f, 1e-5f);

    release(1, buttons.accelerate);
    frames(1);
    EXPECT_TRUE(race()->brakeHeld);
    EXPECT_FALSE(race()->throttleHeld);
}

TEST_F(RaceInputTest, TouchModeLeanButtonsTurnTheBikeTheirWay) {
    startTouchMode();
    frames(60);  // settled on the ground
    // Held for a third of a second, each button turns the bike its way (the world's angles grow
    // counter-clockwise).
    const float a0 = chassis()->GetAngle();
    press(1, buttons.clockwise);
    frames(20);
    const float a1 = chassis()->GetAngle();
    EXPECT_LT(a1 - a0, -0.1f);
    release(1, buttons.clockwise);
    press(2, buttons.counterclockwise);
    frames(40);
    EXPECT_GT(chassis()->GetAngle() - a1, 0.1f);
}

TEST_F(RaceInputTest, TouchModeIgnoresTheScreenHalvesAndTheTilt) {
    startTouchMode();
    frames(60);
    press(1, {win().width * 0.75f, win().height * 0.8f});  // on no button
    fixture->input().accelerometer(0.5f, 0, -0.8f);
    const float spin = chassis()->GetAngularVelocity();
    frames(1);
    EXPECT_FALSE(race()->throttleHeld);
    EXPECT_NEAR(chassis()->GetAngularVelocity(), spin, 0.05f);
}

TEST_F(RaceInputTest, TiltModeScreenHalvesSetTheirPedalAndAnyLiftClearsBoth) {
    start(1);
    frames(1);
    press(1, {win().width * 0.25f, 100});
    frames(1);
    EXPECT_TRUE(race()->brakeHeld);
    EXPECT_FALSE(race()->throttleHeld);
    press(2, {win().width * 0.75f, 100});
    frames(1);
    EXPECT_TRUE(race()->brakeHeld);
    EXPECT_TRUE(race()->throttleHeld);
    // Both held: the step is added and taken away, only the decay is left.
    race()->motorSpeed = -10;
    frames(1);
    EXPECT_NEAR(race()->motorSpeed, -10 * 0.98f, 1e-4f);
    release(1, {win().width * 0.25f, 100});
    frames(1);
    EXPECT_FALSE(race()->brakeHeld);
    EXPECT_FALSE(race()->throttleHeld);
}

TEST_F(RaceInputTest, TiltModeTheMiddleColumnIsThrottle) {
    start(1);
    frames(1);
    const struct {
        float x;
        bool throttle;
    } cases[] = {
        {0, false}, {win().width / 2 - 0.01f, false}, {win().width / 2, true}, {win().width - 1, true}};
    int finger = 1;
    for (const auto& c : cases) {
        race()->brakeHeld = race()->throttleHeld = false;
        press(finger, {c.x, 100});
        frames(1);
        EXPECT_EQ(race()->throttleHeld, c.throttle) << c.x;
        EXPECT_EQ(race()->brakeHeld, !c.throttle) << c.x;
        release(finger, {c.x, 100});
        frames(1);
        ++finger;
    }
}

TEST_F(RaceInputTest, TheStartImpulseKicksOnlyASlowBikeAndBrakingAtSpeedLightsTheBrakeLight) {
    start(1);
    frames(30);
    const float mass = bike()->fullMass();
    const float kick = mass / chassis()->GetMass();  // the change of the chassis speed it gives
    // With both pedals the brake's step kicks forward, and the throttle's step once more while the
    // bike is still slow after the first kick.
    const float bothKicks = kick < 2.5f ? 2 * kick : kick;
    const struct {
        float vx;
        bool brake, throttle;
        float motorSpeed;
        float dv;
        int kicks;
        bool light;
    } cases[] = {
        {0, true, false, 0, -kick, 1, false},    // standing, brake: rolls back
        {0, false, true, 0, kick, 1, false},     // standing, throttle: forward kick
        {2.4f, false, true, 0, kick, 1, false},  // still slow
        {2.5f, false, true, 0, 0, 0, false},     // fast enough: no kick
        {-2.6f, true, false, 0, 0, 0, false},   {0, true, true, 0, bothKicks, kick < 2.5f ? 2 : 1, false},
        {5, true, false, -10, 0, 0, true},  // moving forward, brake: the light, no kick
        {1, true, false, -10, 0, 0, true},  // slow but the wheels drive: the light only
    };
    for (const auto& c : cases) {
        bike()->rearLight->setVisible(false);
        chassis()->SetLinearVelocity(b2Vec2(c.vx, 0));
        race()->brakeHeld = c.brake;
        race()->throttleHeld = c.throttle;
        race()->motorSpeed = c.motorSpeed;
        const int effects = rl::Audio::instance().effectsPlayed();
        race()->startImpulseAndBrakeLight();
        EXPECT_NEAR(chassis()->GetLinearVelocity().x - c.vx, c.dv, 1e-4f)
            << c.vx << " " << c.brake << c.throttle;
        EXPECT_EQ(bike()->rearLight->isVisible(), c.light) << c.vx << " " << c.brake << c.throttle;
        EXPECT_EQ(rl::Audio::instance().effectsPlayed() - effects, c.kicks)
            << c.vx << " " << c.brake << c.throttle;
        if (c.kicks) {
            EXPECT_EQ(rl::Audio::instance().lastEffect(), "accel.mp3");
        }
    }
}

TEST_F(RaceInputTest, TheLeanStartsFromNoSpinWhateverTheBikeWasDoing) {
    start(1);
    frames(30);
    float expected = 0;
    bool first = true;
    for (float spin : {0.0f, 3.0f, -2.0f, 10.0f}) {
        chassis()->SetAngularVelocity(spin);
        race()->lean(0.5f * b2_pi);
        const float after = chassis()->GetAngularVelocity();
        if (first) expected = after;
        first = false;
        EXPECT_NEAR(after, expected, 1e-4f) << "from " << spin;
    }
    EXPECT_GT(expected, 0) << "a positive lean turns counter-clockwise";
    // The impulse is 4.5 × the inertia about the body origin × the lean.
    b2MassData md;
    chassis()->GetMassData(&md);
    const float inertiaAboutCentre = md.I - md.mass * b2Dot(md.center, md.center);
    EXPECT_NEAR(expected, 4.5f * chassis()->GetInertia() * 0.5f * b2_pi / inertiaAboutCentre, 1e-3f);
}

TEST_F(RaceInputTest, TheTiltLeansInProportionAndStopsWhenTheRaceIsOver) {
    start(1);
    frames(30);
    fixture->input().accelerometer(0.5f, 0, -0.8f);
    frames(1);
    const float tiltRight = chassis()->GetAngularVelocity();
    EXPECT_LT(tiltRight, 0) << "tilting to the right leans clockwise";
    race()->raceOver = true;
    chassis()->SetAngularVelocity(0);
    fixture->input().accelerometer(-0.5f, 0, -0.8f);
    frames(1);
    EXPECT_NEAR(chassis()->GetAngularVelocity(), 0, 0.2f);
}

TEST_F(RaceInputTest, TheBackKeyTogglesThePauseAfterHalfASecond) {
    start(1);
    frames(10);
    fixture->input().backKey();
    frames(1);
    EXPECT_FALSE(GameManager::sharedGameManager()->paused) << "the back key waits 0.5 s";
    frames(30);
    fixture->input().backKey();
    frames(1);
    EXPECT_TRUE(GameManager::sharedGameManager()->paused);
    const int time = race()->timeLeft;
    const float x = bike()->getPosition().x;
    frames(120);
    EXPECT_EQ(race()->timeLeft, time) << "a paused race stands still";
    EXPECT_EQ(bike()->getPosition().x, x);
    fixture->input().backKey();
    frames(1);
    EXPECT_FALSE(GameManager::sharedGameManager()->paused);
    frames(61);
    EXPECT_LT(race()->timeLeft, time);
}

TEST_F(RaceInputTest, DesktopKeysStandForTheThrottleAndBrakeHalvesInTiltMode) {
    start(1);
    frames(1);
    rl::Vec2 up, down;
    ASSERT_TRUE(rl::KeyTouchMap::instance().lookup("Up", up));
    ASSERT_TRUE(rl::KeyTouchMap::instance().lookup("Down", down));
    EXPECT_GE(up.x, win().width / 2);
    EXPECT_LT(down.x, win().width / 2);
    fixture.reset();
    EXPECT_FALSE(rl::KeyTouchMap::instance().lookup("Up", up)) << "the race lets go of its keys";
}
