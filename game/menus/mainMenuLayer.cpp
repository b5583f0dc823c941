// The main menu.
//   1. scene and init (scenery)
//   2. builders: sound toggle, About button, clouds, main buttons, mode toggle
//   3. buttons and leaving
//   4. back key and exit notice
//   5. timers
#include "menus/mainMenuLayer.h"

#include <cstdio>
#include <cstdlib>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "audio/Audio.h"
#include "base/RandomSeed.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "menus/MakerPages.h"
#include "menus/SceneFlow.h"
#include "scene/Menu.h"
#include "scene/MenuItemImage.h"
#include "scene/MenuItemToggle.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
// Higher values draw on top, so the clouds pass in front of the sun but behind the earth, and the
// exit notice at 91 covers the buttons at 50.
constexpr int kBackgroundZ = 0, kSunZ = 8, kCloudZ = 10, kEarthZ = 20, kTitleZ = 30, kLeafZ = 35;
constexpr int kButtonZ = 50, kNoticeZ = 91;
constexpr float kSlideSeconds = 0.5f;
constexpr float kKeypadDelay = 0.5f;
constexpr float kIdleAdDelay = 10.0f;
constexpr int kModeSpinGap = 2;  // whole seconds between two spins of the mode toggle
constexpr const char* kClockTimer = "clockIt";

rl::Size win() { return rl::Director::shared()->getWinSize(); }

// This is a travel time, not a speed: a cloud that starts further right covers less ground in the
// same time and so drifts more slowly.
float cloudSeconds() { return std::rand() % 2 == 1 ? 20.0f : 10.0f; }
// rand() % 7 gives 0 to 6, so the scale runs from 0.3 to 0.9 in steps of 0.1. updateClouds counts
// on it staying below 1.
float cloudScale() { return static_cast<float>(std::rand() % 7 + 3) / 10.0f; }

// Menus hold whatever items could be built (a missing picture leaves its button out).
rl::Menu* menuOf(std::initializer_list<rl::MenuItem*> items) {
    std::vector<rl::MenuItem*> built;
    for (rl::MenuItem* i : items)
        if (i) built.push_back(i);
    return rl::Menu::createWithArray(built);
}
}  // namespace

// ---- 1. scene and init -----------------------------------------------------------------------------

rl::Scene* mainMenuLayer::scene() {
    // Must come before the layer is created, because addClouds draws each cloud's picture, place,
    // scale and speed from std::rand while the layer is being built.
    rl::seedRandomFromTime();
    rl::Scene* s = rl::Scene::create();
    // If the layer can't be built the scene is still returned, only without it.
    if (mainMenuLayer* layer = create()) s->addChild(layer, 5);
    return s;
}

mainMenuLayer* mainMenuLayer::create() { return rl::makeAutoreleased<mainMenuLayer>(); }

