// The level result screen, driven headless through the director and the input queue.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "race/PassLevelLayer.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "screens_rig.h"

namespace {

// Each test puts the result of a race into the shared GameManager, opens PassLevelLayer through
// the director and checks the node tree, the saved profile and the codes the bridge recorded. The
// race data has to be in place before the scene is made, because the screen takes its notice,
// stars and buttons from it while it is built. Time moves on only as the tests run frames, so
// counts and animations can be checked at exact moments. GameManager, GameState and the bridge
// outlive a screen, so looped cases write the values they depend on, and most of them reset the
// director before the next case.
struct Race {
    // The cases fill these by name with designated initialisers, which C++ accepts only in the
    // order declared here; moving a field means reordering the cases that name it.
    int outcome = 0;  // 0 passed, 1 failed, 2 passed level 90
    int level = 7;
    int score = 457;
    int coins = 0;
    int failReason = 0;
};

// The picture of a menu item.
std::string itemPicture(const rl::MenuItem* item) {
    // An item that is not a sprite item yields an empty string, which matches none of the picture
    // names the tests look for.
    auto* sprite = dynamic_cast<const rl::MenuItemSprite*>(item);
    return sprite ? pictureOf(sprite->getNormalImage()) : std::string();
}

}  // namespace

class ResultTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // about here before the bridge is used.
        if (IsSkipped()) return;
        bridge.adAnswers[3] = 0;  // no ad pause over the screen unless a test asks for one
    }

    // Writes all five race values, defaults included, so nothing from an earlier case shows
    // through. The pointer returned belongs to the running scene and must not be used once the
    // screen has been left or the director reset.
    PassLevelLayer* showResult(const Race& r) {
        GameManager* gm = GameManager::sharedGameManager();
        gm->raceOutcome = r.outcome;
        gm->currentLevel = r.level;
        gm->lastScore = r.score;
        gm->raceCoins = r.coins;
        gm->failReason = r.failReason;
        return show<PassLevelLayer>(PassLevelLayer::scene());
    }

    // Gives an empty string both when there is no board and when the board has no label, so
    // callers can compare text without checking pointers first.
    static std::string boardText(const PassLevelLayer* l) {
        return l->scoreBoard && l->scoreBoard->label ? l->scoreBoard->label->getString() : std::string();
    }

    // The pictures of the main menu's items, top to bottom.
    static std::vector<std::string> menuColumn(PassLevelLayer* l) {
        for (rl::Menu* menu : findAll<rl::Menu>(l)) {
            std::vector<rl::MenuItem*> items = findAll<rl::MenuItem>(menu);
            // The first menu with at least three items is taken as the column, which passes over
            // small menus standing apart from it. With no such menu the result is empty and the
            // comparison in the test fails.
            if (items.size() < 3) continue;
            // The tree order need not be the order on screen. World y grows upwards, so the
            // largest y comes first.
            std::sort(items.begin(), items.end(),
                      [](auto* a, auto* b) { return a->getPosition().y > b->getPosition().y; });
            std::vector<std::string> out;
            for (rl::MenuItem* item : items) out.push_back(itemPicture(item));
            return out;
        }
        return {};
    }

    // A point of the screen with no button on it.
    static rl::Vec2 emptySpot() { return {0.5f * win().width, 0.93f * win().height}; }

    // Matches the whole text and returns the first hit. Null means no such label is in the tree,
    // which the coin test uses to show that a label has gone.
    static rl::LabelTTF* labelWithText(rl::Node* root, const std::string& text) {
        for (rl::LabelTTF* l : findAll<rl::LabelTTF>(root))
            if (l->getString() == text) return l;
        return nullptr;
    }
};

