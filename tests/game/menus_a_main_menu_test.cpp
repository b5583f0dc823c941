// The main menu: the back key's two-step exit notice, the mode and sound toggles, the idle ad
// pause, the clouds, seeding and the ways out to the other screens.
#include "scene/Menu.h"

#include "actions/Action.h"
#include "hud/ZoomButton.h"
#include "menus/AboutLayer.h"
#include "menus/PurchaseLayer.h"
#include "menus/SceneFlow.h"
#include "menus/levelLayer.h"
#include "menus/mainMenuLayer.h"
#include "menus_a_support.h"
#include "render/Texture.h"
#include "scene/MenuItemToggle.h"
#include "scene/Sprite.h"

namespace {

using menustest::ScreenTest;

class MainMenuTest : public ScreenTest {
protected:
    mainMenuLayer* open() {
        start(mainMenuLayer::scene());
        return screen<mainMenuLayer>();
    }
    static int adPauses(const rl::Node* parent) {
        int n = 0;
        for (rl::Node* child : parent->getChildren()) n += dynamic_cast<adTimeLayer*>(child) != nullptr;
        return n;
    }
};

TEST_F(MainMenuTest, BackKeyIsDeadForHalfASecond) {
    mainMenuLayer* menu = open();
    frames(framesOf(0.5) - 3);
    back();
    EXPECT_EQ(bridge.gsCount(102), 0);
    EXPECT_EQ(menu->exitYesButton, nullptr);
    frames(2);
    back();
    EXPECT_EQ(bridge.gsCount(102), 1);
    EXPECT_NE(menu->exitYesButton, nullptr);
}

TEST_F(MainMenuTest, FirstBackShowsNothingSecondShowsTheNoticeThirdHidesIt) {
    bridge.adAnswers[3] = 0;  // no ad pause due
    mainMenuLayer* menu = open();
    frames(framesOf(1.5));  // everything has slid in
    const rl::Size win = rl::Director::shared()->getWinSize();

    back();
    ASSERT_NE(menu->exitYesButton, nullptr);
    EXPECT_EQ(bridge.adCount(3), 1) << "the first press asks for an ad pause";
    EXPECT_FALSE(menu->exitNoticeSprite->isVisible());
    EXPECT_FALSE(menu->exitYesButton->isVisible());
    EXPECT_FALSE(menu->exitNoButton->isVisible());

    back();
    frames(framesOf(0.5));
    EXPECT_TRUE(menu->exitNoticeSprite->isVisible());
    EXPECT_TRUE(menu->exitYesButton->isVisible());
    EXPECT_TRUE(menu->exitNoButton->isVisible());
    EXPECT_FLOAT_EQ(menu->buttonMenu->getPosition().y, -0.24f * win.height);
    EXPECT_FLOAT_EQ(menu->modeMenu->getPosition().x, 1.1f * win.width);
    EXPECT_GT(menu->titleSprite->getPosition().y, win.height);

    back();
    frames(framesOf(0.5));
    EXPECT_FALSE(menu->exitNoticeSprite->isVisible());
    EXPECT_FALSE(menu->exitYesButton->isVisible());
    EXPECT_FLOAT_EQ(menu->buttonMenu->getPosition().y, 0.24f * win.height);
    EXPECT_FLOAT_EQ(menu->modeMenu->getPosition().x, 0.75f * win.width);
    EXPECT_LT(menu->titleSprite->getPosition().y, win.height);
    EXPECT_EQ(bridge.adCount(3), 1);
}

TEST_F(MainMenuTest, NoticeButtons) {
    mainMenuLayer* menu = open();
    frames(framesOf(1.5));
    back();
    back();
    frames(framesOf(0.5));
    tapNode(menu->exitNoButton);
    EXPECT_FALSE(menu->exitNoticeSprite->isVisible());
    EXPECT_FALSE(rl::Director::shared()->isEnded());
    back();
    tapNode(menu->exitYesButton);
    EXPECT_TRUE(rl::Director::shared()->isEnded());
}

TEST_F(MainMenuTest, AHostThatTakesTheBackKeyLeavesTheMenuAlone) {
    bridge.gsAnswers[102] = 1;
    mainMenuLayer* menu = open();
    frames(framesOf(1.0));
    for (int i = 0; i < 3; ++i) back();
    EXPECT_EQ(bridge.gsCount(102), 3);
    EXPECT_EQ(menu->exitYesButton, nullptr);
    EXPECT_EQ(bridge.adCount(3), 0);
}

TEST_F(MainMenuTest, ModeToggleSpinsAtMostOnceInTwoSeconds) {
    mainMenuLayer* menu = open();
    frames(framesOf(1.6));  // the toggle has slid in
    ASSERT_NE(menu->modeToggle, nullptr);
    auto spinning = [&] {
        return menu->modeToggle->getActionByTag(mainMenuLayer::kSpinActionTag) != nullptr;
    };

    tapNode(menu->modeToggle);
    EXPECT_EQ(GameManager::sharedGameManager()->difficulty, 1);
    EXPECT_TRUE(spinning()) << "the first tap always spins";
    frames(framesOf(0.5) + 1);
    EXPECT_FALSE(spinning());

    // Well within two seconds of the last spin: the mode changes, the toggle stays still.
    tapNode(menu->modeToggle);
    EXPECT_EQ(GameManager::sharedGameManager()->difficulty, 0);
    EXPECT_FALSE(spinning());

    menu->lastModeSpinTime = GameManager::getTickCount() - 2;
    tapNode(menu->modeToggle);
    EXPECT_EQ(GameManager::sharedGameManager()->difficulty, 1);
    EXPECT_TRUE(spinning());
}

TEST_F(MainMenuTest, ModeToggleStartsAtTheCurrentDifficulty) {
    GameManager::sharedGameManager()->difficulty = 1;
    EXPECT_EQ(open()->modeToggle->getSelectedIndex(), 1);
}

TEST_F(MainMenuTest, SoundToggleSwitchesBothVolumesAndSavesTheFlag) {
    mainMenuLayer* menu = open();
    EXPECT_EQ(menu->musicToggle->getSelectedIndex(), 0);
    const std::size_t settingsAt = (90 + 32 + 4) * 4;

    tapNode(menu->musicToggle);
    EXPECT_FLOAT_EQ(rl::Audio::instance().effectsVolume(), 0);
    EXPECT_FLOAT_EQ(rl::Audio::instance().musicVolume(), 0);
    GameState::flushSharedGameState();
    EXPECT_EQ(statetest::intAt(statetest::readBytes(profile.file()), settingsAt), 0);

    tapNode(menu->musicToggle);
    EXPECT_FLOAT_EQ(rl::Audio::instance().effectsVolume(), 1);
    EXPECT_FLOAT_EQ(rl::Audio::instance().musicVolume(), 1);
    GameState::flushSharedGameState();
    EXPECT_EQ(statetest::intAt(statetest::readBytes(profile.file()), settingsAt), 1);
}

TEST_F(MainMenuTest, SilentMusicShowsSoundOffWhateverTheProfileSays) {
    GameState::sharedGameState()->settings[0] = 1;
    rl::Audio::instance().setMusicVolume(0);
    EXPECT_EQ(open()->musicToggle->getSelectedIndex(), 1);
}

TEST_F(MainMenuTest, IdleAdPauseAfterTenSeconds) {
    struct Case {
        int answer3;
        int pauses;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}}) {
        rl::Director::shared()->reset();
        bridge.adCodes.clear();
        bridge.adAnswers[3] = c.answer3;
        mainMenuLayer* menu = open();
        EXPECT_EQ(bridge.adCount(1), 1) << "code 1 when the menu is built";
        frames(framesOf(10.0) - 3);
        EXPECT_EQ(bridge.adCount(3), 0);
        frames(3);
        EXPECT_EQ(bridge.adCount(3), 1);
        EXPECT_EQ(adPauses(menu), c.pauses);
        frames(framesOf(20));
        EXPECT_EQ(bridge.adCount(3), 1) << "asked once";
    }
}

