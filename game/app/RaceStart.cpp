#include "app/RaceStart.h"

#include "app/AppDelegate.h"
#include "base/Log.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

bool startRaceDirect(int level, int steer) {
    if (level < 1 || level > GameManager::kLevelCount) {
        rl::log("race: there is no level %d (1 to %d)", level, GameManager::kLevelCount);
        return false;
    }
    GameManager* gm = GameManager::sharedGameManager();
    gm->currentLevel = level;
    if (steer == 0 || steer == 1) gm->steerMode = steer == 1;
    gm->askSteerMode = false;  // the mode is chosen already
    AppDelegate::firstSceneFactory = &mainSceneLayer::scene2;
    return true;
}
