// The pause menu over a real race of level 1, driven headless through the director and the input
// queue.
#include <algorithm>

#include "audio/Audio.h"
#include "hud/PauseLayer.h"
#include "hud/ZoomButton.h"
#include "hud/mainSceneHud.h"
#include "race/mainSceneLayer.h"
#include "scene/Menu.h"
#include "scene/MenuItemToggle.h"
#include "screens_rig.h"

// Runs the pause menu over a live level 1 race and checks how it opens, its layout, each way out,
// the sound switch and the idle ad request. SetUp starts the race and waits until it listens to
// the back key; a test then opens the menu either by hand with openMenu or through the HUD with
// pauseThroughTheHud. Taps go through the input queue, and results are read from the race, the
// HUD, the shared GameManager, the audio volumes and the codes noted by the fake bridge. The
// race's own pause and the GameManager's paused flag are separate states, so both have to be set
// and cleared together.
class PauseTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        if (IsSkipped()) return;
        bridge.adAnswers[3] = 0;
        // The audio object is shared by the whole process, so full volume is set here to give the
        // sound test a known start, and again in TearDown so that a test stopping while silent
        // does not mute later ones.
        rl::Audio::instance().setEffectsVolume(1);
        rl::Audio::instance().setMusicVolume(1);
        GameManager::sharedGameManager()->currentLevel = 1;
        race = show<mainSceneLayer>(mainSceneLayer::scene2());
        ASSERT_NE(race, nullptr);
        ASSERT_NE(race->hud, nullptr);
        seconds(0.6f);  // the race takes its back key
    }
    void TearDown() override {
        rl::Audio::instance().setEffectsVolume(1);
        rl::Audio::instance().setMusicVolume(1);
        ScreensTest::TearDown();
    }

    // Every pause menu in the HUD.
    std::vector<PauseLayer*> menus() const { return findAll<PauseLayer>(race->hud); }
    // Pauses the race the way the HUD's pause does and opens the menu over it.
    PauseLayer* openMenu() {
        // Sets up by hand the state a test needs: race stopped, HUD buttons off, menu linked both
        // to the race and from the HUD, flag raised. The menu gets its raceLayer before it is
        // added to the HUD, so it already knows its race when it enters the scene.
        mainSceneHud* hud = race->hud;
        race->pauseSchedulerAndActions();
        hud->enableButtons(false);
        PauseLayer* menu = PauseLayer::node();
        menu->raceLayer = race;
        hud->addChild(menu, PauseLayer::kZOrder);
        hud->pauseLayer = menu;
        GameManager::sharedGameManager()->paused = true;
        frames(1);
        return menu;
    }
    // The HUD's own pause (the pause board, the back key, the return from the background).
    PauseLayer* pauseThroughTheHud() {
        race->hud->actionPause();
        frames(1);
        // Null stands for no menu as well as for several, so a caller's null check also catches a
        // second menu stacked on the first.
        std::vector<PauseLayer*> open = menus();
        return open.size() == 1 ? open.front() : nullptr;
    }
    // The menu's button showing `picture` (its localised name).
    static ZoomButton* button(PauseLayer* menu, const char* picture) {
        // Matches by picture, not by position, so reordering the buttons breaks only the layout
        // test. Null comes back when no button shows the picture.
        for (ZoomButton* b : findAll<ZoomButton>(menu))
            if (pictureOf(b->getNormalImage()) == picture) return b;
        return nullptr;
    }
    static int count(const std::vector<int>& codes, int code) {
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }

    // A plain pointer that does not keep the race alive. A test that replaces the scene must set
    // it again before calling openMenu or menus, which both read it.
    mainSceneLayer* race = nullptr;
};

