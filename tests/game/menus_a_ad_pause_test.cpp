// The ad pause through GameManager::showITWrapper: what the host's answers to codes 3 and 7 make of
// it, when it shows and when the host is told to show the advertisement.
#include "app/AppDelegate.h"
#include "menus/adTimeLayer.h"
#include "menus/mainMenuLayer.h"
#include "menus_a_support.h"
#include "scene/Layer.h"
#include "scene/MenuItemToggle.h"

namespace {

using menustest::ScreenTest;

class AdPauseTest : public ScreenTest {
protected:
    // A plain screen to lay the pause over.
    rl::Layer* openPlainScreen() {
        rl::Scene* scene = rl::Scene::create();
        rl::Layer* layer = rl::Layer::create();
        scene->addChild(layer);
        start(scene);
        return layer;
    }
    static adTimeLayer* pauseOn(const rl::Node* parent) {
        for (rl::Node* child : parent->getChildren())
            if (auto* a = dynamic_cast<adTimeLayer*>(child)) return a;
        return nullptr;
    }
};

TEST_F(AdPauseTest, NoLayerWhenNoAdIsDue) {
    bridge.adAnswers[3] = 0;
    rl::Layer* screenLayer = openPlainScreen();
    GameManager::showITWrapper(1, screenLayer);
    EXPECT_EQ(screenLayer->childrenCount(), 0u);
    frames(framesOf(2));
    EXPECT_EQ(bridge.adCodes, std::vector<int>{3});
}

TEST_F(AdPauseTest, RemovedUnseenWhenTheHostDeclinesAtCodeSeven) {
    bridge.adAnswers[7] = 0;
    rl::Layer* screenLayer = openPlainScreen();
    GameManager::showITWrapper(1, screenLayer);
    adTimeLayer* pause = pauseOn(screenLayer);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getZOrder(), 100);
    std::vector<bool> shown;
    for (int i = 0; i < framesOf(2) && pauseOn(screenLayer); ++i) {
        shown.push_back(pauseOn(screenLayer)->isVisible());
        frames(1);
    }
    EXPECT_EQ(pauseOn(screenLayer), nullptr);
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(framesOf(0.1))) << "gone 0.1 s in";
    for (bool s : shown) EXPECT_FALSE(s);
    frames(framesOf(2));
    EXPECT_EQ(bridge.adCodes, (std::vector<int>{3, 7})) << "code 4 never sent";
}

TEST_F(AdPauseTest, ShownFromATenthToOnePointOneSecondsThenCodeFourOnce) {
    rl::Layer* screenLayer = openPlainScreen();
    GameManager::showITWrapper(1, screenLayer);
    int firstShown = -1, removedAt = -1;
    for (int frame = 1; frame <= framesOf(3); ++frame) {
        frames(1);
        adTimeLayer* pause = pauseOn(screenLayer);
        if (!pause) {
            if (removedAt < 0) removedAt = frame;
            continue;
        }
        if (pause->isVisible() && firstShown < 0) firstShown = frame;
        if (firstShown < 0) {
            EXPECT_EQ(bridge.adCount(4), 0);
        }
    }
    EXPECT_EQ(firstShown, framesOf(0.1));
    EXPECT_EQ(removedAt, framesOf(1.1));
    EXPECT_EQ(bridge.adCodes, (std::vector<int>{3, 7, 4}));
}

TEST_F(AdPauseTest, CoversTheWindowInOpaqueBlackAndTakesNoTouches) {
    mainMenuLayer* menu = nullptr;
    start(mainMenuLayer::scene());
    menu = screen<mainMenuLayer>();
    GameManager::showITWrapper(1, menu);
    frames(framesOf(0.1) + 1);
    adTimeLayer* pause = pauseOn(menu);
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->isVisible());
    EXPECT_EQ(pause->getContentSize(), rl::Director::shared()->getWinSize());
    EXPECT_EQ(pause->getColor(), (rl::Color3B{0, 0, 0}));
    EXPECT_EQ(pause->getOpacity(), 255);
    EXPECT_EQ(pause->childrenCount(), 1u) << "the notice picture";
    EXPECT_FALSE(pause->isTouchEnabled());
    // A tap goes through to the menu beneath.
    tapNode(menu->musicToggle);
    EXPECT_EQ(menu->musicToggle->getSelectedIndex(), 1);
}

TEST_F(AdPauseTest, AReplacedScreenTakesThePauseWithItAndTheHostIsNotAsked) {
    rl::Layer* screenLayer = openPlainScreen();
    GameManager::showITWrapper(1, screenLayer);
    frames(framesOf(0.5));
    rl::Director::shared()->replaceScene(rl::Scene::create());
    frames(framesOf(2));
    EXPECT_EQ(bridge.adCount(4), 0);
}

TEST_F(AdPauseTest, TheLaunchInstallsTheGamesPause) {
    GameManager::adTimeLayerFactory = nullptr;
    rl::Layer* screenLayer = openPlainScreen();
    GameManager::showITWrapper(1, screenLayer);
    EXPECT_EQ(pauseOn(screenLayer), nullptr) << "no layer without the hook";
    // The application's launch sets the hook (a test's own first scene keeps the launch quick).
    AppDelegate::SceneFactory saved = AppDelegate::firstSceneFactory;
    AppDelegate::firstSceneFactory = [] { return rl::Scene::create(); };
    AppDelegate app;
    app.applicationDidFinishLaunching();
    AppDelegate::firstSceneFactory = saved;
    rl::Layer* again = openPlainScreen();
    GameManager::showITWrapper(1, again);
    EXPECT_NE(pauseOn(again), nullptr);
}

}  // namespace
