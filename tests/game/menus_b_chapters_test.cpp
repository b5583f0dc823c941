// The chapter selection driven as a player drives it: where it opens, dragging and snapping, the
// dot row (taps and drags), page scaling, clearing the scores and leaving.
#include <gtest/gtest.h>

#include "menus/levelBoardLayer.h"
#include "menus/levelLayer.h"
#include "menus_b_rig.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/ParallaxNode.h"
#include "scene/Sprite.h"

namespace {

// Positions follow from one rule: the layer stands at x = -240 * chapter when that page is
// centred. Fingers are fed in by id and take effect only when a frame runs.
class ChaptersTest : public MenuScreensTest {
protected:
    levelLayer* open() { return show<levelLayer>(levelLayer::scene()); }

    // Marker c is the only one showing.
    static void expectMarker(levelLayer* l, int c) {
        for (int i = 0; i < levelLayer::kChapterCount; ++i)
            EXPECT_EQ(l->pageMarkers[i]->isVisible(), i == c) << "marker " << i;
    }
    // A point of the dot row's area that no dot covers: above dot c.
    static rl::Vec2 aboveDot(levelLayer* l, int c) {
        rl::Vec2 p = centreOf(l->dotButtons[c]);
        // One and a half dot heights above the centre is a full height above the dot's upper edge.
        // The touch therefore misses the button but still lands in the dot row's area.
        return {p.x, p.y + 1.5f * l->dotButtons[c]->getContentSize().height};
    }
    // A point over no button, away from the dot row.
    static rl::Vec2 emptySpot() { return {0.95f * win().width, 0.8f * win().height}; }
    // The yes / no menu of the clear notice (the topmost child of the screen).
    static rl::Menu* noticeAnswers(levelLayer* l) {
        // Without a notice the topmost child would be some other node, so the search stops here.
        if (!l->isClearNoticeShown()) return nullptr;
        rl::Node* notice = nullptr;
        // On equal z order the first child found is kept.
        for (rl::Node* c : l->getChildren())
            if (!notice || c->getZOrder() > notice->getZOrder()) notice = c;
        for (rl::Node* c : notice->getChildren())
            if (auto* m = dynamic_cast<rl::Menu*>(c)) return m;
        return nullptr;
    }
    // Frames until the layer sits at x (at most `limit`).
    static int framesUntilAt(levelLayer* l, float x, int limit = 300) {
        // The position is checked before a frame is run, so a layer already in place gives 0. If x
        // is never reached the result is -1, which fails the callers' comparisons with an expected
        // frame count.
        for (int n = 0; n <= limit; ++n) {
            if (std::fabs(l->getPosition().x - x) < 0.01f) return n;
            frames(1);
        }
        return -1;
    }
};

TEST_F(ChaptersTest, OpensOnTheChapterOfTheFurthestScoredLevel) {
    struct Case {
        int level, score, chapter;
    } cases[] = {
        {0, 0, 0},       // a fresh profile: only level 1 open
        {10, 250, 1},    // level 10 is in chapter 2
        {27, 65535, 2},  // an open level counts as well
        {28, 65535, 3}, {90, 700, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A new profile for each case, so that the scores of the case before cannot decide where
        // the screen opens.
        profile = std::make_unique<statetest::SharedProfile>();
        // Level 0 stands for storing nothing at all.
        if (c.level) state()->setScore(c.level, c.score);
        levelLayer* l = open();
        ASSERT_NE(l, nullptr);
        // The chapter is (level - 1) / 9. Level 27 gives 2 and x = -480, while level 28 gives 3
        // and x = -720.
        EXPECT_FLOAT_EQ(l->getPosition().x, -240.0f * static_cast<float>(c.chapter));
        EXPECT_EQ(l->currentChapter(), c.chapter);
        expectMarker(l, c.chapter);
        // The centred page at full size, the others shrunk.
        EXPECT_FLOAT_EQ(l->pages[c.chapter]->getScale(), 1.0f);
        // Looks at a page other than the centred one. It is at least 240 points away, far enough
        // to be at the smallest scale.
        EXPECT_FLOAT_EQ(l->pages[c.chapter == 0 ? 1 : 0]->getScale(), 0.8f);
    }
}

TEST_F(ChaptersTest, BuildingTheScreenAsksForTheSteeringModeAgain) {
    GameManager::sharedGameManager()->askSteerMode = false;
    open();
    EXPECT_TRUE(GameManager::sharedGameManager()->askSteerMode);
    // The whole list is compared, so building the screen must ask the host for code 2 once and for
    // nothing else.
    EXPECT_EQ(bridge.adCodes, std::vector<int>{2});
}

// The page is the drag divided by 240, rounded to the nearest: -121 is just past 0.5 and goes to
// page 1, while -360 is exactly 1.5 and stays at 1. Results outside 0 to 9 are held at the ends,
// as with -3000, which would be 12.5.
TEST_F(ChaptersTest, ADragFollowsTheFingerAndSnapsToTheNearestPageTiesToTheLower) {
    struct Case {
        float dx;
        int chapter;
    } cases[] = {
        {-119, 0},  {-120, 0}, {-121, 1},  // halfway between pages 0 and 1: the lower one
        {-360, 1},  {-361, 2}, {300, 0},   // beyond the first page
        {-3000, 9},                        // beyond the last page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        levelLayer* l = open();
        const rl::Vec2 from = emptySpot();
        input().touchDown(1, from);
        frames(1);
        // Moving in two steps shows that the layer follows the whole distance from the touch-down;
        // adding up wrongly would miss dx.
        input().touchMove(1, from + rl::Vec2{c.dx / 2, 0});
        frames(1);
        input().touchMove(1, from + rl::Vec2{c.dx, 0});
        frames(1);
        // The layer is not held at the ends while the finger is down: 300 and -3000 are followed
        // in full and corrected only after the lift.
        EXPECT_FLOAT_EQ(l->getPosition().x, c.dx) << "the layer follows the finger";
        expectMarker(l, 0);
        input().touchUp(1, from + rl::Vec2{c.dx, 0});
        frames(1);
        // The marker changes in the frame of the lift, although the pages are still moving.
        expectMarker(l, c.chapter);
        const float target = -240.0f * static_cast<float>(c.chapter);
        // The time does not depend on the distance: 119 points and 840 points both take 30 frames.
        EXPECT_NEAR(framesUntilAt(l, target), 30, 1) << "a snap takes 0.5 s";
        EXPECT_EQ(l->currentChapter(), c.chapter);
    }
}

TEST_F(ChaptersTest, PagesShrinkWithTheirDistanceFromTheCentreDownTo80Percent) {
    levelLayer* l = open();
    const rl::Vec2 from = emptySpot();
    input().touchDown(1, from);
    frames(1);
    input().touchMove(1, from + rl::Vec2{-48, 0});
    frames(1);
    // Page 0 is 48 points off the centre, page 1 192.
    EXPECT_FLOAT_EQ(l->pages[0]->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(l->pages[1]->getScale(), 0.8f);
    input().touchUp(1, from + rl::Vec2{-48, 0});
    // -48 is nearest to page 0, so the layer snaps back there. 40 frames outlast the 30 of the
    // snap.
    frames(40);
    EXPECT_FLOAT_EQ(l->pages[0]->getScale(), 1.0f);
}

// The time is 30 frames for each chapter crossed, in either direction, up to 120: 3 chapters take
// 90, 4 take 120 and 9 still take 120.
TEST_F(ChaptersTest, ADotTapJumpsInHalfASecondPerChapterAtMostTwoSeconds) {
    struct Case {
        int from, to, frames;
    } cases[] = {
        {0, 0, 0}, {0, 1, 30}, {0, 3, 90}, {0, 4, 120}, {0, 5, 120}, {0, 9, 120}, {9, 0, 120}, {6, 4, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        profile = std::make_unique<statetest::SharedProfile>();
        // 9 * from + 1 is the first level of the chapter, so opening it makes the screen start
        // there: from 6 gives level 55, and (55 - 1) / 9 = 6.
        state()->setScore(9 * c.from + 1, GameState::kUnlocked);
        levelLayer* l = open();
        ASSERT_EQ(l->currentChapter(), c.from);
        input().touchDown(1, centreOf(l->dotButtons[c.to]));
        frames(1);
        input().touchUp(1, centreOf(l->dotButtons[c.to]));
        // The lift is only queued at this point, so the marker must not have moved yet.
        expectMarker(l, c.from);
        frames(1);  // the jump starts in this frame
        expectMarker(l, c.to);
        const float target = -240.0f * static_cast<float>(c.to);
        EXPECT_NEAR(framesUntilAt(l, target), c.frames, 1);
    }
}

TEST_F(ChaptersTest, ADotDragMovesTheMarkerOnlyAndJumpsWhenTheFingerLiftsEvenOffTheRow) {
    levelLayer* l = open();
    const rl::Vec2 start = aboveDot(l, 0);
    // Makes sure the touch really begins in the row, since that is what decides between moving the
    // marker and dragging the pages.
    ASSERT_TRUE(l->dotArea.containsPoint(start));
    input().touchDown(1, start);
    frames(1);
    EXPECT_TRUE(l->draggingOnDots);
    input().touchMove(1, aboveDot(l, 3));
    frames(1);
    expectMarker(l, 3);
    input().touchMove(1, aboveDot(l, 6));
    frames(1);
    expectMarker(l, 6);
    EXPECT_FLOAT_EQ(l->getPosition().x, 0) << "the pages wait for the finger to lift";
    // Far above the row: the x alone counts, and the last chapter computed is kept.
    const rl::Vec2 off{aboveDot(l, 6).x, 0.6f * win().height};
    ASSERT_FALSE(l->dotArea.containsPoint(off));
    input().touchMove(1, off);
    frames(1);
    input().touchUp(1, off);
    frames(1);
    EXPECT_FALSE(l->draggingOnDots);
    expectMarker(l, 6);
    // Chapter 6 lies at -6 * 240 = -1440. Six chapters would take 3 s and are held to 2 s.
    // Counting from the marker, which is already on 6, would give no time at all.
    EXPECT_NEAR(framesUntilAt(l, -1440), 120, 1) << "timed from chapter 0: 2 s";
}

TEST_F(ChaptersTest, ADotDragPastEitherEndOfTheRowPicksTheEndChapter) {
    levelLayer* l = open();
    input().touchDown(1, aboveDot(l, 4));
    frames(1);
    // 5 points past the edge still gives the end chapter, so the result is kept within 0 and 9
    // whatever the x.
    input().touchMove(1, {l->dotArea.maxX() + 5, aboveDot(l, 4).y});
    frames(1);
    expectMarker(l, 9);
    input().touchMove(1, {l->dotArea.minX() - 5, aboveDot(l, 4).y});
    frames(1);
    expectMarker(l, 0);
    input().touchUp(1, {l->dotArea.minX() - 5, aboveDot(l, 4).y});
    frames(1);
    expectMarker(l, 0);
}

TEST_F(ChaptersTest, ASecondFingerIsIgnoredWhileOneIsFollowed) {
    levelLayer* l = open();
    const rl::Vec2 from = emptySpot();
    input().touchDown(1, from);
    frames(1);
    // The second finger goes down and moves in the dot row, where a lone finger would start a
    // marker drag.
    input().touchDown(2, aboveDot(l, 0));
    input().touchMove(2, aboveDot(l, 5));
    frames(1);
    EXPECT_FALSE(l->draggingOnDots);
    expectMarker(l, 0);
    input().touchMove(1, from + rl::Vec2{-200, 0});
    frames(1);
    EXPECT_FLOAT_EQ(l->getPosition().x, -200);
    // The second finger lifts first, and that must not end the drag of the first. The pages then
    // snap from -200 to the nearer page 1.
    input().touchUp(2, aboveDot(l, 5));
    input().touchUp(1, from + rl::Vec2{-200, 0});
    frames(1);
    expectMarker(l, 1);
}

// A disabled button does not take the touch, so it reaches the pages. A drag of -250 is just past
// one page width and ends on page 1.
TEST_F(ChaptersTest, ATouchOnALockedLevelDragsThePages) {
    levelLayer* l = open();
    rl::MenuItem* locked = findTagged<rl::MenuItem>(l->pages[0].get(), 2);
    ASSERT_NE(locked, nullptr);
    ASSERT_FALSE(locked->isEnabled());
    const rl::Vec2 from = centreOf(locked);
    drag(from, from + rl::Vec2{-250, 0});
    expectMarker(l, 1);
}

TEST_F(ChaptersTest, ClearingAsksFirstAndYesReopensOnChapterOneWithOnlyLevelOneOpen) {
    // Each score differs from the others, so the check on level 3 below finds exactly 403. Level
    // 41 is the furthest open one and puts the screen on chapter (41 - 1) / 9 = 4.
    for (int level = 1; level <= 40; ++level) state()->setScore(level, 400 + level);
    state()->setScore(41, GameState::kUnlocked);
    state()->coins = 1234;
    levelLayer* l = open();
    ASSERT_EQ(l->currentChapter(), 4);

    // The fixed layer may hold other menus too, so the clear button is told apart by its height:
    // its centre is in the top tenth of the window.
    rl::Node* clear = nullptr;
    for (rl::Node* n : l->fixedLayer->getChildren())
        if (dynamic_cast<rl::Menu*>(n) && centreOf(n->getChildren().front()).y > 0.9f * win().height)
            clear = n->getChildren().front();
    ASSERT_NE(clear, nullptr);
    tapNode(clear);
    ASSERT_TRUE(l->isClearNoticeShown());
    EXPECT_EQ(state()->getScore(3), 403) << "nothing is cleared before the answer";

    // While the notice shows, the level buttons, dots and pages take no touches.
    tapNode(l->dotButtons[0]);
    frames(1);
    // Had the dot taken the tap, the marker would have moved to 0.
    expectMarker(l, 4);

    rl::Menu* answers = noticeAnswers(l);
    ASSERT_NE(answers, nullptr);
    // The order matters to the tests: the first answer is yes and the last is no.
    ASSERT_EQ(answers->getChildren().size(), 2u);
    tapNode(answers->getChildren().front());  // yes

    // Level 1 goes back to open and not to 0, because 0 would lock it and leave nothing to play.
    EXPECT_EQ(state()->getScore(1), GameState::kUnlocked);
    for (int level = 2; level <= 90; ++level) ASSERT_EQ(state()->getScore(level), 0) << level;
    EXPECT_EQ(state()->coins, 1234) << "coins and bikes are kept";
    // The saved profile says the same.
    GameState::flushSharedGameState();
    // A separate object read from the file, so the check cannot be met by the shared state in
    // memory. The flush before it makes sure the file is up to date.
    GameState reread(profile->file());
    reread.readData();
    EXPECT_EQ(reread.getScore(1), GameState::kUnlocked);
    EXPECT_EQ(reread.getScore(40), 0);

    seconds(0.6f);
    EXPECT_EQ(screenName(), "levelLayer");
    auto* rebuilt = dynamic_cast<levelLayer*>(screenLayer(rl::Director::shared()->getRunningScene()));
    ASSERT_NE(rebuilt, nullptr);
    // l is only compared here and not followed, as the screen it points to may be gone by now.
    EXPECT_NE(rebuilt, l);
    EXPECT_EQ(rebuilt->currentChapter(), 0);
    EXPECT_FLOAT_EQ(rebuilt->getPosition().x, 0);
}

TEST_F(ChaptersTest, NoOrTheBackKeyClosesTheClearNoticeAndKeepsTheScores) {
    state()->setScore(1, 500);
    levelLayer* l = open();
    // The back key is ignored during the first half second, so the second pass needs this wait.
    seconds(0.5f);
    for (int answer : {1, -1}) {  // the "no" button, then the back key
        SCOPED_TRACE(answer);
        // Calls the button's action directly, since finding and tapping the button is covered by
        // the test above.
        l->actionClear();
        frames(1);
        ASSERT_TRUE(l->isClearNoticeShown());
        if (answer == 1) {
            rl::Menu* answers = noticeAnswers(l);
            ASSERT_NE(answers, nullptr);
            tapNode(answers->getChildren().back());
        } else {
            input().backKey();
            frames(1);
        }
        EXPECT_FALSE(l->isClearNoticeShown());
        EXPECT_EQ(state()->getScore(1), 500);
        // The back key must close the notice only; the same press must not also leave for the main
        // menu.
        EXPECT_EQ(screenName(), "levelLayer");
    }
    // The dots answer again.
    tapNode(l->dotButtons[2]);
    expectMarker(l, 2);
}

TEST_F(ChaptersTest, TheBackKeyLeavesForTheMainMenuOnlyAfterHalfASecond) {
    open();
    // The key arrives in the 26th frame counted from here, still short of the 30 that make half a
    // second, and must have no effect.
    frames(25);
    input().backKey();
    frames(1);
    EXPECT_EQ(screenName(), "levelLayer");
    // Ten more frames pass the half second, so the same key now leaves the screen.
    frames(10);
    input().backKey();
    frames(1);
    EXPECT_EQ(screenName(), "mainMenuLayer");
}

}  // namespace
