/*
 * Swaps the launch's scene factory for one that builds the chosen race, so startRaceDirect has to
 * run before the application launches. The race itself is built later, when the launch calls the
 * factory, and only then can the failure flag become true.
 */
#include "app/RaceStart.h"

#include "app/AppDelegate.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "director/Director.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {

bool g_failed = false;

rl::Scene* directRaceScene() {
    rl::Scene* race = mainSceneLayer::scene2();
    if (!race) {
        // The null returned below makes the launch run no scene; the flag outlives the director's
        // end, so the host can still ask why.
        g_failed = true;
        rl::Director::shared()->end();
    }
    return race;
}

}  // namespace

bool directRaceFailed() { return g_failed; }

void applySoundSetting() {
    const float volume = GameState::sharedGameState()->settings[0] == 0 ? 0.0f : 1.0f;
    rl::Audio::instance().setEffectsVolume(volume);
    rl::Audio::instance().setMusicVolume(volume);
}

bool startRaceDirect(int level, int steer) {
    if (level < 1 || level > GameManager::kLevelCount) {
        rl::log("race: there is no level %d (1 to %d)", level, GameManager::kLevelCount);
        return false;
    }
    GameManager* gm = GameManager::sharedGameManager();
    gm->currentLevel = level;
    if (steer == 0 || steer == 1) gm->steerMode = steer == 1;
    gm->askSteerMode = false;  // the mode is chosen already
    // The splash applies the player's sound setting; a direct race skips it.
    applySoundSetting();
    g_failed = false;
    AppDelegate::firstSceneFactory = &directRaceScene;
    return true;
}