TEST_F(MainMenuTest, EachMenuSceneReseedsTheGenerator) {
    rl::setFixedRandomSeed(1234);
    struct Cloud {
        float x, y, scale;
        std::string picture;
    };
    auto cloudsOf = [](mainMenuLayer* m) {
        std::vector<Cloud> out;
        for (rl::Sprite* c : m->clouds)
            out.push_back({c->getPosition().x, c->getPosition().y, c->getScale(), c->getTexture()->name()});
        return out;
    };
    mainMenuLayer* first = open();
    std::vector<Cloud> a = cloudsOf(first);
    std::rand();  // whatever happened in between
    rl::Director::shared()->reset();
    std::vector<Cloud> b = cloudsOf(open());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].picture, b[i].picture);
        EXPECT_FLOAT_EQ(a[i].x, b[i].x);
        EXPECT_FLOAT_EQ(a[i].y, b[i].y);
        EXPECT_FLOAT_EQ(a[i].scale, b[i].scale);
    }
}

TEST_F(MainMenuTest, CloudsStayInTheSkyAndComeBackFromTheLeft) {
    mainMenuLayer* menu = open();
    const rl::Size win = rl::Director::shared()->getWinSize();
    for (rl::Sprite* c : menu->clouds) {
        EXPECT_GE(c->getScale(), 0.3f - 1e-6f);
        EXPECT_LE(c->getScale(), 0.9f + 1e-6f);
        EXPECT_GE(c->getPosition().y, 0.6f * win.height - 1e-3f);
        EXPECT_LE(c->getPosition().y, 0.7f * win.height + 1e-3f);
    }
    // One cloud just past the right edge, one whose left half still shows.
    rl::Sprite* gone = menu->clouds[0];
    rl::Sprite* showing = menu->clouds[1];
    for (rl::Sprite* c : {gone, showing}) c->stopAllActions();
    const float y0 = gone->getPosition().y, y1 = showing->getPosition().y;
    gone->setPosition(win.width + 0.5f * gone->getContentSize().width * gone->getScale() + 1, y0);
    showing->setPosition(win.width + 0.5f * showing->getContentSize().width * showing->getScale() - 1, y1);
    // The one-second clock recycles it at its next tick, back at the left edge at the same height.
    int frame = 0;
    while (frame <= framesOf(1.0) && gone->getPosition().x > win.width) {
        frames(1);
        ++frame;
    }
    EXPECT_NEAR(gone->getPosition().x, -0.5f * gone->getContentSize().width, 2.0f);
    EXPECT_FLOAT_EQ(gone->getPosition().y, y0);
    EXPECT_GT(gone->numberOfRunningActions(), 0);
    EXPECT_GT(showing->getPosition().x, win.width) << "left alone";
}