bool mainMenuLayer::init() {
    if (!rl::Layer::init()) return false;
    GameManager::sharedGameManager()->playBgAudio(true);
    // keyBackClicked takes a null exitYesButton to mean that the back key has not been pressed yet
    // on this screen.
    exitYesButton = exitNoButton = nullptr;
    exitNoticeSprite = nullptr;
    lastModeSpinTime = 0;

    const rl::Size w = win();
    rl::Sprite* background = rl::Sprite::create("background_menu.png");
    background->setPosition(w.width / 2, w.height / 2);
    addChild(background, kBackgroundZ);

    sunSprite = rl::Sprite::create("sun.png");
    sunSprite->setScale(2.0f);
    // Centred on the bottom edge, so only the upper half rises into view; the earth shares this
    // centre.
    sunSprite->setPosition(w.width / 2, 0);
    addChild(sunSprite, kSunZ);
    sunSprite->runAction(rl::RepeatForever::create(rl::RotateBy::create(10, 360)));

    earthSprite = rl::Sprite::create("earth.png");
    earthSprite->setPosition(w.width / 2, 0);
    addChild(earthSprite, kEarthZ);
    // Shrinking and growing take 5 s each and run twice, 20 s in all. That equals the 20 s turn
    // below, so both halves of the Spawn end together and the loop restarts without a pause.
    rl::ActionInterval* breathe = rl::Repeat::create(
        rl::Sequence::create(rl::ScaleTo::create(5, 0.9f), rl::ScaleTo::create(5, 1.0f)), 2);
    earthSprite->runAction(
        rl::RepeatForever::create(rl::Spawn::create(rl::RotateBy::create(20, 360), breathe)));

    titleSprite = rl::Sprite::create(GameManager::localeImage("zandor_title.png"));
    titleSprite->setPosition(w.width / 2, w.height - titleSprite->getContentSize().height / 2);
    addChild(titleSprite, kTitleZ);

    rl::Sprite* leaf = rl::Sprite::create("leaf_menu.png");
    leaf->setPosition(w.width / 2, w.height - leaf->getContentSize().height / 2);
    addChild(leaf, kLeafZ);

    showMusicButton();
    showFTMenu();
    addClouds();
    displayMainMenu();
    showMode();

    setTouchEnabled(true);
    schedule([this](float dt) { clockIt(dt); }, kClockTimer, 1.0f);
    // The two delays are separate actions on the layer and run side by side: the back key comes on
    // after 0.5 s while the 10 s idle wait goes on.
    runAction(rl::Sequence::create(rl::DelayTime::create(kIdleAdDelay),
                                   rl::CallFunc::create([this] { idleWork(); })));
    runAction(rl::Sequence::create(rl::DelayTime::create(kKeypadDelay),
                                   rl::CallFunc::create([this] { setKeypad(); })));
    geneADJNI(1);
    return true;
}

// ---- 2. builders -----------------------------------------------------------------------------------

void mainMenuLayer::showMusicButton() {
    // The two faces get a callback that does nothing; the real work hangs on the toggle around
    // them, which calls musicButtonTapped.
    auto nod = [this](rl::Ref* sender) { actionNod(sender); };
    ZoomButton* on = ZoomButton::itemFromNormalImage4("effectOnNormal.png", "", nod);
    ZoomButton* off = ZoomButton::itemFromNormalImage4("effectOffNormal.png", "", nod);
    // With either picture missing there is no sound button at all, and musicToggle stays null.
    if (!on || !off) return;
    musicToggle = rl::MenuItemToggle::create([this](rl::Ref* sender) { musicButtonTapped(sender); }, on, off);
    // Index 1 is the "off" face. Comparing with exactly 0 works because musicButtonTapped sets the
    // volume to exactly 0 or 1.
    if (rl::Audio::instance().musicVolume() == 0.0f) musicToggle->setSelectedIndex(1);
    rl::Menu* menu = rl::Menu::create(musicToggle);
    // The menu's position is the button's centre: for a 100-wide button it lies at 60, which
    // leaves a gap of 10 to the screen edge.
    rl::Size s = on->getContentSize();
    menu->setPosition(0.6f * s.width, 0.6f * s.height);  // hugs the bottom-left corner
    addChild(menu, kButtonZ);
}

void mainMenuLayer::showFTMenu() {
    const rl::Size w = win();
    rl::MenuItemImage* about = rl::MenuItemImage::create("aboutus.png", "aboutus.png",
                                                         [this](rl::Ref* sender) { actionAbout(sender); });
    // The social buttons are kept out of sight; one of them still sets the height of the row.
    rl::MenuItemImage* facebook = rl::MenuItemImage::create("facebookNormal.png", nullptr);
    rl::MenuItemImage::create("twitterNormal.png", nullptr);
    aboutMenu = rl::Menu::create(about);
    aboutMenu->setPosition(0.8f * w.width, 0.6f * facebook->getContentSize().height);
    addChild(aboutMenu, kButtonZ);
}

