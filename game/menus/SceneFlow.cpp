// Scene builders of every screen and the fade between them.
#include "menus/SceneFlow.h"

#include "base/Log.h"
#include "director/Director.h"
#include "director/TransitionFade.h"
#include "menus/AboutLayer.h"
#include "menus/PurchaseLayer.h"
#include "menus/levelLayer.h"
#include "menus/mainMenuLayer.h"
#include "menus/splashLayer.h"
#include "race/PassLevelLayer.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

// The steering chooser may not be in the tree yet.
#if __has_include("hud/ChooseSteerLayer.h")
#include "hud/ChooseSteerLayer.h"
#define RL_HAVE_STEER_CHOOSER 1
#endif

namespace {

[[maybe_unused]] rl::Scene* missing(const char* screen) {
    rl::log("%s is not part of this build: the main menu instead", screen);
    return mainMenuLayer::scene();
}

}  // namespace

rl::Scene* sceneForSplash() { return splashLayer::scene(); }
rl::Scene* sceneForMainMenu() { return mainMenuLayer::scene(); }
rl::Scene* sceneForAbout() { return AboutLayer::scene(); }

rl::Scene* sceneForChapters() { return levelLayer::scene(); }

rl::Scene* sceneForGarage() { return PurchaseLayer::scene(); }

rl::Scene* sceneForSteerChooser() {
#ifdef RL_HAVE_STEER_CHOOSER
    return ChooseSteerLayer::scene();
#else
    return missing("the steering chooser");
#endif
}

rl::Scene* sceneForRace() {
    int level = GameManager::sharedGameManager()->currentLevel;
    if (level < 1 || level > GameManager::kLevelCount) {
        rl::log("no race for level %d: the chapter selection instead", level);
        return sceneForChapters();
    }
    return mainSceneLayer::scene2();
}

rl::Scene* sceneForResult() { return PassLevelLayer::scene(); }

rl::Scene* sceneForLevelStart() {
#ifdef RL_HAVE_STEER_CHOOSER
    if (GameManager::sharedGameManager()->askSteerMode) return sceneForSteerChooser();
#endif
    return sceneForRace();
}

void goToScene(rl::Scene* scene) {
    if (!scene) {
        rl::log("goToScene: no scene to go to");
        return;
    }
    rl::Director::shared()->replaceScene(rl::TransitionFade::create(kSceneFadeSeconds, scene));
}
