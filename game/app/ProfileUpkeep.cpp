/*
 * Compares the running scene with the one seen at the previous call to spot a screen change; the
 * old pointer is only compared, not followed, so it may dangle.
 */
#include "app/ProfileUpkeep.h"

#include "app/ScreenNotice.h"
#include "director/Director.h"
#include "state/GameState.h"

void profileFrameUpkeep() {
    static const rl::Scene* lastScene = nullptr;
    GameState* profile = GameState::existingSharedGameState();
    if (!profile) return;
    const rl::Scene* scene = rl::Director::shared()->getRunningScene();
    if (scene != lastScene) {
        lastScene = scene;
        profile->saveSoon();
    }
    profile->reportSaves();
    if (profile->savesFailing())
        ScreenNotice::show("Progress is not being saved", ScreenNotice::kSaveFailedTag);
}
