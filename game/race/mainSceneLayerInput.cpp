// The rider's controls: the pedals and the lean, from the touch-mode buttons, from the screen's
// halves and the tilt in tilt mode, and the back key. Desktop keys reach the same paths as
// touches through the key-to-touch bindings made here.
//
// Sections: lean and start impulse · touch mode · tilt mode · back key · key bindings
#include <cmath>

#include "audio/Audio.h"
#include "director/Director.h"
#include "director/KeyTouchMap.h"
#include "director/Touch.h"
#include "hud/mainSceneHud.h"
#include "menus/SceneFlow.h"
#include "race/RaceObserver.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr float kLeanPerButton = 0.5f * b2_pi;  // radians per second
constexpr float kChassisImpulse = 4.5f;
constexpr float kTorsoTorque = 30.0f;
constexpr float kStartBelowSpeed = 2.5f;  // m/s along x

// The bindings of the desktop keys: tilt mode has the two halves of the screen, touch mode the
// four buttons.
const char* const kTiltKeys[] = {"Up", "Down"};
const char* const kTouchKeys[] = {"Up", "W", "Down", "S", "Right", "D", "Left", "A"};
}  // namespace

// ---- lean and start impulse

void mainSceneLayer::lean(float L) {
    if (!moto || !moto->body || L == 0) return;
    b2Body* C = moto->body;
    // Resetting the spin first makes a held lean turn the bike at a steady rate.
    if (C->GetType() != b2_staticBody) C->SetAngularVelocity(0);
    const float J = C->GetInertia() * L;  // inertia about the body origin
    if (C->GetType() == b2_dynamicBody) C->ApplyAngularImpulse(kChassisImpulse * J, true);
    b2Body* torso = moto->riderBody ? moto->riderBody->body : nullptr;
    if (torso && torso->GetType() == b2_dynamicBody) torso->ApplyTorque(kTorsoTorque * J, true);
}

void mainSceneLayer::startImpulseAndBrakeLight() {
    if (!moto || moto->Destroyed() || !moto->body) return;
    b2Body* C = moto->body;
    const int bike = GameState::sharedGameState()->activeBike;
    const bool heavy = bike == 5 || bike == 6 || bike == 10 || bike == 11;
    auto kick = [&](float impulse) {
        if (C->GetType() == b2_dynamicBody)
            C->ApplyLinearImpulse(b2Vec2(impulse, 0), C->GetWorldCenter(), true);
        rl::Audio::instance().playEffect(heavy ? "accel2.mp3" : "accel.mp3");
    };
    const float mass = moto->fullMass();
    auto slow = [&] { return std::fabs(C->GetLinearVelocity().x) < kStartBelowSpeed; };
    // The brake at a standstill rolls the bike back (forward with the throttle held as well).
    if (brakeHeld && motorSpeed >= 0 && slow()) kick(throttleHeld ? mass : -mass);
    if (throttleHeld && motorSpeed <= 0 && slow()) kick(mass);
    // Braking against the way the wheels turn lights the brake light.
    if (brakeHeld && motorSpeed < 0) moto->brakeWithLight();
    if (throttleHeld && motorSpeed > 0) moto->brakeWithLight();
}

// ---- touch mode

void mainSceneLayer::checkControlButtons() {
    const GameManager* gm = GameManager::sharedGameManager();
    if (gm->paused || raceOver || !moto) return;
    const bool cw = hud && mainSceneHud::isHeld(hud->clockwiseButton);
    const bool ccw = hud && mainSceneHud::isHeld(hud->counterclockwiseButton);
    if (!moto->Destroyed()) {
        // The clockwise button turns the bike clockwise (a negative lean), as the tilt does.
        const float L = static_cast<float>(static_cast<int>(ccw) - static_cast<int>(cw)) * kLeanPerButton;
        if (L != 0) lean(L);
    }
    const bool oldBrake = brakeHeld, oldThrottle = throttleHeld;
    brakeHeld = hud && mainSceneHud::isHeld(hud->brakeButton);
    throttleHeld = hud && mainSceneHud::isHeld(hud->accelerateButton);
    if (brakeHeld && throttleHeld) brakeHeld = throttleHeld = false;  // both pedals cancel out
    if (brakeHeld == oldBrake && throttleHeld == oldThrottle) return;
    if (moto->Destroyed()) return;
    startImpulseAndBrakeLight();
}

