// Scene builders of every screen and the fade between them.
#include "menus/SceneFlow.h"

#include "base/Log.h"
#include "director/Director.h"
#include "director/TransitionFade.h"
#include "hud/ChooseSteerLayer.h"
#include "menus/AboutLayer.h"
#include "menus/PurchaseLayer.h"
#include "menus/levelLayer.h"
#include "menus/mainMenuLayer.h"
#include "menus/splashLayer.h"
#include "race/PassLevelLayer.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

rl::Scene* sceneForSplash() { return splashLayer::scene(); }
rl::Scene* sceneForMainMenu() { return mainMenuLayer::scene(); }
rl::Scene* sceneForAbout() { return AboutLayer::scene(); }

rl::Scene* sceneForChapters() { return levelLayer::scene(); }

rl::Scene* sceneForGarage() { return PurchaseLayer::scene(); }

rl::Scene* sceneForSteerChooser() { return ChooseSteerLayer::scene(); }

// Both ways of failing, a level such as 0 or kLevelCount + 1 and a null from scene2(), end in the
// chapter selection, so a caller cannot tell from the pointer which screen it received.
rl::Scene* sceneForRace() {
    int level = GameManager::sharedGameManager()->currentLevel;
    if (level < 1 || level > GameManager::kLevelCount) {
        rl::log("no race for level %d: the chapter selection instead", level);
        return sceneForChapters();
    }
    if (rl::Scene* race = mainSceneLayer::scene2()) return race;
    // The reason is in the log; the player is back where the level was chosen.
    return sceneForChapters();
}

rl::Scene* sceneForResult() { return PassLevelLayer::sceneInSteps(); }

// Reads askSteerMode without clearing it; levelLayer::init sets it again on each visit to the
// chapter selection.
rl::Scene* sceneForLevelStart() {
    return GameManager::sharedGameManager()->askSteerMode ? sceneForSteerChooser() : sceneForRace();
}

void restartRace() {
    // Cleared before the build: the flag lives in the GameManager singleton, outlasts the replaced
    // scene and would otherwise be carried into the new race.
    GameManager::sharedGameManager()->paused = false;
    if (rl::Scene* race = sceneForRace()) rl::Director::shared()->replaceScene(race);
}

void goToScene(rl::Scene* scene) {
    if (!scene) {
        rl::log("goToScene: no scene to go to");
        return;
    }
    // The old screen stays alive while the fade runs, which is why levelLayer turns its back key
    // off before calling here.
    rl::Director::shared()->replaceScene(rl::TransitionFade::create(kSceneFadeSeconds, scene));
}