TEST_F(PauseTest, TheHudOpensOneMenuHoweverOftenItIsAsked) {
    // Forgets the codes sent while the race was starting, so the count of 1 below belongs to this
    // menu alone.
    bridge.adCodes.clear();
    PauseLayer* menu = pauseThroughTheHud();
    ASSERT_NE(menu, nullptr) << "the HUD's pause opens the pause menu";
    EXPECT_EQ(menu->raceLayer, race);
    EXPECT_EQ(menu->getZOrder(), PauseLayer::kZOrder);
    EXPECT_EQ(race->hud->pauseLayer, menu);
    EXPECT_TRUE(GameManager::sharedGameManager()->paused);
    EXPECT_TRUE(race->isPaused());
    EXPECT_EQ(count(bridge.adCodes, 2), 1) << "the menu tells the host a screen was built";

    // The pause board again, and the return from the background.
    race->hud->actionPause();
    frames(1);
    // Raises the flag by hand and lets frames run, so the race or its HUD meets it as it would
    // after a real return; with a menu already open it must add neither a menu nor another code 2.
    GameManager::sharedGameManager()->resumedFromBackground = true;
    frames(2);
    EXPECT_EQ(menus().size(), 1u);
    EXPECT_EQ(count(bridge.adCodes, 2), 1);

    // Resumed from the menu, the back key pauses again with a fresh menu.
    tapOn(button(menu, "pause_resume.png"));
    EXPECT_TRUE(menus().empty());
    backKey();
    EXPECT_EQ(menus().size(), 1u);
    EXPECT_TRUE(GameManager::sharedGameManager()->paused);
}

TEST_F(PauseTest, ItsLayoutIsTheTitleSixButtonsInOrderAndTheSoundToggle) {
    PauseLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The race behind it is dimmed well down, not just tinted, out into the window's bars.
    ASSERT_NE(menu->dim, nullptr);
    EXPECT_GE(menu->dim->getOpacity(), 150);
    const rl::Rect dimmed = menu->dim->boundingBox();
    // The two corners lie half a window outside the screen on either side: for a window 800 wide,
    // x runs from -400 to 1200.
    EXPECT_TRUE(dimmed.containsPoint({-0.5f * win().width, -0.5f * win().height}) &&
                dimmed.containsPoint({1.5f * win().width, 1.5f * win().height}));
    std::vector<ZoomButton*> column;
    for (rl::Menu* m : findAll<rl::Menu>(menu))
        for (ZoomButton* b : findAll<ZoomButton>(m))
            if (b->getParent() == m) column.push_back(b);
    // World y grows upwards, so sorting by falling y gives the order from top to bottom whatever
    // order the buttons were added in.
    std::sort(column.begin(), column.end(),
              [](auto* a, auto* b) { return a->getPosition().y > b->getPosition().y; });
    std::vector<std::string> pictures;
    for (ZoomButton* b : column) pictures.push_back(pictureOf(b->getNormalImage()));
    EXPECT_EQ(pictures, (std::vector<std::string>{"pause_resume.png", "pause_restart.png", "pass_garage.png",
                                                  "pause_menu.png", "pass_choose.png", "pass_share.png"}));
    ASSERT_NE(menu->musicToggle, nullptr);
    EXPECT_EQ(menu->musicToggle->getSelectedIndex(), 0);
    // Every button is on the screen.
    const rl::Rect screenRect{0, 0, win().width, win().height};
    for (ZoomButton* b : column) {
        const rl::Vec2 c =
            b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2});
        EXPECT_TRUE(screenRect.containsPoint(c)) << pictureOf(b->getNormalImage());
    }
}

TEST_F(PauseTest, ResumeLetsTheRaceGoOn) {
    PauseLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapOn(button(menu, "pause_resume.png"));
    EXPECT_TRUE(menus().empty());
    EXPECT_FALSE(GameManager::sharedGameManager()->paused);
    EXPECT_FALSE(race->isPaused());
    EXPECT_EQ(race->hud->pauseLayer, nullptr);
    EXPECT_EQ(screenName(), "particleLevel1");
    EXPECT_TRUE(race->hud->isVisible());
}

