// The race HUD, in its plain form: text labels for the information column, the progress bar,
// the coin and time-out messages and a dimmed pause overlay.
//
// Sections: building · what the race tells it · pause · control buttons
#include "hud/mainSceneHud.h"

#include <cstdio>

#include "actions/Actions.h"
#include "base/Language.h"
#include "director/Director.h"
#include "race/mainSceneLayer.h"
#include "scene/LabelTTF.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "widgets/ControlButton.h"

namespace {
constexpr const char* kFont = "rockextrabold.ttf";
constexpr rl::Color3B kCaption{255, 226, 4};
constexpr rl::Color3B kMenuFont{198, 41, 0};
constexpr int kPauseZ = 100;

rl::LabelTTF* columnLabel(const char* text, float y) {
    rl::Size win = rl::Director::shared()->getWinSize();
    rl::LabelTTF* l = rl::LabelTTF::create(text, kFont, static_cast<float>(GameManager::getBigFontSize()));
    if (!l) return nullptr;
    l->setColor(kCaption);
    l->setPosition(win.width * 0.9f, y);
    return l;
}

// A message that grows while it fades, then goes.
void flash(rl::Node* parent, rl::LabelTTF* label, float seconds, float growth) {
    if (!label) return;
    parent->addChild(label, 50);
    label->runAction(rl::Sequence::create(
        rl::Spawn::create(rl::ScaleTo::create(seconds, growth), rl::FadeOut::create(seconds)),
        rl::CallFuncN::create([](rl::Node* n) { n->removeFromParent(true); })));
}
}  // namespace

// ---- building

mainSceneHud* mainSceneHud::create() { return rl::makeAutoreleased<mainSceneHud>(); }

bool mainSceneHud::init() {
    if (!rl::Layer::init()) return false;
    accelerateButton = brakeButton = clockwiseButton = counterclockwiseButton = nullptr;
    pauseLayer = nullptr;
    raceLayer = nullptr;
    showInfo();
    showWay();
    if (GameManager::sharedGameManager()->steerMode) initControlButtons();
    return true;
}

void mainSceneHud::showInfo() {
    rl::Size win = rl::Director::shared()->getWinSize();
    const float top = win.height * 0.948f;
    char text[32];
    const int level = GameManager::sharedGameManager()->currentLevel;
    if (GameManager::isCN())
        std::snprintf(text, sizeof text, "%d", level);
    else
        std::snprintf(text, sizeof text, "Level %d", level);
    // The column's values stay 0 until the first clock tick, one second into the race.
    levelLabel = columnLabel(text, top);
    coinsLabel = columnLabel("0", top - 20);
    clockLabel = columnLabel("0", top - 40);
    for (rl::LabelTTF* l : {levelLabel, coinsLabel, clockLabel})
        if (l) addChild(l, 10);
}

void mainSceneHud::showWay() {
    rl::Size win = rl::Director::shared()->getWinSize();
    progressBoard = rl::Sprite::create("progress_board.png");
    progressBoard->setPosition(win.width * 0.5f, win.height * 0.05f);
    addChild(progressBoard, -1);
    progressMarker = rl::Sprite::create("progress_moto.png");
    const rl::Vec2 board = progressBoard->getPosition();
    progressMarker->setPosition(board.x - 0.5f * progressBoard->getContentSize().width +
                                    0.5f * progressMarker->getContentSize().width,
                                board.y);
    addChild(progressMarker, 0);
}

// ---- what the race tells it

void mainSceneHud::setWay(float fraction) {
    if (!progressMarker || !progressBoard) return;
    progressMarker->setPosition(progressBoard->getPosition().x - 125 + 250 * fraction,
                                progressMarker->getPosition().y);
}

void mainSceneHud::setInfo(int /*goodsLeft*/, int secondsLeft, int /*score*/) {
    char text[16];
    if (coinsLabel) {
        std::snprintf(text, sizeof text, "%d", GameState::sharedGameState()->getCoins());
        coinsLabel->setString(text);
    }
    if (clockLabel) {
        std::snprintf(text, sizeof text, "%d", secondsLeft);
        clockLabel->setString(text);
    }
}

void mainSceneHud::AlertClock() {
    if (!clockLabel) return;
    clockLabel->setColor(kMenuFont);
    clockLabel->runAction(rl::Repeat::create(
        rl::Sequence::create(rl::ScaleTo::create(0.25f, 1.2f), rl::ScaleTo::create(0.25f, 1.0f)), 10));
}

void mainSceneHud::showTimeOut() {
    rl::Size win = rl::Director::shared()->getWinSize();
    rl::LabelTTF* l = rl::LabelTTF::create("Time out!", kFont, 20);
    if (!l) return;
    l->setColor(kMenuFont);
    l->setPosition(win.width / 2, win.height / 2);
    flash(this, l, 3, 4);
}

void mainSceneHud::ChangeCoins(rl::Vec2 screenPoint, int amount) {
    char text[32];
    if (amount > 0)
        std::snprintf(text, sizeof text, amount == 1 ? "+%d COIN" : "+%d COINS", amount);
    else
        std::snprintf(text, sizeof text, "-%d COINS", -amount);
    rl::LabelTTF* l = rl::LabelTTF::create(text, kFont, 20);
    if (!l) return;
    l->setColor(amount > 0 ? kCaption : kMenuFont);
    l->setPosition(screenPoint);
    flash(this, l, 2, 2);
}

// ---- pause

void mainSceneHud::actionPause() {
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->paused) return;
    if (raceLayer) raceLayer->pauseSchedulerAndActions();
    enableButtons(false);
    rl::Size win = rl::Director::shared()->getWinSize();
    rl::LayerColor* overlay = rl::LayerColor::create({0, 0, 0, 128});
    rl::LabelTTF* title = rl::LabelTTF::create("Paused", kFont, 28);
    if (title) {
        title->setColor(kCaption);
        title->setPosition(win.width / 2, win.height / 2);
        overlay->addChild(title);
    }
    pauseLayer = overlay;
    addChild(overlay, kPauseZ);
    gm->paused = true;
}

void mainSceneHud::removePause() {
    if (raceLayer) raceLayer->resumeSchedulerAndActions();
    enableButtons(true);
    if (pauseLayer) removeChild(pauseLayer, true);
    GameManager::sharedGameManager()->paused = false;
    pauseLayer = nullptr;
}

void mainSceneHud::enableButtons(bool on) {
    for (rl::Node* n : {static_cast<rl::Node*>(levelLabel), static_cast<rl::Node*>(coinsLabel),
                        static_cast<rl::Node*>(clockLabel)})
        if (n) n->setVisible(on);
    for (rl::ControlButton* b : {accelerateButton, brakeButton, clockwiseButton, counterclockwiseButton})
        if (b && b->getParent()) b->getParent()->setVisible(on);
}

// ---- control buttons

void mainSceneHud::initControlButtons() {
    // The skinned buttons arrive with the full HUD; until then touch mode has none to press.
}

bool mainSceneHud::isHeld(const rl::ControlButton* button) { return button && button->isActive(); }

bool mainSceneHud::screenPointOf(const rl::ControlButton* button, rl::Vec2& point) {
    if (!button) return false;
    point = button->convertToWorldSpace({0, 0});
    return true;
}
