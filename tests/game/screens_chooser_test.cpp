// The steering chooser, driven headless through the director and the input queue.
#include "hud/ChooseSteerLayer.h"
#include "hud/ZoomButton.h"
#include "screens_rig.h"

// Shows the steering chooser for level 3 and checks its two cards, their layout and the back key
// through real taps and key presses. Each test opens the screen with showChooser, which first sets
// the level, the mode and the pending question on the shared GameManager, because the screen's
// effects are read back from that same object. Flags are checked right after the input, and the
// next screen's name only once settle has let the change of scene finish.
class ChooserTest : public ScreensTest {
protected:
    ChooseSteerLayer* showChooser(bool steerMode) {
        GameManager* gm = GameManager::sharedGameManager();
        gm->currentLevel = 3;
        gm->steerMode = steerMode;
        gm->askSteerMode = true;
        return show<ChooseSteerLayer>(ChooseSteerLayer::scene());
    }
};

TEST_F(ChooserTest, EachChoiceSetsTheModeClearsTheQuestionAndStartsTheRace) {
    struct Case {
        bool touchChoice;
        bool modeBefore;
    };
    // Both choices start from the opposite mode, so a tap that wrote nothing would fail; the third
    // case picks touch when touch is already set and must still clear the question and start the
    // race.
    const Case cases[] = {{false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchChoice ? "touch" : "tilt");
        ChooseSteerLayer* l = showChooser(c.modeBefore);
        ASSERT_NE(l, nullptr);
        ZoomButton* choice = c.touchChoice ? l->touchButton : l->tiltButton;
        EXPECT_FLOAT_EQ(choice->zoomFactor, 1.1f);
        // The name under the card is part of the button: a tap on it chooses too.
        const rl::Size size = choice->getContentSize();
        ASSERT_GT(size.height, size.width) << "the card carries its name below";
        // Height minus width is the strip below the square card, and half of it is the strip's
        // middle: a 140 by 180 button would be tapped at (70, 20), measured from its bottom left
        // corner.
        tap(choice->convertToWorldSpace({0.5f * size.width, 0.5f * (size.height - size.width)}));
        GameManager* gm = GameManager::sharedGameManager();
        EXPECT_EQ(gm->steerMode, c.touchChoice);
        EXPECT_FALSE(gm->askSteerMode);
        EXPECT_FALSE(l->isKeypadEnabled());
        settle();
        EXPECT_EQ(screenName(), "particleLevel3");
        // Drops the race just started, so the next case builds its chooser on a fresh director.
        rl::Director::shared()->reset();
    }
}

TEST_F(ChooserTest, TheChoicesSitSideBySideOnTheTitle) {
    ChooseSteerLayer* l = showChooser(false);
    ASSERT_NE(l, nullptr);
    const rl::Vec2 tilt = l->tiltButton->convertToWorldSpace({70, 70});
    const rl::Vec2 touch = l->touchButton->convertToWorldSpace({70, 70});
    EXPECT_LT(tilt.x, touch.x) << "tilt first";
    EXPECT_FLOAT_EQ(tilt.y, touch.y);
    // 0.3 of the tilt picture's width between the two.
    const float gap = l->touchButton->convertToWorldSpace({0, 0}).x -
                      l->tiltButton->convertToWorldSpace({l->tiltButton->getContentSize().width, 0}).x;
    EXPECT_NEAR(gap, 0.3f * l->tiltButton->getContentSize().width, 0.01f);
    EXPECT_NEAR((tilt.x + touch.x) / 2, win().width / 2, 0.01f);
    EXPECT_LT(touch.x + 70, win().width);
    EXPECT_GT(tilt.x - 70, 0);
}

TEST_F(ChooserTest, TheBackKeyWaitsHalfASecondThenReturnsToTheChapters) {
    ChooseSteerLayer* l = showChooser(true);
    ASSERT_NE(l, nullptr);
    seconds(0.4f);
    backKey();
    settle();
    EXPECT_EQ(screenName(), "ChooseSteerLayer") << "pressed at 0.4 s";

    backKey();
    EXPECT_FALSE(l->isKeypadEnabled());
    settle();
    EXPECT_EQ(screenName(), "levelLayer");
    GameManager* gm = GameManager::sharedGameManager();
    EXPECT_TRUE(gm->steerMode) << "the mode stays as it was";
}