void mainMenuLayer::addClouds() {
    const rl::Size w = win();
    for (int i = 0; i < 3; ++i) {
        // Each value is drawn in its own statement: the order of the draws is part of the layout.
        char picture[16];
        std::snprintf(picture, sizeof picture, "cloud%d.png", std::rand() % 3 + 1);
        // Starting places fall on tenths of the width, from 0 to 0.9, and y on 0.60, 0.65 or 0.70
        // of the height.
        float x = 0.1f * w.width * static_cast<float>(std::rand() % 10);
        float y = w.height * (0.6f + 0.05f * static_cast<float>(std::rand() % 3));
        float scale = cloudScale();
        float seconds = cloudSeconds();
        rl::Sprite* cloud = rl::Sprite::create(picture);
        cloud->setPosition(x, y);
        cloud->setScale(scale);
        // The goal lies a full unscaled width beyond the right edge, further than the point where
        // updateClouds recycles a cloud, so each drift is sure to carry its cloud past that point.
        cloud->runAction(rl::MoveTo::create(seconds, {w.width + cloud->getContentSize().width, y}));
        addChild(cloud, kCloudZ);
        clouds[i] = cloud;
    }
}

void mainMenuLayer::displayMainMenu() {
    const rl::Size w = win();
    playButton = ZoomButton::itemFromNormalImage4(GameManager::localeImage("play.png"), "",
                                                  [this](rl::Ref* sender) { actionPlay(sender); });
    moreGamesButton = ZoomButton::itemFromNormalImage4(GameManager::localeImage("moregames.png"), "",
                                                       [this](rl::Ref* sender) { actionScore(sender); });
    shopButton = ZoomButton::itemFromNormalImage4(GameManager::localeImage("hotshop.png"), "",
                                                  [this](rl::Ref* sender) { actionShop(sender); });
    buttonMenu = menuOf({playButton, moreGamesButton, shopButton});
    buttonMenu->alignItemsVerticallyWithPadding(0.03f * w.height);
    // Starts below the bottom edge and slides up to the same distance above it. An ease rate of 1
    // makes the move linear.
    buttonMenu->setPosition(w.width / 2, -0.24f * w.height);
    addChild(buttonMenu, kButtonZ);
    slide(buttonMenu, {w.width / 2, 0.24f * w.height}, 1.0f);
}

void mainMenuLayer::showMode() {
    const rl::Size w = win();
    ZoomButton* easy = ZoomButton::itemFromNormalImage4(GameManager::localeImage("easy.png"), "", nullptr);
    ZoomButton* hard = ZoomButton::itemFromNormalImage4(GameManager::localeImage("hard.png"), "", nullptr);
    // The toggle needs both faces. Without them modeToggle stays null and menuOf leaves it out,
    // but modeMenu is still created for the slides.
    if (easy && hard) {
        modeToggle = rl::MenuItemToggle::create([this](rl::Ref* sender) { modeTapped(sender); }, easy, hard);
        if (GameManager::sharedGameManager()->difficulty == 1) modeToggle->setSelectedIndex(1);
    }
    modeMenu = menuOf({modeToggle});
    modeMenu->setPosition(1.1f * w.width, 0.24f * w.height);
    addChild(modeMenu, kButtonZ);
    // Waits a second outside the right edge, then comes in. A rate below 1 makes EaseIn fast at
    // first: a quarter of the way through the time, 0.25 to the power 0.25 gives about 71% of the
    // distance.
    slide(modeMenu, {0.75f * w.width, 0.24f * w.height}, 0.25f, 1.0f);
}

// ---- 3. buttons and leaving ------------------------------------------------------------------------

void mainMenuLayer::leave(rl::Scene* (*target)()) {
    // Everything stands still during the fade.
    sunSprite->stopAllActions();
    earthSprite->stopAllActions();
    // Ends clockIt too; otherwise updateClouds could set a cloud drifting again after the loop
    // below has stopped it.
    unscheduleAllSelectors();
    for (rl::Sprite* cloud : clouds)
        if (cloud) cloud->stopAllActions();
    // Keeps the back key from opening or closing the exit notice while the next scene fades in.
    setKeypadEnabled(false);
    rl::Audio::instance().playEffect("click.mp3");
    // The target is passed as a function so that the next scene is built only here, once this one
    // stands still.
    goToScene(target());
}

