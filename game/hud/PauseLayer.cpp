// The pause menu over a race.
#include "hud/PauseLayer.h"

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "hud/mainSceneHud.h"
#include "menus/SceneFlow.h"
#include "race/mainSceneLayer.h"
#include "scene/Menu.h"
#include "scene/MenuItemToggle.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

// init() runs in here, before the caller can set raceLayer, so nothing built there may rely on it.
// The button callbacks read it only when tapped.
PauseLayer* PauseLayer::node() {
    auto* layer = new PauseLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Only a failing base init makes this return false. A missing title, button or toggle picture is
// logged and that piece left out, so the menu still opens.
bool PauseLayer::init() {
    // Dark enough that the stopped race stays behind the menu instead of competing with it. The
    // dimming reaches past the design area, over the race shown in the window's bars.
    if (!rl::LayerColor::init({0, 0, 0, 0})) return false;
    const rl::Size win = rl::Director::shared()->getWinSize();
    // Three screens wide and high, starting one screen left and below: for a 480 by 320 design
    // area it spans x -480 to 960 and y -320 to 640.
    dim = rl::LayerColor::create({0, 0, 0, kDimAlpha}, 3 * win.width, 3 * win.height);
    dim->setPosition(-win.width, -win.height);
    addChild(dim, kDimZ);
    setTouchEnabled(true);
    setupAll();
    geneADJNI(2);
    runAction(rl::Sequence::create(rl::DelayTime::create(kIdleSeconds),
                                   rl::CallFunc::create([this] { idleWork(); })));
    showMusicButton();
    showGhostButton();
    return true;
}

void PauseLayer::setupAll() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    const std::string titlePicture = GameManager::localeImage("paused.png");
    rl::Sprite* title = rl::Sprite::create(titlePicture);
    if (title->getTexture()) {
        title->setPosition(0.5f * win.width, 0.7f * win.height);
        addChild(title);
    } else {
        // The menu still works without its title; the texture cache said why it is missing.
        rl::log("pause menu: %s did not load, no title", titlePicture.c_str());
    }

    using Action = void (PauseLayer::*)(rl::Ref*);
    // Pairs a picture with the method its button runs, so one loop builds all the buttons. The
    // order of the table is the order in which the menu receives them.
    struct Entry {
        const char* picture;
        Action action;
    };
    const Entry entries[] = {
        {"pause_resume.png", &PauseLayer::resumeGame},  {"pause_restart.png", &PauseLayer::restartGame},
        {"pass_garage.png", &PauseLayer::actionGarage}, {"pause_menu.png", &PauseLayer::actionMenu},
        {"pass_choose.png", &PauseLayer::chooseLevel},  {"pass_share.png", &PauseLayer::actionShare},
    };
    std::vector<rl::MenuItem*> items;
    for (const Entry& e : entries) {
        // The callback outlives this function and its table, so it captures a copy of the method
        // pointer, not a reference to the entry.
        Action action = e.action;
        ZoomButton* b = ZoomButton::initFromNormalImage3(
            GameManager::localeImage(e.picture), "", static_cast<float>(GameManager::getBigFontSize()),
            [this, action](rl::Ref* sender) { (this->*action)(sender); });
        if (b)
            items.push_back(b);
        else
            rl::log("PauseLayer: no button picture %s", e.picture);
    }
    rl::Menu* menu = rl::Menu::createWithArray(items);
    menu->alignItemsVerticallyWithPadding(0.03f * win.height);
    menu->setPosition(0.5f * win.width, 0.35f * win.height);
    addChild(menu);
}

void PauseLayer::showMusicButton() {
    // The two pictures inside the toggle need a callback of their own, but this one does nothing.
    // The change is handled once, by the toggle's callback.
    auto nod = [this](rl::Ref* sender) { actionNod(sender); };
    ZoomButton* on = ZoomButton::itemFromNormalImage4("effectOnNormal.png", "", nod);
    ZoomButton* off = ZoomButton::itemFromNormalImage4("effectOffNormal.png", "", nod);
    if (!on || !off) {
        rl::log("PauseLayer: no sound toggle pictures");
        return;
    }
    // The order of the items fixes the meaning of the index: 0 shows the "on" picture, 1 the "off"
    // one.
    musicToggle = rl::MenuItemToggle::create([this](rl::Ref* sender) { musicButtonTapped(sender); },
                                             static_cast<rl::MenuItem*>(on), static_cast<rl::MenuItem*>(off));
    // The starting state comes from the actual music volume, not from the profile. That is enough
    // for both kinds of sound, because musicButtonTapped sets them to the same volume.
    if (rl::Audio::instance().musicVolume() == 0) musicToggle->setSelectedIndex(1);
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(musicToggle));
    const rl::Size s = on->getContentSize();
    // Measured in button sizes from the corner: a picture 50 wide is placed at x 30. The ghost
    // toggle uses 1.8 widths, x 90, which leaves room between the two.
    menu->setPosition(0.6f * s.width, 0.6f * s.height);
    addChild(menu);
}

