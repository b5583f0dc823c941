// The demo scene.
//   1. building the scene (sky, hills, sprites, title, menu)
//   2. bursts
//   3. input
#include "DemoScene.h"

#include <algorithm>
#include <cstdlib>

#include "DemoStrip.h"
#include "actions/Actions.h"
#include "director/Director.h"
#include "director/KeyTouchMap.h"
#include "render/TextureCache.h"
#include "scene/LabelTTF.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/MenuItemImage.h"
#include "scene/MenuItemLabel.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace host {

namespace {
constexpr const char* kFont = "rockextrabold.ttf";
constexpr rl::Color3B kCaption{255, 226, 4};
constexpr rl::Color3B kMenuColour{198, 41, 0};

// Both ends, 0 and 1, can occur.
float randomUnit() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); }
}  // namespace

// ---- 1. building the scene -------------------------------------------------------------------------

rl::Scene* DemoScene::scene() {
    rl::Scene* s = rl::Scene::create();
    // When no layer could be made, the scene comes back empty instead of receiving a null child.
    if (DemoScene* layer = create()) s->addChild(layer);
    return s;
}

DemoScene* DemoScene::create() { return rl::makeAutoreleased<DemoScene>(); }

bool DemoScene::init() {
    if (!rl::Layer::init()) return false;
    rl::Size win = rl::Director::shared()->getWinSize();

    // The second argument of addChild sets the layering: sky -10, sun -5, hills 0, stars 2, wheel
    // and bike 3, labels 5, menu 10, bursts 20.
    addChild(rl::LayerColor::create({96, 168, 232, 255}), -10);

    rl::Sprite* sun = rl::Sprite::create("sun.png");
    sun->setScale(0.6f);
    sun->setPosition(win.width - 50, win.height - 50);
    sun->runAction(rl::RepeatForever::create(rl::RotateBy::create(8, 360)));
    addChild(sun, -5);

    DemoStrip* hills = DemoStrip::create("terrain1.png", win.width, 50, 60);
    hills->setScrollSpeed(40);
    hills->scheduleUpdate();
    addChild(hills, 0);

    addSprites();

    rl::LabelTTF* title = rl::LabelTTF::create("Ridgeline", kFont, 44);
    title->setColor(kCaption);
    title->setPosition(win.width / 2, win.height - 40);
    // The swell ends where it began, at scale 1.0, so each repeat joins the last without a jump.
    title->runAction(rl::RepeatForever::create(rl::Sequence::create(
        rl::EaseIn::create(rl::ScaleTo::create(1.0f, 1.08f), 2), rl::ScaleTo::create(1.0f, 1.0f))));
    addChild(title, 5);
    rl::LabelTTF* hint = rl::LabelTTF::create("tap to burst - arrows tilt - Esc quits", kFont, 12);
    hint->setPosition(win.width / 2, win.height - 72);
    addChild(hint, 5);

    addMenu();

    setTouchEnabled(true);
    setKeypadEnabled(true);
    setAccelerometerEnabled(true);
    // Bursts on their own every so often, so any still picture of the demo is likely to show one.
    schedule(
        [this](float) {
            // The horizontal place falls between 0.2 and 0.8 of the width, away from the edges.
            // The window size is read anew for each burst, not kept from init().
            burst({rl::Director::shared()->getWinSize().width * (0.2f + 0.6f * randomUnit()), 190});
        },
        "autoBurst", 0.9f, -1, 0.3f);
    return true;
}

void DemoScene::addSprites() {
    rl::Size win = rl::Director::shared()->getWinSize();
    // Stars in three tints, turning at different speeds; the middle one also breathes.
    const rl::Color3B tints[] = {{255, 255, 255}, {255, 120, 120}, {120, 230, 255}};
    for (int i = 0; i < 3; ++i) {
        rl::Sprite* star = rl::Sprite::create("yellowstarbig.png");
        star->setColor(tints[i]);
        // The three stars stand at 0.15, 0.50 and 0.85 of the width.
        star->setPosition(win.width * (0.15f + 0.35f * i), win.height * 0.68f);
        // A full turn takes 2, 3 and 4 seconds for the three stars, and the middle one turns the
        // other way.
        star->runAction(rl::RepeatForever::create(rl::RotateBy::create(2.0f + i, i % 2 ? -360 : 360)));
        if (i == 1)
            star->runAction(rl::RepeatForever::create(
                rl::Sequence::create(rl::ScaleTo::create(0.6f, 1.4f), rl::ScaleTo::create(0.6f, 1.0f))));
        addChild(star, 2);
    }

    // A wheel rolling to and fro along the hills.
    rl::Sprite* wheel = rl::Sprite::create("wheel_r.png");
    wheel->setPosition(40, 125);
    // Each leg moves and turns the wheel at once. With a width of 480 it goes from x 40 to 440 in
    // 3 seconds with two full turns, then the second leg undoes both, so endless repeats do not
    // drift.
    wheel->runAction(rl::RepeatForever::create(rl::Sequence::create(
        rl::Spawn::create(rl::MoveBy::create(3, {win.width - 80, 0}), rl::RotateBy::create(3, 720)),
        rl::Spawn::create(rl::MoveBy::create(3, {-(win.width - 80), 0}), rl::RotateBy::create(3, -720)))));
    addChild(wheel, 3);

    // Kept in a member because didAccelerate() turns this sprite later.
    bike_ = rl::Sprite::create("motorbike.png");
    bike_->setPosition(win.width * 0.28f, 150);
    addChild(bike_, 3);
}