// The screen a race hands over to is built in parts over the fade's frames, its first frame
// taking the sprites the race made ready; once the fade is over it is the screen built at once:
// the same parts, where they were, drawn in the same order.
TEST_F(ResultTest, BuiltInStepsUnderTheFadeItIsTheScreenBuiltAtOnce) {
    // Every node below `n` in the order of drawing (children sorted as the last frame drew them).
    std::function<void(const rl::Node*, std::string&)> describe = [&](const rl::Node* n, std::string& out) {
        char line[160];
        // Positions are rounded to two decimals and scales to three, so tiny float differences
        // between the two builds do not count. snprintf cuts a line at the buffer's size rather
        // than overrunning it.
        std::snprintf(line, sizeof line, "%s z%d (%.2f,%.2f) s%.3f o%d\n", pictureOf(n).c_str(),
                      n->getZOrder(), n->getPosition().x, n->getPosition().y, n->getScale(),
                      static_cast<int>(n->getOpacity()));
        out += line;
        // The wording goes into the description too, so two labels with the same place and size
        // but different text still differ.
        if (auto* l = dynamic_cast<const rl::LabelTTF*>(n)) out += l->getString() + "\n";
        for (const rl::Node* c : n->getChildren()) describe(c, out);
    };
    const Race races[] = {
        {.outcome = 0, .score = 457}, {.outcome = 1, .failReason = 1}, {.outcome = 2, .level = 90}};
    for (const Race& r : races) {
        SCOPED_TRACE(r.outcome);
        std::string drawn[2];
        // The number doubles as the index into drawn: 0 is the screen built at once, the
        // reference, and 1 is the one built in steps.
        for (int inSteps = 0; inSteps < 2; ++inSteps) {
            rl::Director::shared()->reset();
            // The race is written by hand here because showResult would open the finished screen
            // straight away, while this test needs to choose how the scene is built.
            GameManager* gm = GameManager::sharedGameManager();
            gm->raceOutcome = r.outcome;
            gm->currentLevel = r.level;
            gm->lastScore = r.score;
            gm->failReason = r.failReason;
            // An empty scene goes first so that the result screen is reached by a change of scene,
            // as it is after a race.
            show<rl::Scene>(rl::Scene::create());
            std::vector<rl::RefPtr<rl::Ref>> ready;  // as the race makes it ready
            // The stepwise scene is handed a pointer to this vector, so it is declared outside the
            // call and stays alive until the frames below have run.
            std::vector<rl::RefPtr<rl::Sprite>> sprites;
            PassLevelLayer::prepare(ready, &sprites);
            // Seeded after prepare and just before the scene is made, so both builds draw the same
            // sequence from std::rand and random choices cannot make them differ.
            std::srand(7);
            goToScene(inSteps ? PassLevelLayer::sceneInSteps(&sprites) : PassLevelLayer::scene());
            // Both builds run the same number of frames, twelve beyond the fade. The stepwise one
            // has then finished, and anything moving has moved equally far in both.
            frames(kFadeFrames + 12);
            PassLevelLayer* l = screen<PassLevelLayer>();
            ASSERT_NE(l, nullptr);
            describe(l, drawn[inSteps]);
            // The description is already stored at this point; only the check of the child order
            // is limited to outcome 0.
            if (r.outcome != 0) continue;
            // The stars come after the notice and the score board and before the suggested bike.
            const std::vector<rl::Node*>& order = l->getChildren();
            auto at = [&](const rl::Node* n) {
                // Gives the node's index among the layer's direct children, or the number of
                // children if it is not one of them.
                return std::find(order.begin(), order.end(), n) - order.begin();
            };
            ASSERT_TRUE(l->scoreBoard && l->bikePicture && l->stars[0] && l->notice);
            EXPECT_LT(at(l->notice), at(l->stars[0]));
            // The board is not itself a direct child of the layer, so its parent stands in for it
            // in the list.
            EXPECT_LT(at(l->scoreBoard->getParent()), at(l->stars[0]));
            EXPECT_LT(at(l->stars[2]), at(l->bikePicture));
        }
        // Compared only after both passes, when both descriptions are complete.
        EXPECT_EQ(drawn[1], drawn[0]);
    }
}

