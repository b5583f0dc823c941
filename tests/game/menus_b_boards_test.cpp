// The level boards of the chapter selection: locks, numbers and stars from the stored scores, the
// grid and caption of a page, and starting a level (through the steering chooser when asked).
#include <gtest/gtest.h>

#include <vector>

#include "audio/Audio.h"
#include "hud/ZoomButton.h"
#include "menus/levelBoardLayer.h"
#include "menus/levelLayer.h"
#include "menus_b_rig.h"
#include "render/Texture.h"
#include "scene/LabelTTF.h"
#include "scene/Sprite.h"

namespace {

class BoardsTest : public MenuScreensTest {
protected:
    // The screen takes its locks and stars from the stored scores as it is built, so a test has to
    // set them before calling this.
    levelLayer* open() { return show<levelLayer>(levelLayer::scene()); }

    static ZoomButton* levelButton(levelLayer* l, int level) {
        // Pages hold nine levels, and a button's tag is its level number over the whole game:
        // level 9 is on page 0, level 10 on page 1 and level 90 on page 9.
        return findTagged<ZoomButton>(l->pages[(level - 1) / 9].get(), level);
    }
    static std::string pictureOf(const rl::Sprite* s) {
        // A null sprite or one without a texture gives an empty name, so callers can pass the
        // result of a failed cast directly.
        return s && s->getTexture() ? s->getTexture()->name() : std::string();
    }
    // The padlock sprites of a page, by where they sit.
    static std::vector<rl::Vec2> locksOf(levelBoardLayer* page) {
        std::vector<rl::Vec2> at;
        for (rl::Node* n : page->getChildren())
            if (auto* s = dynamic_cast<rl::Sprite*>(n); s && pictureOf(s) == "lock.png")
                at.push_back(s->getPosition());
        return at;
    }
};

// The scores sit on both sides of each limit: 300 has no star and 301 has one, while 451 and 601
// give two and three. 0 means locked. 65535 and 10001 are open without stars.
TEST_F(BoardsTest, StoredScoresGiveLocksNumbersAndStars) {
    struct Case {
        int score;
        bool open;
        int stars;
    } cases[] = {
        {0, false, 0},  {65535, true, 0}, {300, true, 0},   {301, true, 1},
        {451, true, 2}, {601, true, 3},   {10001, true, 0},
    };
    // Levels 2..8 of chapter 1 carry the cases.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        state()->setScore(static_cast<int>(i) + 2, cases[i].score);
    // Opened only after the scores are stored, since the boards are built from them.
    levelLayer* l = open();
    const std::vector<rl::Vec2> locks = locksOf(l->pages[0].get());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int level = static_cast<int>(i) + 2;
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        ZoomButton* b = levelButton(l, level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), c.open);
        // The label is dereferenced on the following lines, so a missing one ends the test here.
        ASSERT_NE(b->label, nullptr);
        EXPECT_EQ(b->label->getString(), std::to_string(level));
        EXPECT_EQ(b->label->isVisible(), c.open) << "a locked level hides its number";
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(pictureOf(b->stars[s]), s < c.stars ? "yellowstar.png" : "greystar.png")
                << "star " << s;
        // The button sits inside a parent node that carries its place on the page. The padlock is
        // put at that same position, so the two can be compared exactly.
        const rl::Vec2 at = b->getParent()->getPosition();
        bool locked = false;
        for (rl::Vec2 p : locks) locked = locked || p == at;
        EXPECT_EQ(locked, !c.open) << "a padlock over exactly the locked levels";
    }
    // Level 1 of any profile is open; level 9 was never touched and stays locked.
    EXPECT_TRUE(levelButton(l, 1)->isEnabled());
    EXPECT_FALSE(levelButton(l, 9)->isEnabled());
    // Of the first nine levels only level 2, with score 0, and level 9 are locked. The exact count
    // also rules out a stray padlock elsewhere on the page.
    EXPECT_EQ(locks.size(), 2u);
}

TEST_F(BoardsTest, TheLastPageShowsLevels82To90InAGridAndChapter10) {
    levelLayer* l = open();
    levelBoardLayer* page = l->pages[9].get();
    EXPECT_EQ(page->chapterIndex, 9);
    // Pages are 240 points apart, so page 9 starts at 9 * 240 = 2160.
    EXPECT_FLOAT_EQ(page->getPosition().x, 2160);
    for (int slot = 0; slot < 9; ++slot) {
        SCOPED_TRACE(slot);
        ZoomButton* b = findTagged<ZoomButton>(page, 82 + slot);
        ASSERT_NE(b, nullptr);
        const rl::Vec2 at = b->getParent()->getPosition();
        // Left to right, then top to bottom.
        if (slot % 3) {
            // 81 + slot is the tag just before this one: slot 4 is level 86 and its left neighbour
            // is 85. Slots 0, 3 and 6 begin a row and have none.
            const rl::Vec2 left = findTagged<ZoomButton>(page, 81 + slot)->getParent()->getPosition();
            EXPECT_GT(at.x, left.x);
            EXPECT_FLOAT_EQ(at.y, left.y);
        }
        if (slot >= 3) {
            // 79 + slot lies three tags back: slot 3 is level 85 and the button above it is 82. y
            // grows upwards, so the lower row has the smaller y.
            const rl::Vec2 above = findTagged<ZoomButton>(page, 79 + slot)->getParent()->getPosition();
            EXPECT_FLOAT_EQ(at.x, above.x);
            EXPECT_LT(at.y, above.y);
        }
    }
    // Level 81 belongs to the page before, so the search in this page must not find it.
    EXPECT_EQ(findTagged<ZoomButton>(page, 81), nullptr);
    std::vector<std::string> captions;
    for (rl::Node* n : page->getChildren())
        if (auto* label = dynamic_cast<rl::LabelTTF*>(n)) captions.push_back(label->getString());
    // Comparing whole lists also proves that the caption is the only label directly on the page;
    // the numbers on the buttons sit deeper.
    EXPECT_EQ(captions, std::vector<std::string>{"CHAPTER 10"});
}