void mainMenuLayer::actionPlay(rl::Ref*) { leave(&sceneForChapters); }
void mainMenuLayer::actionShop(rl::Ref*) { leave(&sceneForGarage); }
void mainMenuLayer::actionAbout(rl::Ref*) { leave(&sceneForAbout); }

void mainMenuLayer::actionScore(rl::Ref*) {
    rl::Audio::instance().playEffect("click.mp3");
    // Unlike the other main buttons this one doesn't call leave, so the menu scene and its timers
    // stay in place.
    makerpages::open(GameManager::isCN() ? makerpages::kHomeCN : makerpages::kHome);
}

void mainMenuLayer::musicButtonTapped(rl::Ref* sender) {
    auto* toggle = static_cast<rl::MenuItemToggle*>(sender);
    const bool on = toggle->getSelectedIndex() == 0;
    rl::Audio::instance().setEffectsVolume(on ? 1.0f : 0.0f);
    rl::Audio::instance().setMusicVolume(on ? 1.0f : 0.0f);
    GameState* state = GameState::sharedGameState();
    // Stored as 1 or 0, the values the splash screen turns straight into volumes at the next
    // start.
    state->settings[0] = on ? 1 : 0;
    state->save();
}

void mainMenuLayer::modeTapped(rl::Ref* sender) {
    auto* toggle = static_cast<rl::MenuItemToggle*>(sender);
    // Set before the gap check, so quick taps still change the difficulty and only the spin is
    // skipped.
    GameManager::sharedGameManager()->difficulty = toggle->getSelectedIndex() != 0 ? 1 : 0;
    const int now = GameManager::getTickCount();
    // After a spin at second 10, a tap at 11 is ignored and one at 12 spins again. Two whole
    // seconds apart means more than one real second, so the 0.5 s spin has ended by then.
    if (now - lastModeSpinTime < kModeSpinGap) return;
    lastModeSpinTime = now;
    rl::Action* spin = rl::EaseIn::create(rl::RotateBy::create(0.5f, 360), 1.5f);
    spin->setTag(kSpinActionTag);
    toggle->runAction(spin);
}

void mainMenuLayer::actionYes(rl::Ref*) { rl::Director::shared()->end(); }

void mainMenuLayer::actionNo(rl::Ref*) {
    showNotice(false);
    setMenuEnabled(true);
}

void mainMenuLayer::actionNod(rl::Ref*) {}

// ---- 4. back key and exit notice -------------------------------------------------------------------

void mainMenuLayer::setKeypad() { setKeypadEnabled(true); }

void mainMenuLayer::keyBackClicked() {
    if (hasGSJNI(102) != 0) return;  // the host handles the key itself
    // The yes button's state drives the sequence: the first press builds the notice and hides it,
    // the second shows it and slides the menus away, the third hides it and brings them back.
    if (!exitYesButton) {
        // The first press only gives the host its chance of an ad pause.
        GameManager::showITWrapper(1, this);
        showExitNotice();
        // New nodes start visible, so the notice has to be hidden right after it is built.
        showNotice(false);
    } else if (exitYesButton->isVisible()) {
        showNotice(false);
        setMenuEnabled(true);
    } else {
        showNotice(true);
        setMenuEnabled(false);
    }
}

