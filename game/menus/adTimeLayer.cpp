/*
 * Runs the ad pause on two named timers that init starts together, so the notice stays up for
 * about 1.1 - 0.1 = 1 second. The first asks the host, then reveals the layer or cancels the
 * second; the second removes the layer and reports to the host.
 */
#include "menus/adTimeLayer.h"

#include "app/HostBridge.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"

namespace {
constexpr const char* kShowTimer = "showMe";
constexpr const char* kClockTimer = "clockIt";
}  // namespace

adTimeLayer* adTimeLayer::create() { return rl::makeAutoreleased<adTimeLayer>(); }

void adTimeLayer::installInGameManager() {
    GameManager::adTimeLayerFactory = []() -> rl::Node* { return adTimeLayer::create(); };
}

bool adTimeLayer::init() {
    if (!rl::LayerColor::init(rl::Color4B{0, 0, 0, 255})) return false;
    rl::Size win = rl::Director::shared()->getWinSize();
    rl::Sprite* notice = rl::Sprite::create(GameManager::localeImage("adtime.png"));
    notice->setPosition(win.width / 2, win.height / 2);
    addChild(notice);
    schedule([this](float dt) { showMe(dt); }, kShowTimer, 0.1f);
    schedule([this](float dt) { clockIt(dt); }, kClockTimer, 1.1f);
    setVisible(false);
    return true;
}

void adTimeLayer::showMe(float) {
    // A scheduled timer repeats, so it is stopped here to ask the host once.
    unschedule(kShowTimer);
    if (geneADJNI(7) != 0) {
        setVisible(true);
        return;
    }
    // The host does not want the pause after all: gone unseen, and no advertisement asked for.
    unschedule(kClockTimer);
    rl::RefPtr<adTimeLayer> keep(this);
    removeFromParent(true);
}

void adTimeLayer::clockIt(float) {
    // Removal may drop the last reference; this one keeps the layer alive until the function
    // returns.
    rl::RefPtr<adTimeLayer> keep(this);
    removeFromParent(true);
    geneADJNI(4);
}