void DemoScene::addMenu() {
    rl::Size win = rl::Director::shared()->getWinSize();
    auto* play = rl::MenuItemImage::create("play.png", [this](rl::Ref*) { burst({80, 250}); });
    rl::LabelTTF* text = rl::LabelTTF::create("Burst!", kFont, 24);
    text->setColor(kMenuColour);
    auto* label = rl::MenuItemLabel::create(text, [this](rl::Ref*) {
        // Here the height varies too, from 0.45 to 0.75 of the window, while the play button
        // always bursts at the same point.
        rl::Size w = rl::Director::shared()->getWinSize();
        burst({w.width * (0.2f + 0.6f * randomUnit()), w.height * (0.45f + 0.3f * randomUnit())});
    });
    rl::Menu* menu = rl::Menu::create(play, label);
    menu->alignItemsHorizontallyWithPadding(20);
    menu->setPosition(win.width * 0.7f, 150);
    addChild(menu, 10);
}

// ---- 2. bursts -------------------------------------------------------------------------------------

void DemoScene::burst(rl::Vec2 at) {
    // Counts every burst, whether it came from the timer, the menu or a touch.
    ++bursts_;
    rl::ParticleSystem* p = rl::ParticleSystem::create(60);
    p->setTexture(rl::TextureCache::instance().addImage("fire.png"));
    p->setDuration(0.1f);
    // 600 particles a second for 0.1 seconds make 60, the number the system was created for.
    p->setEmissionRate(600);
    p->setLife(0.7f);
    p->setLifeVar(0.25f);
    p->setAngle(90);
    // A spread of 180 degrees to either side of 90 covers the full circle.
    p->setAngleVar(180);
    p->setSpeed(110);
    p->setSpeedVar(40);
    p->setGravity({0, -180});
    p->setStartSize(18);
    p->setStartSizeVar(6);
    p->setEndSize(4);
    p->setStartColor({1.0f, 0.75f, 0.2f, 1.0f});
    // The end colour has alpha 0, so particles fade out rather than vanish at once.
    p->setEndColor({0.9f, 0.15f, 0.05f, 0.0f});
    p->setBlendAdditive(false);  // additive fire turns white against the bright sky
    // The timer alone keeps adding systems, so without this finished ones would pile up as
    // children.
    p->setAutoRemoveOnFinish(true);
    p->setPosition(at);
    addChild(p, 20);
}

// ---- 3. input --------------------------------------------------------------------------------------

void DemoScene::onEnter() {
    rl::Layer::onEnter();
    // The keys the race will bind, bound here to the two halves of the screen.
    rl::Size win = rl::Director::shared()->getWinSize();
    // The map is shared and outlives the scene, so these two bindings are paired with the
    // unbinding in onExit(); a name added here must be removed there.
    rl::KeyTouchMap::instance().bind("Up", {win.width * 0.75f, win.height * 0.75f});
    rl::KeyTouchMap::instance().bind("Down", {win.width * 0.25f, win.height * 0.75f});
}

void DemoScene::onExit() {
    rl::KeyTouchMap::instance().unbind("Up");
    rl::KeyTouchMap::instance().unbind("Down");
    rl::Layer::onExit();
}

void DemoScene::touchesBegan(const rl::TouchSet& touches) {
    // Only the first touch counts: several fingers landing together give one burst. The empty
    // check must come first, since front() needs an element.
    if (!touches.empty()) burst(touches.front()->getLocation());
}

void DemoScene::keyBackClicked() { rl::Director::shared()->end(); }

void DemoScene::didAccelerate(const rl::Acceleration& a) {
    // The clamp limits the bike to 40 degrees either way; a reading of 0.5 gives 20, and 1.7
    // counts as 1.
    tilt_ = std::clamp(a.x, -1.0f, 1.0f);
    if (bike_) bike_->setRotation(tilt_ * 40);
}

}  // namespace host
