/*
 * Builds a screen of button menus, pictures and a version line, wrapped in a scene. init compares
 * the window's width and height to pick one of two sets of proportions, and both go through
 * layOut, which does the placing. Taps lead to the host's share call, to a web page or back to the
 * main menu. The back key leaves the same way as the menu button, but init switches it on only
 * after a short delay.
 */
#include "menus/AboutLayer.h"

#include <cstdio>

#include "actions/Actions.h"
#include "app/GameVersion.h"
#include "app/HostBridge.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "menus/MakerPages.h"
#include "menus/SceneFlow.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"

namespace {
constexpr const char* kFont = "rockextrabold.ttf";
constexpr float kVersionFontSize = 16;
constexpr rl::Color3B kGrey{100, 100, 100};
constexpr int kMenuZ = 1;
constexpr int kArtZ = 0;
constexpr float kKeypadDelay = 0.5f;

// Menus hold whatever items could be built (a missing picture leaves its button out).
rl::Menu* menuOf(std::initializer_list<rl::MenuItem*> items) {
    std::vector<rl::MenuItem*> built;
    for (rl::MenuItem* i : items)
        if (i) built.push_back(i);
    return rl::Menu::createWithArray(built);
}
}  // namespace

rl::Scene* AboutLayer::scene() {
    rl::Scene* s = rl::Scene::create();
    // A layer that could not be made leaves the scene empty; the caller still gets a scene.
    if (AboutLayer* layer = create()) s->addChild(layer, 0);
    return s;
}

AboutLayer* AboutLayer::create() { return rl::makeAutoreleased<AboutLayer>(); }

bool AboutLayer::init() {
    if (!rl::Layer::init()) return false;
    rl::Sprite* background = rl::Sprite::create("background_game.png");
    background->setAnchorPoint({0, 0});
    background->setPosition(0, 0);
    addChild(background);

    rl::Size win = rl::Director::shared()->getWinSize();
    // A square window takes the tall layout, since the width must exceed the height for the wide
    // one.
    if (win.width > win.height) {
        showMenu();
    } else {
        showMenuP();
    }

    setTouchEnabled(true);  // taps on the background are ignored
    // setKeypad runs half a second later, so the back key is not enabled while the screen is still
    // new.
    runAction(rl::Sequence::create(rl::DelayTime::create(kKeypadDelay),
                                   rl::CallFunc::create([this] { setKeypad(); })));
    geneADJNI(2);
    return true;
}

void AboutLayer::showMenu() {
    rl::Size win = rl::Director::shared()->getWinSize();
    // The shares follow the order of Heights: main buttons, riding board, legal buttons, version,
    // art. In a window 720 points high, 0.7 puts the main buttons at 504.
    layOut(0.03f * win.height, {0.7f, 0.3f, 0.125f, 0.0375f, 0.7f});
}

void AboutLayer::showMenuP() {
    rl::Size win = rl::Director::shared()->getWinSize();
    // Here the spacing is a share of the width, 30 points for a width of 600. The art stands above
    // the main buttons (0.75 against 0.45) and not level with them as in the wide layout.
    layOut(0.05f * win.width, {0.45f, 0.22f, 0.1f, 0.03f, 0.75f});
}

void AboutLayer::layOut(float mainSpacing, Heights y) {
    rl::Size win = rl::Director::shared()->getWinSize();
    const float fontSize = static_cast<float>(GameManager::getBigFontSize());
    auto button = [&](const char* picture, const char* caption, void (AboutLayer::*handler)(rl::Ref*)) {
        // this and handler are captured by value because the callback runs long after layOut has
        // returned.
        return ZoomButton::initFromNormalImage3(
            picture, caption, fontSize, [this, handler](rl::Ref* sender) { (this->*handler)(sender); });
    };

    // Baked buttons as on every other screen.
    rl::Menu* main =
        menuOf({button(GameManager::localeImage("about_share.png"), "", &AboutLayer::actionShare),
                button(GameManager::localeImage("about_moregames.png"), "", &AboutLayer::actionMore),
                button(GameManager::localeImage("about_menu.png"), "", &AboutLayer::actionMainMenu)});
    main->alignItemsVerticallyWithPadding(mainSpacing);
    main->setPosition(win.width / 2, y.main * win.height);
    addChild(main, kMenuZ);

    // Two legal pages or one, depending on isCN; either menu takes the same height share.
    rl::Menu* legal = GameManager::isCN()
                          ? menuOf({button("userrule.png", "", &AboutLayer::actionUser),
                                    button("privacy.png", "", &AboutLayer::actionPrivacy)})
                          : menuOf({button("privacypolicy.png", "", &AboutLayer::actionPolicy)});
    // This gap is a share of the height in both layouts, unlike the main spacing.
    legal->alignItemsHorizontallyWithPadding(0.05f * win.height);
    legal->setPosition(win.width / 2, y.legal * win.height);
    addChild(legal, kMenuZ);

    char text[48];
    // snprintf cuts the text at 47 characters, so a long version string cannot run past the
    // buffer.
    std::snprintf(text, sizeof text, "Version %s-%c", game::kGameVersion, getVendorCh());
    rl::LabelTTF* version = rl::LabelTTF::create(text, kFont, kVersionFontSize);
    version->setColor(kGrey);
    version->setPosition(win.width / 2, y.version * win.height);
    addChild(version, kArtZ);

    // The lower half tells a new player how to ride on this machine.
    howTo = rl::Sprite::create(GameManager::localeImage("howto.png"));
    howTo->setPosition(win.width / 2, y.howTo * win.height);
    addChild(howTo, kArtZ);

    rl::Sprite* logo = rl::Sprite::create("logo.png");
    // Placed by its own width and not the window's: a logo 200 points wide gets x = 150 in any
    // window.
    logo->setPosition(0.75f * logo->getContentSize().width, y.art * win.height);
    addChild(logo, kArtZ);

    rl::Sprite* icon = rl::Sprite::create("icon.png");
    icon->setScale(1.2f);
    icon->setPosition(0.8f * win.width, y.art * win.height);
    addChild(icon, kArtZ);
}

void AboutLayer::setKeypad() { setKeypadEnabled(true); }

void AboutLayer::keyBackClicked() { leave(); }

void AboutLayer::actionShare(rl::Ref*) { shareMEJNI(); }

void AboutLayer::actionMore(rl::Ref*) {
    makerpages::open(GameManager::isCN() ? makerpages::kHomeCN : makerpages::kHome);
}

void AboutLayer::actionUser(rl::Ref*) { makerpages::open(makerpages::kUserAgreement); }
void AboutLayer::actionPrivacy(rl::Ref*) { makerpages::open(makerpages::kPrivacyCN); }
void AboutLayer::actionPolicy(rl::Ref*) { makerpages::open(makerpages::kPrivacy); }
void AboutLayer::actionMainMenu(rl::Ref*) { leave(); }

void AboutLayer::leave() {
    // Switched off before the scene change starts, so that a second back press does not ask for
    // another one.
    setKeypadEnabled(false);
    goToScene(sceneForMainMenu());
}