TEST_F(BoardsTest, TheGridFillsTheTopOfTheBoardAndTheCaptionSitsBelowIt) {
    levelLayer* l = open();
    levelBoardLayer* page = l->pages[0].get();
    rl::Node* board = nullptr;
    for (rl::Node* n : page->getChildren())
        if (pictureOf(dynamic_cast<rl::Sprite*>(n)) == "chapter_board1.png") board = n;
    ASSERT_NE(board, nullptr);
    const rl::Rect bb = board->boundingBox();
    // The top edge of the caption, which must stay below the bottom edge of every button.
    const float captionY = [&] {
        for (rl::Node* n : page->getChildren())
            if (dynamic_cast<rl::LabelTTF*>(n)) return n->boundingBox().maxY();
        return 0.0f;
    }();
    for (int level = 1; level <= 9; ++level) {
        rl::Node* b = levelButton(l, level);
        // The place on the page comes from the button's parent and the extent from the button
        // itself, taken as centred on that point.
        const rl::Vec2 c = b->getParent()->getPosition();
        const rl::Size s = b->getContentSize();
        EXPECT_GE(c.x - s.width / 2, bb.minX()) << level;
        EXPECT_LE(c.x + s.width / 2, bb.maxX()) << level;
        EXPECT_LE(c.y + s.height / 2, bb.maxY()) << level;
        // The grid may use only the top 80 % of the board. A board from y = 50 to 250 would put
        // the limit at 250 - 160 = 90.
        EXPECT_GE(c.y - s.height / 2, bb.maxY() - 0.8f * bb.size.height) << level;
        EXPECT_LT(captionY, c.y - s.height / 2) << level;
    }
}

TEST_F(BoardsTest, AnOpenLevelStartsThroughTheSteeringChooserTheFirstTime) {
#if !__has_include("hud/ChooseSteerLayer.h")
    // The skip returns from the test at once, so nothing below runs in a build without the
    // chooser's header.
    GTEST_SKIP() << "the steering chooser is not part of this build yet";
#endif
    // Level 13 is the furthest scored level, so the screen opens on its page, (13 - 1) / 9 = 1,
    // and its button can be tapped without dragging first.
    state()->setScore(13, 200);
    levelLayer* l = open();
    // The back key is taken only after half a second. Waiting makes the later check that it is off
    // mean something.
    seconds(0.5f);
    ASSERT_TRUE(l->isKeypadEnabled());
    tapNode(levelButton(l, 13));
    // The level is chosen as soon as the tap ends, before the next screen is in.
    EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, 13);
    EXPECT_EQ(rl::Audio::instance().lastEffect(), "click.mp3");
    EXPECT_FALSE(l->isKeypadEnabled()) << "no back key while the next screen fades in";
    seconds(0.6f);
    EXPECT_EQ(screenName(), "ChooseSteerLayer");
}

TEST_F(BoardsTest, OnceTheModeIsChosenALevelStartsTheRaceStraightAway) {
    // The race is really built here, so the level files have to be found in the source tree.
    setLevelDirectory(RL_SOURCE_DIR "/game/levels");
    // Building the screen sets askSteerMode to true again, so the flag can only be cleared after
    // this call.
    levelLayer* l = open();
    GameManager::sharedGameManager()->askSteerMode = false;  // as the chooser leaves it
    tapNode(levelButton(l, 1));
    EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, 1);
    seconds(0.6f);
    EXPECT_EQ(screenName(), "particleLevel1");
}

TEST_F(BoardsTest, ALockedLevelDoesNotStart) {
    levelLayer* l = open();
    ZoomButton* locked = levelButton(l, 5);
    // Checks the setup: nothing was scored, so level 5 must be locked before the tap can prove
    // anything.
    ASSERT_FALSE(locked->isEnabled());
    tapNode(locked);
    // As long as a real start needs, so a level that started by mistake would show by now.
    seconds(0.6f);
    EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, 0);
    EXPECT_EQ(screenName(), "levelLayer");
}

}  // namespace
