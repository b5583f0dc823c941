// AppDelegate: launch runs the first scene at 60 frames a second; background pauses the director
// and the music, foreground resumes both and tells the race it was away.
#include "app/AppDelegate.h"

#include "app/ProfileUpkeep.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/View.h"
#include "menus/adTimeLayer.h"
#include "menus/splashLayer.h"
#include "replay/ReplaySession.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state/GameState.h"

AppDelegate::SceneFactory AppDelegate::firstSceneFactory = &splashLayer::scene;


bool AppDelegate::applicationDidFinishLaunching() {
    rl::Director* director = rl::Director::shared();
    director->setView(rl::View::shared());
    director->setAnimationInterval(1.0 / 60);
    director->setFrameEndCallback(&profileFrameUpkeep);
    // Screens that ask for an ad pause get the game's own.
    if (!GameManager::adTimeLayerFactory) adTimeLayer::installInGameManager();
    // Every race is recorded (Watch, the best runs and their ghosts).
    ReplaySession::instance().install();
    // GameManager and GameState come into being on their first use by the screens.
    rl::Scene* first = firstSceneFactory ? firstSceneFactory() : nullptr;
    if (first) {
        director->runWithScene(first);
    } else {
        rl::log("launch: no first scene");
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    rl::Director::shared()->pause();
    rl::Audio::instance().pauseBackgroundMusic();
    // The system may end a background application without a word: the profile goes to disk now.
    GameState::flushSharedGameState();
    ReplaySession::instance().flushWrites();
}

void AppDelegate::applicationWillEnterForeground() {
    rl::Director::shared()->resume();
    rl::Audio::instance().resumeBackgroundMusic();
    // The race opens its pause menu on its next frame.
    GameManager::sharedGameManager()->resumedFromBackground = true;
}
