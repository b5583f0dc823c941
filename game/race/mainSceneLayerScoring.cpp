// The end of a race for the player's record: the tally at the finish (goods carried over the line,
// one by one), the profile's best score and the next level unlocked, and the hand-over to the
// screen that follows a race.
//
// Sections: the finish tally · the hand-over
#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "menus/SceneFlow.h"
#include "race/ContactListener.h"
#include "race/PassLevelLayer.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"
#include "state/GameState.h"

// ---- the finish tally

void mainSceneLayer::checkScores() {
    // The goods carried over the line go one by one to the finish, each worth its points.
    const float bikeW = moto ? moto->getContentSize().width : 0;
    for (int i = 0; i < goodsCount; ++i) {
        Box2DSprite* item = goods[i];
        if (!item || !item->body || item->getPosition().x <= hillOffsetX - bikeW * 1.5f) continue;
        if (contactListener) contactListener->forgetBody(item->body);
        world->DestroyBody(item->body);
        item->body = nullptr;
        const rl::Vec2 to{hillOffsetX - bikeW, moto->getPosition().y + moto->getContentSize().height};
        item->runAction(rl::Sequence::create(
            rl::DelayTime::create(0.2f),
            rl::Spawn::create(rl::MoveTo::create(1.0f, to), rl::RotateBy::create(1.0f, 360),
                              rl::ScaleTo::create(1.0f, 0)),
            rl::CallFunc::create([this] { checkScores(); })));
        const int tag = item->getTag();
        score += tag == 12 ? 30 : GameManager::getVgtScores(tag - 12);
        return;
    }

    GameManager* gm = GameManager::sharedGameManager();
    GameState* profile = GameState::sharedGameState();
    const int level = gm->currentLevel;
    // The best score and the next level's lock are one save.
    profile->passLevel(level, score);
    gm->raceOutcome = level == 90 ? 2 : 0;
    gm->lastScore = score;
    logRaceEnd(true);
    geneADJNI(5);
    setKeypadEnabled(false);
    handOver();
}

// ---- the hand-over

void mainSceneLayer::passLevel() {
    geneADJNI(5);
    setKeypadEnabled(false);
    handOver();
}

void mainSceneLayer::handOver() {
    goToScene(resultSceneFactory ? resultSceneFactory() : PassLevelLayer::sceneInSteps(&resultSprites));
}