TEST_F(PauseTest, TheFourWaysOutLeaveTheRaceUnpaused) {
    struct Case {
        const char* picture;
        const char* screen;
    };
    const Case cases[] = {{"pause_restart.png", "particleLevel1"},
                          {"pass_garage.png", "PurchaseLayer"},
                          {"pause_menu.png", "mainMenuLayer"},
                          {"pass_choose.png", "levelLayer"}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The first case uses the race from SetUp. Each later one needs a new race, since the tap
        // before it has replaced the scene, and the same 0.6 s wait as in SetUp.
        if (!first) {
            rl::Director::shared()->reset();
            race = show<mainSceneLayer>(mainSceneLayer::scene2());
            ASSERT_NE(race, nullptr);
            seconds(0.6f);
        }
        first = false;
        GameManager::sharedGameManager()->askSteerMode = true;  // a restart never asks for the steering
        PauseLayer* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // The old race is checked before settle, while the fade still holds it; after that the
        // pointer must not be used, and the restarted race is looked up afresh with screen.
        mainSceneLayer* oldRace = race;
        tapOn(button(menu, c.picture));
        EXPECT_FALSE(GameManager::sharedGameManager()->paused);
        EXPECT_FALSE(oldRace->isKeypadEnabled()) << "the race's back key is off while the fade plays";
        settle();
        EXPECT_EQ(screenName(), c.screen);
        if (std::string(c.screen) == "particleLevel1") {
            EXPECT_NE(screen<mainSceneLayer>(), nullptr);
            EXPECT_FALSE(screen<mainSceneLayer>()->isPaused());
        }
    }
}

// Sharing is the one button that leaves nothing behind it changed: the host is asked once, and
// even after settle the same single menu and both pause states remain.
TEST_F(PauseTest, ShareKeepsTheMenuOpenAndTheRacePaused) {
    PauseLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tapOn(button(menu, "pass_share.png"));
    EXPECT_EQ(bridge.shares, 1);
    settle();
    EXPECT_EQ(menus().size(), 1u);
    EXPECT_TRUE(GameManager::sharedGameManager()->paused);
    EXPECT_TRUE(race->isPaused());
}

TEST_F(PauseTest, TheSoundToggleSilencesEverythingAndIsSaved) {
    PauseLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->musicToggle, nullptr);
    tapOn(menu->musicToggle);
    EXPECT_EQ(menu->musicToggle->getSelectedIndex(), 1);
    EXPECT_FLOAT_EQ(rl::Audio::instance().effectsVolume(), 0);
    EXPECT_FLOAT_EQ(rl::Audio::instance().musicVolume(), 0);
    // Entry 0 of the settings is the saved sound switch, the reverse of the toggle's index: 0 in
    // the profile goes with index 1, silent, and 1 with index 0.
    EXPECT_EQ(GameState::sharedGameState()->settings[0], 0);
    // Saved: a fresh read of the profile file has it.
    GameState::resetSharedGameState();
    EXPECT_EQ(GameState::sharedGameState()->settings[0], 0);

    // A menu opened while silent starts on "off"; turning it on restores both volumes.
    tapOn(button(menu, "pause_resume.png"));
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->musicToggle->getSelectedIndex(), 1);
    tapOn(menu->musicToggle);
    EXPECT_EQ(menu->musicToggle->getSelectedIndex(), 0);
    EXPECT_FLOAT_EQ(rl::Audio::instance().effectsVolume(), 1);
    EXPECT_FLOAT_EQ(rl::Audio::instance().musicVolume(), 1);
    GameState::resetSharedGameState();
    EXPECT_EQ(GameState::sharedGameState()->settings[0], 1);
}

TEST_F(PauseTest, TheIdleAdIsAskedOnlyIfTheMenuIsStillOpenAfterFiveSeconds) {
    bridge.adCodes.clear();
    PauseLayer* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Together with the single frame in openMenu this stays just short of five seconds; the next
    // 0.2 s carries the menu to about 5.1 s, so the request must fall between the two checks.
    seconds(4.9f);
    EXPECT_EQ(count(bridge.adCodes, 3), 0);
    seconds(0.2f);
    EXPECT_EQ(count(bridge.adCodes, 3), 1);
    // Longer than a whole further wait of five seconds, so a timer that repeated would show up as
    // a second code 3.
    seconds(6);
    EXPECT_EQ(count(bridge.adCodes, 3), 1) << "once";

    // Resumed before the five seconds are up: no question.
    tapOn(button(menu, "pause_resume.png"));
    bridge.adCodes.clear();
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Closed at 2 s and watched for 5 s more, the run reaches about 7 s after opening, well past
    // the moment the request would have been sent.
    seconds(2);
    tapOn(button(menu, "pause_resume.png"));
    seconds(5);
    EXPECT_EQ(count(bridge.adCodes, 3), 0);
}