TEST_F(ResultTest, ScoreCountsUpByFiveOrSixEveryTenthOfASecondAndStopsAtTheScore) {
    PassLevelLayer* l = showResult({.score = 457});
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->scoreBoard, nullptr);
    EXPECT_EQ(boardText(l), "Score:0");

    // The starting value is the first entry, so the number of steps is one less than the number of
    // values.
    std::vector<int> values{l->shownScore};
    std::vector<int> changeFrames;
    // At a tenth of a second each, the longest possible count of 92 steps takes 9.2 s. Running for
    // 12 s leaves time to see that the score does not move past its end.
    for (int f = 0; f < 12 * kFramesPerSecond; ++f) {
        frames(1);
        if (l->shownScore != values.back()) {
            values.push_back(l->shownScore);
            changeFrames.push_back(f);
        }
    }
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values.back(), 457);
    EXPECT_EQ(boardText(l), "Score:457");
    for (std::size_t i = 1; i < values.size(); ++i) {
        const int step = values[i] - values[i - 1];
        // Only the last step may be short: from 455, for example, just 2 are left to 457.
        if (i + 1 < values.size()) {
            EXPECT_TRUE(step == 5 || step == 6) << "step " << i << " was " << step;
        } else {
            EXPECT_TRUE(step >= 1 && step <= 6) << "the last step stops at the score, not beyond";
        }
    }
    for (std::size_t i = 1; i < changeFrames.size(); ++i) {
        EXPECT_EQ(changeFrames[i] - changeFrames[i - 1], 6) << "one step a tenth of a second";
    }
    // 457 in steps of 5 or 6 takes between 77 and 92 ticks.
    EXPECT_GE(values.size() - 1, 77u);
    EXPECT_LE(values.size() - 1, 92u);
}

TEST_F(ResultTest, StarsFollowTheScoreAndPopOneAfterAnother) {
    struct Case {
        int outcome, score, yellow;
    };
    // The pairs sit on the limits: 300 earns no star and 301 the first. A score of 0xffff earns
    // none although it is far above 601. On level 90, 10000 still gives three stars and 10001
    // gives none.
    const Case cases[] = {{0, 300, 0},    {0, 301, 1},   {0, 457, 2},  {0, 601, 3},
                          {0, 0xffff, 0}, {2, 10000, 3}, {2, 10001, 0}};
    for (const Case& c : cases) {
        PassLevelLayer* l =
            showResult({.outcome = c.outcome, .level = c.outcome == 2 ? 90 : 7, .score = c.score});
        int yellow = 0;
        for (rl::Sprite* s : l->stars) {
            ASSERT_NE(s, nullptr);
            const std::string p = pictureOf(s);
            EXPECT_TRUE(p == "yellowstarbig.png" || p == "greystarbig.png") << p;
            // The comparison adds 1 for a yellow star and 0 for a grey one.
            yellow += p == "yellowstarbig.png";
        }
        EXPECT_EQ(yellow, c.yellow) << "score " << c.score;
        rl::Director::shared()->reset();
    }

    // Two stars: the first pops at 1.0 s, the second at 1.5 s, the grey one never.
    PassLevelLayer* l = showResult({.score = 457});
    // Reads the stars afresh at each call, so the same lambda serves every moment checked below.
    auto scales = [&] {
        return std::vector<float>{l->stars[0]->getScale(), l->stars[1]->getScale(), l->stars[2]->getScale()};
    };
    seconds(0.95f);
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
    seconds(0.3f);  // 1.25 s: the first at its largest
    // The tolerance allows for a frame that does not fall exactly on the peak.
    EXPECT_NEAR(l->stars[0]->getScale(), 2, 0.1f);
    EXPECT_FLOAT_EQ(l->stars[1]->getScale(), 1);
    seconds(0.5f);  // 1.75 s: the first back, the second at its largest
    EXPECT_FLOAT_EQ(l->stars[0]->getScale(), 1);
    EXPECT_NEAR(l->stars[1]->getScale(), 2, 0.1f);
    seconds(1.0f);  // 2.75 s
    EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
    // An unchanged scale could also mean a pop still to come; having no running action shows that
    // none is waiting for the grey star.
    EXPECT_EQ(l->stars[2]->numberOfRunningActions(), 0);
}