// ---- tilt mode

void mainSceneLayer::touchesBegan(const rl::TouchSet& touches) {
    const GameManager* gm = GameManager::sharedGameManager();
    if (gm->steerMode || gm->paused || raceOver || touches.empty()) return;
    const float W = rl::Director::shared()->getWinSize().width;
    // Touch locations already have their origin at the bottom left.
    if (touches.front()->getLocation().x < W / 2)
        brakeHeld = true;
    else
        throttleHeld = true;
    if (moto && !moto->Destroyed()) startImpulseAndBrakeLight();
}

void mainSceneLayer::touchesMoved(const rl::TouchSet& /*touches*/) {}

void mainSceneLayer::touchesEnded(const rl::TouchSet& /*touches*/) {
    const GameManager* gm = GameManager::sharedGameManager();
    if (gm->steerMode || gm->paused) return;
    // Whichever finger lifts, both pedals let go.
    brakeHeld = throttleHeld = false;
}

void mainSceneLayer::didAccelerate(const rl::Acceleration& a) {
    const GameManager* gm = GameManager::sharedGameManager();
    if (gm->steerMode || gm->paused || raceOver || !moto || moto->Destroyed()) return;
    const float L = static_cast<float>(static_cast<double>(a.x) * -M_PI);
    if (L != 0) lean(L);
}

// ---- back key

void mainSceneLayer::keyBackClicked() {
    if (!hud) return;
    if (GameManager::sharedGameManager()->paused)
        hud->removePause();
    else
        hud->actionPause();
}

void mainSceneLayer::keyRestartClicked() {
    setKeypadEnabled(false);
    restartRace();
}

void mainSceneLayer::setKeypad() { setKeypadEnabled(true); }

// ---- key bindings

void mainSceneLayer::onEnter() {
    rl::Layer::onEnter();
    if (observer) observer->raceEntered(*this);
}

// Bound once the race is on screen: a race that follows a race gets its keys after the old one
// has let go of them.
void mainSceneLayer::onEnterTransitionDidFinish() {
    rl::Layer::onEnterTransitionDidFinish();
    rl::KeyTouchMap& keys = rl::KeyTouchMap::instance();
    const rl::Size win = rl::Director::shared()->getWinSize();
    if (!GameManager::sharedGameManager()->steerMode) {
        keys.bind("Up", {win.width * 0.75f, win.height * 0.5f});
        keys.bind("Down", {win.width * 0.25f, win.height * 0.5f});
        return;
    }
    if (!hud) return;
    rl::ControlButton* const buttons[] = {hud->accelerateButton,
                                          hud->accelerateButton,
                                          hud->brakeButton,
                                          hud->brakeButton,
                                          hud->clockwiseButton,
                                          hud->clockwiseButton,
                                          hud->counterclockwiseButton,
                                          hud->counterclockwiseButton};
    for (int i = 0; i < 8; ++i) {
        rl::Vec2 at;
        if (mainSceneHud::screenPointOf(buttons[i], at)) keys.bind(kTouchKeys[i], at);
    }
}

void mainSceneLayer::onExit() {
    rl::KeyTouchMap& keys = rl::KeyTouchMap::instance();
    for (const char* k : kTiltKeys) keys.unbind(k);
    for (const char* k : kTouchKeys) keys.unbind(k);
    rl::Layer::onExit();
    if (observer) observer->raceLeft(*this);
}
