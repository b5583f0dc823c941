// The steering chooser.
#include "hud/ChooseSteerLayer.h"

#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"

// The scene comes back even when create() yields null; it then holds no chooser.
rl::Scene* ChooseSteerLayer::scene() {
    rl::Scene* s = rl::Scene::create();
    if (ChooseSteerLayer* layer = create()) s->addChild(layer);
    return s;
}

ChooseSteerLayer* ChooseSteerLayer::create() {
    auto* layer = new ChooseSteerLayer();
    // A failed init gives up the reference from new, so the half-built layer goes, and the caller
    // gets null instead.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ChooseSteerLayer::init() {
    if (!rl::Layer::init()) return false;
    setTouchEnabled(true);
    const rl::Size win = rl::Director::shared()->getWinSize();

    rl::Sprite* background = rl::Sprite::create("background_level.png");
    background->setPosition(0.5f * win.width, 0.5f * win.height);
    addChild(background);

    rl::Sprite* title = rl::Sprite::create(GameManager::localeImage("choose_steer.png"));
    title->setPosition(0.5f * win.width, 0.45f * win.height);
    addChild(title);

    // Each card carries its name below it, so the name is part of the button.
    tiltButton = ZoomButton::itemFromNormalImage4(GameManager::localeImage("choose_steer_tilt.png"), "",
                                                  [this](rl::Ref* sender) { actionTilt(sender); });
    touchButton = ZoomButton::itemFromNormalImage4(GameManager::localeImage("choose_steer_touch.png"), "",
                                                   [this](rl::Ref* sender) { actionTouch(sender); });
    // Returning false here makes create() drop the layer, along with the background and title
    // already added to it.
    if (!tiltButton || !touchButton) {
        rl::log("ChooseSteerLayer: the choice pictures are missing");
        return false;
    }
    // The cards have no selected picture, so a press scales them, here by 1.1 instead of
    // ZoomButton's default 1.2.
    tiltButton->zoomFactor = kChoiceZoom;
    touchButton->zoomFactor = kChoiceZoom;

    rl::Menu* menu =
        rl::Menu::create(static_cast<rl::MenuItem*>(tiltButton), static_cast<rl::MenuItem*>(touchButton));
    menu->alignItemsHorizontallyWithPadding(0.3f * tiltButton->getContentSize().width);
    // The cards' squares sit where the board's frames are; their names hang below.
    const rl::Vec2 at = title->getPosition();
    const rl::Size card = tiltButton->getContentSize();
    // With y pointing up, a card 200 wide and 240 high has its square's centre 20 above its own
    // centre. Lowering the menu by half the difference, 20, puts the squares, not the whole cards,
    // on the intended height.
    menu->setPosition(at.x,
                      at.y - 0.08f * title->getContentSize().height - 0.5f * (card.height - card.width));
    addChild(menu, kMenuZ);

    runAction(rl::Sequence::create(rl::DelayTime::create(kKeypadDelay),
                                   rl::CallFunc::create([this] { setKeypad(); })));
    return true;
}

// Both flags are set before sceneForRace() is called, so whatever it builds already finds the
// choice. The back key goes off first as well, so it cannot ask for a second scene change.
void ChooseSteerLayer::choose(bool touch) {
    GameManager* gm = GameManager::sharedGameManager();
    gm->steerMode = touch;
    gm->askSteerMode = false;
    setKeypadEnabled(false);
    goToScene(sceneForRace());
}

void ChooseSteerLayer::actionTilt(rl::Ref*) { choose(false); }
void ChooseSteerLayer::actionTouch(rl::Ref*) { choose(true); }

void ChooseSteerLayer::keyBackClicked() {
    // Off before the change of scene, so a repeated back press does not start another one.
    setKeypadEnabled(false);
    goToScene(sceneForChapters());
}

void ChooseSteerLayer::setKeypad() { setKeypadEnabled(true); }