void mainMenuLayer::showExitNotice() {
    const rl::Size w = win();
    const float fontSize = static_cast<float>(GameManager::getBigFontSize());
    exitNoticeSprite = rl::Sprite::create(GameManager::localeImage("exitnotice.png"));
    exitNoticeSprite->setPosition(w.width / 2, 0.75f * w.height);
    addChild(exitNoticeSprite, kNoticeZ);
    exitYesButton = ZoomButton::initFromNormalImage3(GameManager::localeImage("exit_yes.png"), "", fontSize,
                                                     [this](rl::Ref* sender) { actionYes(sender); });
    exitNoButton = ZoomButton::initFromNormalImage3(GameManager::localeImage("exit_no.png"), "", fontSize,
                                                    [this](rl::Ref* sender) { actionNo(sender); });
    // Without their pictures the notice still works from the back key, with empty stand-ins.
    if (!exitYesButton) exitYesButton = rl::MenuItem::create([this](rl::Ref* sender) { actionYes(sender); });
    // Both buttons are non-null from here on; if the yes button stayed null, each back press would
    // count as the first and build another notice.
    if (!exitNoButton) exitNoButton = rl::MenuItem::create([this](rl::Ref* sender) { actionNo(sender); });
    rl::Menu* menu = rl::Menu::create(exitYesButton, exitNoButton);
    menu->alignItemsHorizontallyWithPadding(64);
    menu->setPosition(w.width / 2, w.height / 2);
    addChild(menu, kNoticeZ);
}

// Only visibility changes and the nodes stay attached, so one notice serves for as long as the
// screen lives.
void mainMenuLayer::showNotice(bool shown) {
    if (exitNoticeSprite) exitNoticeSprite->setVisible(shown);
    if (exitYesButton) exitYesButton->setVisible(shown);
    if (exitNoButton) exitNoButton->setVisible(shown);
}

void mainMenuLayer::slide(rl::Node* node, rl::Vec2 to, float easeRate, float delay) {
    if (!node) return;
    // Two moves at once would fight over the position. The new MoveTo starts from wherever the
    // node stands when it begins, so a reversed slide doesn't jump.
    node->stopActionByTag(kSlideActionTag);
    rl::ActionInterval* move = rl::EaseIn::create(rl::MoveTo::create(kSlideSeconds, to), easeRate);
    rl::Action* action = delay > 0 ? rl::Sequence::create(rl::DelayTime::create(delay), move) : move;
    // The tag goes on the outermost action, so stopping a delayed slide cancels its waiting time
    // as well.
    action->setTag(kSlideActionTag);
    node->runAction(action);
}

// Disabling means moving out of reach: the items themselves stay enabled, and the sound and About
// buttons don't move.
void mainMenuLayer::setMenuEnabled(bool enabled) {
    const rl::Size w = win();
    const float t = titleSprite->getContentSize().height;
    slide(buttonMenu, {w.width / 2, (enabled ? 0.24f : -0.24f) * w.height}, 0.5f);
    // On a 320-high screen a 100-high title rests at 270 and hides at 370, where its lower edge
    // just touches the top of the screen.
    slide(titleSprite, {w.width / 2, enabled ? w.height - t / 2 : w.height + t / 2}, 0.5f);
    slide(modeMenu, {(enabled ? 0.75f : 1.1f) * w.width, 0.24f * w.height}, 0.25f);
}

// ---- 5. timers -------------------------------------------------------------------------------------

void mainMenuLayer::clockIt(float) { updateClouds(); }

void mainMenuLayer::updateClouds() {
    const rl::Size w = win();
    for (rl::Sprite* cloud : clouds) {
        if (!cloud) continue;
        const float c = cloud->getContentSize().width;
        const rl::Vec2 p = cloud->getPosition();
        // Example: with a width of 480 and a 100-wide cloud at scale 0.5, the cloud is recycled
        // once its centre passes 505, while its drift aims at 580.
        if (p.x <= w.width + 0.5f * c * cloud->getScale()) continue;  // still (partly) on screen
        cloud->stopAllActions();                                      // its last drift may not have ended yet
        cloud->setScale(cloudScale());
        // Even at the largest scale, 0.9, a 100-wide cloud centred at -50 has its right edge at
        // -5, so it enters from out of sight. The height is kept.
        cloud->setPosition(-0.5f * c, p.y);
        cloud->runAction(rl::MoveTo::create(cloudSeconds(), {w.width + c, p.y}));
    }
}

void mainMenuLayer::idleWork() { GameManager::showITWrapper(1, this); }