void PauseLayer::resumeGame(rl::Ref*) {
    rl::RefPtr<PauseLayer> keep(this);  // removing ourselves must not end us mid-call
    // Without a race layer the menu still closes and the paused flag still clears; only the race
    // and HUD steps are skipped.
    if (raceLayer) {
        raceLayer->resumeSchedulerAndActions();
        if (mainSceneHud* hud = raceLayer->hud) {
            hud->enableButtons(true);
            // The HUD would otherwise keep pointing at a menu that no longer exists.
            if (hud->pauseLayer == this) hud->pauseLayer = nullptr;
        }
    }
    removeFromParent(true);
    GameManager::sharedGameManager()->paused = false;
}

// Takes the scene's builder, not a finished scene, so the new scene is built only after the race's
// back key is off. The paused flag is still set while build() runs and clears once the scene has
// been handed to goToScene. The old race's timers are not resumed on this path.
void PauseLayer::leaveFor(rl::Scene* (*build)()) {
    if (raceLayer) raceLayer->setKeypadEnabled(false);
    goToScene(build());
    GameManager::sharedGameManager()->paused = false;
}

void PauseLayer::restartGame(rl::Ref*) { leaveFor(sceneForRace); }
void PauseLayer::actionGarage(rl::Ref*) { leaveFor(sceneForGarage); }
void PauseLayer::actionMenu(rl::Ref*) { leaveFor(sceneForMainMenu); }
void PauseLayer::chooseLevel(rl::Ref*) { leaveFor(sceneForChapters); }
void PauseLayer::actionShare(rl::Ref*) { shareMEJNI(); }

void PauseLayer::musicButtonTapped(rl::Ref* sender) {
    // A null sender, or one that is not a toggle, falls back to the stored toggle. If that was
    // never created because its pictures were missing, nothing changes.
    auto* toggle = dynamic_cast<rl::MenuItemToggle*>(sender);
    if (!toggle) toggle = musicToggle;
    if (!toggle) return;
    const bool off = toggle->getSelectedIndex() == 1;
    const float volume = off ? 0.0f : 1.0f;
    rl::Audio::instance().setEffectsVolume(volume);
    rl::Audio::instance().setMusicVolume(volume);
    GameState* profile = GameState::sharedGameState();
    // The stored value is the reverse of the toggle's index: index 1 (off) is saved as 0, index 0
    // (on) as 1.
    profile->settings[0] = off ? 0 : 1;
    profile->save();
}

void PauseLayer::showGhostButton() {
    auto nod = [this](rl::Ref* sender) { actionNod(sender); };
    ZoomButton* on = ZoomButton::itemFromNormalImage4("ghostOnNormal.png", "", nod);
    ZoomButton* off = ZoomButton::itemFromNormalImage4("ghostOffNormal.png", "", nod);
    if (!on || !off) {
        rl::log("PauseLayer: no ghost toggle pictures");
        return;
    }
    ghostToggle = rl::MenuItemToggle::create([this](rl::Ref* sender) { ghostButtonTapped(sender); },
                                             static_cast<rl::MenuItem*>(on), static_cast<rl::MenuItem*>(off));
    // Unlike the sound toggle, this one reads its starting state from the profile, the same
    // setting ghostButtonTapped writes.
    if (!GameState::sharedGameState()->ghostOn()) ghostToggle->setSelectedIndex(1);
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(ghostToggle));
    const rl::Size s = on->getContentSize();
    menu->setPosition(1.8f * s.width, 0.6f * s.height);
    addChild(menu);
}

void PauseLayer::ghostButtonTapped(rl::Ref* sender) {
    auto* toggle = dynamic_cast<rl::MenuItemToggle*>(sender);
    if (!toggle) toggle = ghostToggle;
    if (!toggle) return;
    GameState* profile = GameState::sharedGameState();
    // Reversed like the sound setting: index 1 stores 0. Only the profile changes here; the
    // running race is not told.
    profile->settings[GameState::kGhostSetting] = toggle->getSelectedIndex() == 1 ? 0 : 1;
    profile->save();
}

void PauseLayer::idleWork() { GameManager::showITWrapper(1, this); }
