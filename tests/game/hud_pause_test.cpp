// Pausing a real race from the HUD: the pause board, the back key and the return from the
// background open one menu however often they ask; the race's clock, update and pending actions
// stand still until it resumes.
#include <gtest/gtest.h>

#include "hud/PauseLayer.h"
#include "hud/ZoomButton.h"
#include "hud_rig.h"

using hudtest::findAll;

class HudPauseTest : public HudRaceTest {
protected:
    size_t menus() const { return findAll<PauseLayer>(hud()).size(); }
    void tap(rl::Vec2 at) {
        input().touchDown(1, at);
        frames(1);
        input().touchUp(1, at);
        frames(1);
    }
    rl::Vec2 pauseBoard() const { return hud()->pauseItem->getParent()->getPosition(); }
};

TEST_F(HudPauseTest, APauseRequestWhilePausedLeavesOnePauseMenu) {
    start(1);
    frames(40);  // the back key is on after 0.5 s
    tap(pauseBoard());
    ASSERT_TRUE(gm()->paused);
    ASSERT_EQ(menus(), 1u);
    PauseLayer* menu = hud()->pauseLayer;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), hud());
    EXPECT_EQ(menu->getZOrder(), 100);
    EXPECT_EQ(menu->raceLayer, race());

    // The board again (hidden now), the HUD's action itself, and the return from the background.
    tap(pauseBoard());
    hud()->actionPause();
    gm()->resumedFromBackground = true;
    frames(2);
    EXPECT_EQ(menus(), 1u);
    EXPECT_EQ(hud()->pauseLayer, menu);
    EXPECT_FALSE(gm()->resumedFromBackground);

    // The back key closes it; the next one opens a new one.
    input().backKey();
    frames(1);
    EXPECT_FALSE(gm()->paused);
    EXPECT_EQ(menus(), 0u);
    EXPECT_EQ(hud()->pauseLayer, nullptr);
    input().backKey();
    frames(1);
    EXPECT_TRUE(gm()->paused);
    EXPECT_EQ(menus(), 1u);
}

TEST_F(HudPauseTest, APausedRaceStandsStillAndGoesOnWhereItStopped) {
    start(1);
    frames(61);
    const int seconds = race()->timeLeft;
    hud()->actionPause();
    EXPECT_TRUE(race()->isPaused());
    for (ZoomButton* item : {hud()->levelItem, hud()->coinsItem, hud()->clockItem, hud()->pauseItem})
        EXPECT_FALSE(item->isVisible());
    const rl::Vec2 at = bike()->getPosition();
    frames(180);
    EXPECT_EQ(race()->timeLeft, seconds) << "the clock stands";
    EXPECT_EQ(bike()->getPosition(), at) << "the update stands";

    // The menu's own resume button hands back the same way as the back key.
    hud()->pauseLayer->resumeGame();
    frames(1);
    EXPECT_FALSE(gm()->paused);
    EXPECT_FALSE(race()->isPaused());
    EXPECT_EQ(hud()->pauseLayer, nullptr);
    EXPECT_EQ(menus(), 0u);
    for (ZoomButton* item : {hud()->levelItem, hud()->coinsItem, hud()->clockItem, hud()->pauseItem})
        EXPECT_TRUE(item->isVisible());
    frames(60);
    EXPECT_EQ(race()->timeLeft, seconds - 1);
    hud()->actionPause();
    EXPECT_EQ(menus(), 1u);
}

TEST_F(HudPauseTest, PausingAfterAFailedRaceHoldsBackTheHandOver) {
    start(1);
    race()->timeLeft = 1;
    frames(62);
    ASSERT_TRUE(race()->raceOver);
    // The back key still works after the race has ended; the 2 s hand-over waits for the resume.
    frames(20);
    input().backKey();
    frames(1);
    ASSERT_TRUE(gm()->paused);
    frames(4 * 60);
    EXPECT_EQ(RaceFixture::runningRace(), race());
    input().backKey();
    frames(2 * 60 + 30);
    EXPECT_NE(RaceFixture::runningRace(), race());
}