TEST_F(MainMenuTest, ButtonsLeaveForTheirScreensAndEverythingStopsAtOnce) {
    struct Case {
        rl::MenuItem* mainMenuLayer::*button;
        std::string screen;
    };
    const Case cases[] = {
        {&mainMenuLayer::playButton, "levelLayer"},
        {&mainMenuLayer::shopButton, "PurchaseLayer"},
    };
    for (const Case& c : cases) {
        rl::Director::shared()->reset();
        mainMenuLayer* menu = open();
        frames(framesOf(1.0));
        const int clicks = rl::Audio::instance().effectsPlayed();
        tapNode(menu->*c.button);
        EXPECT_EQ(rl::Audio::instance().effectsPlayed(), clicks + 1);
        EXPECT_EQ(rl::Audio::instance().lastEffect(), "click.mp3");
        EXPECT_EQ(menu->sunSprite->numberOfRunningActions(), 0);
        EXPECT_EQ(menu->earthSprite->numberOfRunningActions(), 0);
        for (rl::Sprite* cloud : menu->clouds) EXPECT_EQ(cloud->numberOfRunningActions(), 0);
        EXPECT_FALSE(menu->isKeypadEnabled());
        EXPECT_FALSE(menu->isScheduled("clockIt"));
        EXPECT_EQ(runningScreen(), "fade");
        frames(framesOf(0.5) + 1);
        EXPECT_EQ(runningScreen(), c.screen);
    }
}

