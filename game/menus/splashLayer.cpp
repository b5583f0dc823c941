/*
 * Applies the stored sound setting, builds the start screen and then waits for the host. A
 * repeating timer drives the exit: clockIt asks the host at each tick and opens the main menu on
 * the first non-zero answer. Taps run alongside, adding to a static counter that can raise a flag,
 * which clockIt reads only as it leaves.
 */
#include "menus/splashLayer.h"

#include <cstdio>

#include "app/GameVersion.h"
#include "app/HostBridge.h"
#include "audio/Audio.h"
#include "director/Director.h"
#include "menus/MakerPages.h"
#include "menus/SceneFlow.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr const char* kFont = "rockextrabold.ttf";
constexpr float kSmallFontSize = 8;
// White with a dark rim: readable over the light grass and the sky of the splash picture alike.
constexpr rl::Color3B kSmallText{255, 255, 255};
constexpr rl::Color3B kSmallTextRim{40, 52, 30};
constexpr float kSmallTextRimWidth = 1.2f;
constexpr float kClockSeconds = 3.0f;
// The counter's value before the tenth tap.
constexpr int kNinthTap = 8;
}  // namespace

int splashLayer::tapCount = 0;

rl::Scene* splashLayer::scene() {
    rl::Scene* s = rl::Scene::create();
    if (splashLayer* layer = create()) s->addChild(layer, 0);
    return s;
}

splashLayer* splashLayer::create() { return rl::makeAutoreleased<splashLayer>(); }

bool splashLayer::init() {
    if (!rl::Layer::init()) return false;
    // The flag starts afresh with each splash layer while tapCount carries on, so on a later
    // splash a single tap may be enough.
    debugTapsReached = false;

    GameState* state = GameState::sharedGameState();
    int sound = state->settings[0];
    if (sound == -1) sound = 1;  // never set: sound on
    rl::Audio::instance().setEffectsVolume(static_cast<float>(sound));
    rl::Audio::instance().setMusicVolume(static_cast<float>(sound));
    // Written back so that "never set" becomes a plain 1 that other screens can read.
    state->settings[0] = sound;
    state->save();

    rl::Size win = rl::Director::shared()->getWinSize();
    rl::Sprite* picture = rl::Sprite::create("Default.png");
    picture->setPosition(win.width / 2, win.height / 2);
    addChild(picture);

    // Bottom-right corner, right-aligned: the privacy link above the version line.
    rl::LabelTTF* privacy = rl::LabelTTF::create("Privacy Policy", kFont, kSmallFontSize);
    privacy->setColor(kSmallText);
    privacy->setOutline(kSmallTextRim, kSmallTextRimWidth);
    rl::MenuItemLabel* link =
        rl::MenuItemLabel::create(privacy, [this](rl::Ref* sender) { actionPrivacy(sender); });
    rl::Menu* menu = rl::Menu::create(link);
    rl::Size p = privacy->getContentSize();
    // The centre is set half a width in from 99% of the screen, which right-aligns the text. At
    // 1.6 text heights up, the link clears the version line, which takes up the first height.
    menu->setPosition(0.99f * win.width - p.width / 2, 0.01f * win.height + 1.6f * p.height);
    addChild(menu);

    char text[32];
    std::snprintf(text, sizeof text, "Ver %s", game::kGameVersion);
    rl::LabelTTF* version = rl::LabelTTF::create(text, kFont, kSmallFontSize);
    version->setColor(kSmallText);
    version->setOutline(kSmallTextRim, kSmallTextRimWidth);
    rl::Size v = version->getContentSize();
    version->setPosition(0.99f * win.width - v.width / 2, 0.01f * win.height + 0.5f * v.height);
    addChild(version);

    schedule([this](float dt) { clockIt(dt); }, "clockIt", kClockSeconds);
    setTouchEnabled(true);
    return true;
}

void splashLayer::clockIt(float) {
    if (hasGSJNI(101) == 0) return;  // the host is not ready: ask again at the next tick
    // Stops the timer first, so no further tick can start a second change of scene during the
    // transition.
    unschedule("clockIt");
    if (debugTapsReached) rl::Director::shared()->setDisplayStats(true);
    goToScene(sceneForMainMenu());
}

void splashLayer::actionPrivacy(rl::Ref*) {
    makerpages::open(GameManager::isCN() ? makerpages::kPrivacyCN : makerpages::kPrivacy);
}

void splashLayer::ccTouchesEnded(const rl::TouchSet&) {
    // The comparison sees the value before the increment: the ninth tap tests 8 > 8 and fails, the
    // tenth tests 9 > 8 and passes. Fingers lifted together in one call count as one tap.
    if (tapCount++ > kNinthTap) debugTapsReached = true;
}
