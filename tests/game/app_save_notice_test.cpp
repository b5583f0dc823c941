// While the profile cannot be saved, every screen tells the player once; a screen is told again
// after it is left and another comes, and no longer once a save has worked.
#include <gtest/gtest.h>

#include <atomic>

#include "app/ProfileUpkeep.h"
#include "app/ScreenNotice.h"
#include "director/Director.h"
#include "scene/Scene.h"
#include "state/GameState.h"
#include "state_support.h"

namespace {

int noticesOn(rl::Scene* scene) {
    int n = 0;
    for (rl::Node* child : scene->getChildren()) n += child->getTag() == ScreenNotice::kSaveFailedTag;
    return n;
}

}  // namespace

TEST(SaveNoticeTest, EveryScreenSaysOnceThatProgressIsNotKeptUntilASaveWorks) {
    statetest::SharedProfile shared;
    statetest::LogRecorder log;
    std::atomic<bool> diskFull{true};
    GameState* profile = GameState::sharedGameState();
    profile->saveInBackground(
        [&](const std::string&, const unsigned char*, std::size_t, std::string* reason) {
            *reason = "cannot write: No space left on device";
            return !diskFull;
        });
    rl::Director* director = rl::Director::shared();
    director->reset();
    director->setFrameEndCallback(&profileFrameUpkeep);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) director->mainLoop();
    };
    auto change = [&](int coins) {
        profile->setCoins(coins);
        profile->flush();
        frames(2);
    };

    rl::RefPtr<rl::Scene> first(rl::Scene::create());
    director->runWithScene(first.get());
    frames(1);
    change(10);
    EXPECT_EQ(noticesOn(first.get()), 1);
    change(20);
    frames(400);  // the notice has faded; it is not shown again on this screen
    change(30);
    EXPECT_EQ(noticesOn(first.get()), 1);
    EXPECT_TRUE(log.has("can not create file " + shared.file() + ": cannot write: No space left on device"));

    rl::RefPtr<rl::Scene> second(rl::Scene::create());
    director->replaceScene(second.get());
    change(40);
    EXPECT_EQ(noticesOn(second.get()), 1) << "a new screen is told again";

    diskFull = false;
    change(50);
    rl::RefPtr<rl::Scene> third(rl::Scene::create());
    director->replaceScene(third.get());
    frames(2);
    EXPECT_EQ(noticesOn(third.get()), 0) << "saves work again";
    EXPECT_FALSE(profile->savesFailing());

    director->setFrameEndCallback(nullptr);
    director->reset();
}