TEST_F(ResultTest, ATapAnywhereShowsTheWholeScoreAtOnce) {
    // Anywhere off the buttons, and on the score board itself.
    for (int onBoard = 0; onBoard < 2; ++onBoard) {
        PassLevelLayer* l = showResult({.score = 457});
        seconds(0.5f);
        // Half a second is about five steps of at most 6, roughly 30 points. Being well under 100
        // shows that the jump to 457 comes from the tap.
        ASSERT_LT(l->shownScore, 100);
        if (onBoard)
            tapOn(l->scoreBoard);
        else
            tap(emptySpot());
        EXPECT_EQ(l->shownScore, 457);
        EXPECT_EQ(boardText(l), "Score:457");
        EXPECT_EQ(screenName(), "PassLevelLayer") << "a tap off the buttons goes nowhere";
        // Long enough for about ten more steps, had the count-up gone on.
        seconds(1);
        EXPECT_EQ(l->shownScore, 457) << "the count-up stays finished";
        rl::Director::shared()->reset();
    }
    // A failed race has no board; a tap changes nothing.
    PassLevelLayer* l = showResult({.outcome = 1, .failReason = 1});
    tap(emptySpot());
    EXPECT_EQ(l->scoreBoard, nullptr);
    EXPECT_EQ(l->shownScore, 0);
}