TEST_F(MainMenuTest, AboutButtonAndMoreGames) {
    for (rl::Language lang : {rl::Language::English, rl::Language::Chinese}) {
        rl::setCurrentLanguage(lang);
        bridge.urls.clear();
        rl::Director::shared()->reset();
        mainMenuLayer* menu = open();
        frames(framesOf(1.0));
        tapNode(menu->moreGamesButton);
        ASSERT_EQ(bridge.urls.size(), 1u);
        EXPECT_EQ(bridge.urls[0], lang == rl::Language::Chinese ? "https://www.ridgeline.test/index_cn.html"
                                                                : "https://www.ridgeline.test/");
        EXPECT_EQ(runningScreen(), "mainMenuLayer") << "the menu stays";
        tapNode(menu->aboutMenu->getChildren().front());
        frames(framesOf(0.5) + 1);
        EXPECT_EQ(runningScreen(), "AboutLayer");
    }
}

TEST_F(MainMenuTest, ChinesePicturesEverywhere) {
    rl::setCurrentLanguage(rl::Language::Chinese);
    mainMenuLayer* menu = open();
    EXPECT_EQ(menu->titleSprite->getTexture()->name(), "zandor_title-cn.png");
    frames(framesOf(1.0));
    back();
    EXPECT_EQ(menu->exitNoticeSprite->getTexture()->name(), "exitnotice-cn.png");
    auto* play = dynamic_cast<ZoomButton*>(menu->playButton);
    ASSERT_NE(play, nullptr);
    auto* picture = dynamic_cast<rl::Sprite*>(play->getNormalImage());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->name(), "play-cn.png");
}

TEST_F(MainMenuTest, ButtonsFitTheWindowWithoutOverlapping) {
    for (float designW : {480.0f, 533.0f, 568.0f, 711.0f}) {
        rl::Director::shared()->reset();
        setWindow(designW * 2, 640, designW, 320);
        mainMenuLayer* menu = open();
        frames(framesOf(1.6));
        const rl::Size win = rl::Director::shared()->getWinSize();
        std::vector<const rl::Node*> items = {menu->playButton,  menu->moreGamesButton,
                                              menu->shopButton,  menu->modeToggle,
                                              menu->musicToggle, menu->aboutMenu->getChildren().front(),
                                              menu->titleSprite};
        for (std::size_t i = 0; i < items.size(); ++i) {
            rl::Rect a = worldBox(items[i]);
            EXPECT_TRUE(inside(a, win)) << designW << " item " << i;
            for (std::size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(overlap(a, worldBox(items[j]))) << designW << " items " << i << ", " << j;
        }
        back();
        back();
        frames(framesOf(0.6));
        rl::Rect notice = worldBox(menu->exitNoticeSprite);
        rl::Rect yes = worldBox(menu->exitYesButton), no = worldBox(menu->exitNoButton);
        EXPECT_TRUE(inside(notice, win) && inside(yes, win) && inside(no, win)) << designW;
        EXPECT_FALSE(overlap(notice, yes) || overlap(notice, no) || overlap(yes, no)) << designW;
    }
}

TEST_F(MainMenuTest, SceneFlowFallbacks) {
    goToScene(nullptr);
    EXPECT_TRUE(log.has("goToScene: no scene to go to"));
    GameManager::sharedGameManager()->currentLevel = 0;
    rl::Scene* s = sceneForRace();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.has("no race for level 0"));
    EXPECT_EQ(rl::classNameOf(*s->getChildren().front()), "levelLayer");
}

}  // namespace