TEST_F(ResultTest, NoticeBoardStarsBikeAndButtonsFollowTheOutcome) {
    struct Case {
        const char* what;
        Race race;
        int videoAnswer;  // the host's answer to code 8
        const char* notice;
        const char* board;  // null: no board
        bool starsAndBike;
        std::vector<std::string> column;
    };
    // The last item of each column depends on the host's answer: 1 brings a video button, while 0
    // and 2 both leave the share button. With a video, outcome 0 offers double_video.png and the
    // other outcomes pass_level_video.png. On level 90 there is no next button, and the board
    // shows the bare number without "Score:".
    const Case cases[] = {
        {"passed",
         {.outcome = 0, .level = 7, .score = 123},
         1,
         "congratulations.png",
         "Score:0",
         true,
         {"pass_next.png", "pass_retry.png", "pass_choose.png", "pass_garage.png", "double_video.png"}},
        {"passed, no video",
         {.outcome = 0, .level = 7, .score = 123},
         0,
         "congratulations.png",
         "Score:0",
         true,
         {"pass_next.png", "pass_retry.png", "pass_choose.png", "pass_garage.png", "pass_share.png"}},
        {"the last level",
         {.outcome = 2, .level = 90, .score = 500},
         1,
         "goodjob.png",
         "0",
         true,
         {"pass_retry.png", "pass_choose.png", "pass_garage.png", "pass_level_video.png"}},
        {"crashed",
         {.outcome = 1, .level = 7, .score = 0, .failReason = 1},
         1,
         "gameover_crash.png",
         nullptr,
         false,
         {"pass_retry.png", "pass_choose.png", "pass_garage.png", "pass_level_video.png"}},
        {"time up, video answer 2",
         {.outcome = 1, .level = 7, .score = 0, .failReason = 0},
         2,
         "gameover_timeup.png",
         nullptr,
         false,
         {"pass_retry.png", "pass_choose.png", "pass_garage.png", "pass_share.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is asked while the screen is built, so the answer must be set before
        // showResult. Clearing the codes limits the counts below to this one build.
        bridge.adAnswers[8] = c.videoAnswer;
        bridge.adCodes.clear();
        PassLevelLayer* l = showResult(c.race);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(pictureOf(l->notice), c.notice);
        if (c.board) {
            EXPECT_EQ(boardText(l), c.board);
        } else {
            EXPECT_EQ(l->scoreBoard, nullptr);
        }
        for (rl::Sprite* s : l->stars) {
            // The star pointers stay null when the outcome has no stars, so the loop checks
            // presence and absence alike.
            EXPECT_EQ(s != nullptr, c.starsAndBike);
        }
        EXPECT_EQ(l->bikePicture != nullptr, c.starsAndBike);
        EXPECT_EQ(l->changeBikeButton != nullptr, c.starsAndBike);
        if (l->bikePicture) {
            // rfind with position 0 tests for a prefix. Which bike is suggested is left open; only
            // the kind of picture is checked.
            EXPECT_EQ(pictureOf(l->bikePicture).rfind("motorbike", 0), 0u);
        }
        EXPECT_EQ(menuColumn(l), c.column);
        // Only outcome 0 has a next button; passing level 90 gives outcome 2 and has none.
        EXPECT_EQ(l->nextButton != nullptr, c.race.outcome == 0);
        EXPECT_EQ(std::count(bridge.adCodes.begin(), bridge.adCodes.end(), 8), 1);
        EXPECT_EQ(std::count(bridge.adCodes.begin(), bridge.adCodes.end(), 2), 1) << "a screen was built";
        rl::Director::shared()->reset();
    }
}

TEST_F(ResultTest, TheBackKeyWaitsOneSecondThenLeadsToTheMainMenu) {
    PassLevelLayer* l = showResult({.score = 200});
    seconds(0.9f);
    EXPECT_FALSE(l->isKeypadEnabled());
    backKey();
    // Settling carries the clock past the first second. The keypad is then on, yet the screen has
    // not changed, so the early press was dropped and not kept for later.
    settle();
    EXPECT_EQ(screenName(), "PassLevelLayer") << "pressed at 0.9 s";
    EXPECT_TRUE(l->isKeypadEnabled());

    // The recorder has to exist before the screen is left, or it would miss the message logged
    // when the layer is freed.
    statetest::LogRecorder log;
    backKey();
    // Checked before settling, while the layer still exists. With the keypad off, a second press
    // during the change of scene cannot start another one.
    EXPECT_FALSE(l->isKeypadEnabled()) << "switched off before leaving";
    settle();
    EXPECT_EQ(screenName(), "mainMenuLayer");
    // One more frame gives the old scene time to be released. From here on the layer pointer is no
    // longer valid.
    frames(1);
    EXPECT_TRUE(log.has("PassLevelLayer dealloc"));
}

TEST_F(ResultTest, EveryWayOnwardReachesItsScreen) {
    struct Case {
        const char* picture;  // of the button tapped
        int outcome;
        const char* screen;
        int levelAfter;
    };
    // Only the next button moves the level on, from 7 to 8; the other ways leave it at 7.
    const Case cases[] = {
        {"pass_next.png", 0, "particleLevel8", 8},  {"pass_retry.png", 0, "particleLevel7", 7},
        {"pass_retry.png", 1, "particleLevel7", 7}, {"pass_choose.png", 0, "levelLayer", 7},
        {"pass_garage.png", 1, "PurchaseLayer", 7}, {"changebike.png", 0, "PurchaseLayer", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        GameManager::sharedGameManager()->askSteerMode = true;  // a retry or next never asks again
        PassLevelLayer* l = showResult({.outcome = c.outcome, .level = 7, .score = 457});
        // Past the second in which the keypad is off anyway, so finding it off below means that
        // the tap switched it off.
        seconds(1.2f);
        rl::MenuItem* button = nullptr;
        // Every menu is searched, because the change-bike button need not be in the main column.
        for (rl::Menu* menu : findAll<rl::Menu>(l))
            for (rl::MenuItem* item : findAll<rl::MenuItem>(menu))
                if (itemPicture(item) == c.picture) button = item;
        ASSERT_NE(button, nullptr);
        tapOn(button);
        EXPECT_FALSE(l->isKeypadEnabled());
        // A failed race has no board and nothing to count. For a passed one, about twelve steps
        // have run by now, at most some 72 points, so 457 can only come from the tap.
        if (l->scoreBoard) {
            EXPECT_EQ(l->shownScore, 457) << "the count-up finishes before leaving";
        }
        // All checks on the layer come before this, since settling replaces the screen.
        settle();
        EXPECT_EQ(screenName(), c.screen);
        EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, c.levelAfter);
        rl::Director::shared()->reset();
    }
}

// A node's box in world points.
rl::Rect worldBox(const rl::Node* n) {
    const rl::Size s = n->getContentSize();
    const rl::Vec2 a = n->convertToWorldSpace({0, 0}), b = n->convertToWorldSpace({s.width, s.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Offered, Watch sits under the column, clear of every button and picture and on the screen, at
// every design width; the column keeps its places.
TEST_F(ResultTest, WatchSitsUnderTheColumnClearOfEverythingElse) {
    // The hooks are static and decide whether the button is offered, so they are set before any
    // screen is built. The button is never tapped here, which is why watch can do nothing.
    PassLevelLayer::watchAvailable = [] { return true; };
    PassLevelLayer::watch = [] {};
    const int widths[] = {720, 960, 1136, 1280, 1600};  // 480 .. 711 points wide at 320 high
    for (const bool passed : {true, false}) {
        for (int w : widths) {
            SCOPED_TRACE(std::to_string(w) + (passed ? " passed" : " failed"));
            // The surface must have its new size before the screen is built, because the layout is
            // worked out from it.
            useSurface(w, 640);
            PassLevelLayer* l = showResult({.outcome = passed ? 0 : 1, .level = 7, .score = 457});
            ASSERT_TRUE(l && l->watchButton);
            const rl::Rect watch = worldBox(l->watchButton);
            EXPECT_GE(watch.minY(), 0);
            EXPECT_GE(watch.minX(), 0);
            // Some of these are null after a failed race, hence the check in the loop below. A
            // button that also turns up in the menu search is merely tested twice.
            std::vector<const rl::Node*> others = {l->notice, l->bikePicture, l->changeBikeButton,
                                                   l->scoreBoard};
            for (rl::Menu* menu : findAll<rl::Menu>(l))
                for (rl::MenuItem* item : findAll<rl::MenuItem>(menu))
                    if (item != l->watchButton) others.push_back(item);
            for (const rl::Node* n : others) {
                if (n) {
                    EXPECT_FALSE(worldBox(n).intersects(watch)) << pictureOf(n);
                }
            }
            rl::Director::shared()->reset();
        }
    }
    // Being static, the hooks would otherwise still be set for the tests that run after this one.
    PassLevelLayer::watchAvailable = nullptr;
    PassLevelLayer::watch = nullptr;
}

TEST_F(ResultTest, ShareKeepsTheScreenAndItsBackKey) {
    // With no video to offer, the screen puts the share button in its place.
    bridge.adAnswers[8] = 0;
    PassLevelLayer* l = showResult({.score = 457});
    seconds(1.2f);
    ASSERT_NE(l->shareButton, nullptr);
    tapOn(l->shareButton);
    EXPECT_EQ(bridge.shares, 1);
    // Sharing finishes the count-up just as the buttons that leave do.
    EXPECT_EQ(l->shownScore, 457);
    settle();
    EXPECT_EQ(screenName(), "PassLevelLayer");
    // The ways onward switch the keypad off when tapped. Sharing stays on the screen, so the back
    // key must still work afterwards.
    backKey();
    settle();
    EXPECT_EQ(screenName(), "mainMenuLayer");
}

TEST_F(ResultTest, TheVideoOfferDoublesTheCoinsOfAPassedRaceOnce) {
    struct Case {
        int outcome, level, raceCoins;
        const char* label;
    };
    // The label shows twice the race's coins: 15 gives +30 and 4 gives +8. A plus sign is used
    // only for a gain, so nothing earned reads "-0 COINS".
    const Case cases[] = {{0, 7, 15, "+30 COINS"}, {2, 90, 4, "+8 COINS"}, {0, 7, 0, "-0 COINS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The profile is shared and the previous case paid into it, so the balance starts again at
        // 100. With 15 race coins it must then be 130.
        GameState::sharedGameState()->setCoins(100);
        bridge.adCodes.clear();
        PassLevelLayer* l =
            showResult({.outcome = c.outcome, .level = c.level, .score = 400, .coins = c.raceCoins});
        ASSERT_NE(l->videoButton, nullptr);
        tapOn(l->videoButton);
        EXPECT_EQ(std::count(bridge.adCodes.begin(), bridge.adCodes.end(), 6), 1);
        EXPECT_EQ(GameState::sharedGameState()->getCoins(), 100 + 2 * c.raceCoins);
        rl::LabelTTF* label = labelWithText(l, c.label);
        ASSERT_NE(label, nullptr);
        const rl::Color3B yellow{255, 226, 4}, menuColour{198, 41, 0};
        // The colour follows the sign: yellow for a gain, the menu colour when nothing was earned.
        EXPECT_EQ(label->getColor(), c.raceCoins > 0 ? yellow : menuColour);
        // Spent: it looks off, and a second tap pays nothing but says why.
        EXPECT_NE(l->videoButton->getColor(), (rl::Color3B{255, 255, 255}));
        // The notice is made only by the second tap, so it must not exist yet.
        EXPECT_EQ(l->doubledNotice, nullptr);
        tapOn(l->videoButton);
        EXPECT_EQ(GameState::sharedGameState()->getCoins(), 100 + 2 * c.raceCoins)
            << "a second tap pays nothing";
        EXPECT_EQ(std::count(bridge.adCodes.begin(), bridge.adCodes.end(), 6), 1) << "no second video";
        ASSERT_NE(l->doubledNotice, nullptr);
        EXPECT_TRUE(l->doubledNotice->isVisible());
        // Just past the label's life of 3 s; a little less and it would still be found.
        seconds(3.1f);
        EXPECT_EQ(labelWithText(l, c.label), nullptr) << "the label is gone after 3 s";
        EXPECT_EQ(screenName(), "PassLevelLayer");
        rl::Director::shared()->reset();
    }
}

TEST_F(ResultTest, CoinLabelsSaySingularPluralAndNegative) {
    PassLevelLayer* l = showResult({.score = 100});
    const std::pair<int, const char*> cases[] = {
        {1, "+1 COIN"}, {2, "+2 COINS"}, {0, "-0 COINS"}, {-3, "-3 COINS"}};
    for (auto [n, text] : cases) {
        // Called directly, with no race or video behind it. All four labels stand at the same
        // point together, and each is found by its own text.
        l->ChangeCoins({100, 100}, n);
        rl::LabelTTF* label = labelWithText(l, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_FLOAT_EQ(label->getFontSize(), 20);
        EXPECT_EQ(label->getFontName(), "rockextrabold.ttf");
    }
    seconds(1.5f);
    // 1.5 s is half of the 3 s, where an even growth from 1 to 2 stands at 1.5. The label is also
    // still in the tree, so the lookup finds it.
    EXPECT_NEAR(labelWithText(l, "+1 COIN")->getScale(), 1.5f, 0.05f) << "grows by 2 over 3 s";
}

TEST_F(ResultTest, TheVideoOfferSkipsAFailedLevel) {
    struct Case {
        // The first two scores are what the profile holds before the screen opens, for this level
        // and the next; the two after them are what it must hold once the video has been watched.
        int level, stored, nextStored;
        int storedAfter, nextAfter;
    };
    // The level ends with 500 unless it already holds a better real score: 499 and 300 rise to
    // 500, 650 stays. The next level changes only from 0, to 0xffff, so 720 is kept.
    const Case cases[] = {
        {12, 0xffff, 0, 500, 0xffff},    // never passed: 500 and the next level opens
        {12, 499, 0, 500, 0xffff},       //
        {12, 650, 0xffff, 650, 0xffff},  // a better score stays
        {12, 300, 720, 500, 720},        // a passed next level keeps its score
        {90, 0xffff, 0, 500, 0},         // nothing after the last level
    };
    for (const Case& c : cases) {
        // Packs level and score into one number for the failure message: level 12 with 499 reads
        // 1200499.
        SCOPED_TRACE(c.level * 100000 + c.stored);
        GameState* profile = GameState::sharedGameState();
        profile->setScore(c.level, c.stored);
        // Level 90 is the last, so there is no following score to prepare or to check.
        if (c.level < 90) profile->setScore(c.level + 1, c.nextStored);
        PassLevelLayer* l = showResult({.outcome = 1, .level = c.level, .score = 0, .failReason = 1});
        ASSERT_NE(l->videoButton, nullptr);
        EXPECT_EQ(pictureOf(l->videoButton->getNormalImage()), "pass_level_video.png");
        tapOn(l->videoButton);
        EXPECT_EQ(profile->getScore(c.level), c.storedAfter);
        if (c.level < 90) {
            EXPECT_EQ(profile->getScore(c.level + 1), c.nextAfter);
        }
        // The skip turns the failed race into a passed one in the shared state, not just on the
        // screen.
        EXPECT_EQ(GameManager::sharedGameManager()->raceOutcome, 0);
        // The same button changes its picture and stays in use, so the pointer taken before the
        // tap remains good for the second one.
        EXPECT_EQ(pictureOf(l->videoButton->getNormalImage()), "pass_next.png");
        EXPECT_TRUE(l->videoButton->isEnabled());

        // The button now leads on; after the last level there is no race to lead to.
        tapOn(l->videoButton);
        settle();
        // The name is fixed because every case below 90 uses level 12, and 12 + 1 = 13. A case
        // with another level would need its own screen name here.
        EXPECT_EQ(screenName(), c.level < 90 ? "particleLevel13" : "levelLayer");
        EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, c.level < 90 ? c.level + 1 : 90);
        rl::Director::shared()->reset();
    }
}

TEST_F(ResultTest, CloudsDriftAndComeRoundAgain) {
    PassLevelLayer* l = showResult({.score = 100});
    for (rl::Sprite* c : l->clouds) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(pictureOf(c).rfind("cloud", 0), 0u);
        // The small margins keep float rounding at either end of the range from failing the test.
        EXPECT_GE(c->getScale(), 0.3f - 1e-6f);
        EXPECT_LE(c->getScale(), 0.9f + 1e-6f);
        EXPECT_EQ(c->getZOrder(), -1);
    }
    // Copied as numbers, since the sprites themselves move on while the frames run.
    const float start[3] = {l->clouds[0]->getPosition().x, l->clouds[1]->getPosition().x,
                            l->clouds[2]->getPosition().x};
    seconds(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(l->clouds[i]->getPosition().x, start[i]) << "drifting right";
    }
    // After at most 20 s each cloud has left on the right and started again from the left edge.
    bool cameBack[3] = {};
    for (int f = 0; f < 25 * kFramesPerSecond; ++f) {
        // A cloud that starts again is left of zero only for a while before drifting back in, so
        // every frame is looked at and a single sighting is remembered.
        frames(1);
        for (int i = 0; i < 3; ++i)
            if (l->clouds[i]->getPosition().x < 0) cameBack[i] = true;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cameBack[i]) << "cloud " << i;
    }
}

TEST_F(ResultTest, TheScreenPlaysTheMenuMusicAndMayShowAnAdPause) {
    // Overrides the 0 set in SetUp, so that in this test the host says an ad is due.
    bridge.adAnswers[3] = 1;
    bridge.adCodes.clear();
    // Switched off first, so that finding it on afterwards shows that the screen did it.
    GameManager::sharedGameManager()->menuMusicOn = false;
    showResult({.score = 100});
    EXPECT_TRUE(GameManager::sharedGameManager()->menuMusicOn);
    EXPECT_EQ(std::count(bridge.adCodes.begin(), bridge.adCodes.end(), 3), 1)
        << "asked once whether an ad is due";
}

// The race makes the screen ready while it is built (the screen is built inside the race's last
// frame): a screen built after that loads no picture and rasterises no text of its own, but for
// the suggested bike (and its page) after a passed race. A picture added to the screen but not to
// what is made ready shows here.
TEST_F(ResultTest, WhatTheRaceMadeReadyLeavesTheScreenNothingToLoadOrRasterise) {
    const struct {
        Race race;
        // The most textures that building the screen may add: none after a failed race, two after
        // a passed one for the suggested bike and its page.
        long mayAdd;
    } cases[] = {
        {{.outcome = 1, .failReason = 1}, 0},
        {{.outcome = 1, .failReason = 0}, 0},
        {{.outcome = 0, .score = 457}, 2},
        {{.outcome = 2, .level = 90, .score = 700}, 2},
    };
    rl::TextureCache& cache = rl::TextureCache::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race.outcome);
        GameManager* gm = GameManager::sharedGameManager();
        gm->raceOutcome = c.race.outcome;
        gm->currentLevel = c.race.level;
        gm->lastScore = c.race.score;
        gm->failReason = c.race.failReason;
        // Holds references to what was made ready, so it must live until the counts have been
        // compared.
        std::vector<rl::RefPtr<rl::Ref>> ready;
        PassLevelLayer::prepare(ready);
        // Counted after prepare, so that what prepare itself loads is not charged to the screen.
        const long before = static_cast<long>(cache.count());
        // The scene is only built, not run, and the RefPtr keeps it alive while it is examined.
        rl::RefPtr<rl::Scene> scene(PassLevelLayer::scene());
        // An upper limit and not an exact number, because a bike picture may still be in the cache
        // from an earlier case and then adds nothing.
        EXPECT_LE(static_cast<long>(cache.count()) - before, c.mayAdd);
        // The scene was never handed to the director, so the layer is looked for below the scene
        // itself.
        for (PassLevelLayer* l : findAll<PassLevelLayer>(scene.get())) {
            if (l->scoreBoard && l->scoreBoard->label) {
                // Zero means the label took its picture from the text made ready and drew none of
                // its own.
                EXPECT_EQ(l->scoreBoard->label->rasterizeCount(), 0);
            }
        }
    }
}
