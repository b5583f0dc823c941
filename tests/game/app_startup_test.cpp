// Design resolution, the surface-created entry and the application's lifecycle handlers.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/Startup.h"
#include "audio/Audio.h"
#include "director/Director.h"
#include "director/View.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state_support.h"

// The expected width is the surface's width scaled to a height of 320, cut to a whole number and
// held between 480 and 720. For example, 800x480 gives 800 * 320 / 480 = 533.3, so 533; 1024x768
// gives 426.7 and is raised to 480; 3000x1000 gives 960 and is lowered to 720.
TEST(StartupTest, DesignSizeAndScaleFactorFollowTheSurface) {
    struct Case {
        int w, h;
        float designW;
        float scale;
    };
    // The rows fit a scale of 2 only when the surface is at least 960 wide and 640 high. 960x639
    // misses by its height and 900x700 by its width, so both stay at 1, while 960x700 meets both
    // limits.
    const Case cases[] = {
        {480, 320, 480, 1},  {800, 480, 533, 1},   {854, 480, 569, 1},   {1024, 768, 480, 2},
        {1280, 720, 568, 2}, {1920, 1080, 568, 2}, {2400, 1080, 711, 2}, {3000, 1000, 720, 2},
        {640, 640, 480, 1},  {1280, 640, 640, 2},  {1279, 640, 639, 2},  {960, 639, 480, 1},
        {900, 700, 480, 1},  {960, 700, 480, 2},
    };
    for (const Case& c : cases) {
        rl::View view;
        // The scale is kept in the shared director, so without this a 2 from the previous row
        // would carry over into the next.
        rl::Director::shared()->setContentScaleFactor(1.0f);
        EXPECT_EQ(ViewAutoScale(&view, c.w, c.h), 0);
        EXPECT_EQ(view.getDesignResolutionSize(), rl::Size(c.designW, 320)) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rl::Director::shared()->getContentScaleFactor(), c.scale) << c.w << "x" << c.h;
    }
    rl::Director::shared()->setContentScaleFactor(1.0f);
}

// A null view must be refused with -1 and leave the scale as it was. Degenerate sizes still return
// 0.
TEST(StartupTest, NullViewAndDegenerateSurfaces) {
    rl::Director::shared()->setContentScaleFactor(1.0f);
    EXPECT_EQ(ViewAutoScale(nullptr, 1280, 720), -1);
    EXPECT_FLOAT_EQ(rl::Director::shared()->getContentScaleFactor(), 1.0f);
    // Zero and negative sizes come out at a bound instead of an undefined width.
    const std::pair<int, int> sizes[] = {{0, 0}, {1280, 0}, {0, 720}, {-5, 720}};
    for (auto [w, h] : sizes) {
        rl::View view;
        EXPECT_EQ(ViewAutoScale(&view, w, h), 0);
        float dw = view.getDesignResolutionSize().width;
        // Either bound is accepted, since a zero height gives no meaningful ratio to predict one
        // from.
        EXPECT_TRUE(dw == 480 || dw == 720) << w << "x" << h << " -> " << dw;
    }
    rl::Director::shared()->setContentScaleFactor(1.0f);
}

namespace {
// Counts factory calls, which is how the test below tells a launch from a surface that merely came
// back.
int g_firstScenes = 0;
rl::Scene* countingFirstScene() {
    ++g_firstScenes;
    return rl::Scene::create();
}
}  // namespace

TEST(StartupTest, ARecreatedSurfaceCreatesNothingTwice) {
    statetest::LogRecorder log;
    AppDelegate::firstSceneFactory = countingFirstScene;
    // The first surface of the process launches the game (a repeated run finds it launched).
    const bool firstOfProcess = rlAppDelegate() == nullptr;
    g_firstScenes = 0;

    rlSurfaceCreated(1280, 720);
    rl::Director* director = rl::Director::shared();
    AppDelegate* app = rlAppDelegate();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->launched());
    EXPECT_EQ(director->getView(), rl::View::shared());
    EXPECT_EQ(rl::View::shared()->getFrameSize(), rl::Size(1280, 720));
    EXPECT_EQ(rl::View::shared()->getDesignResolutionSize(), rl::Size(568, 320));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    // On a repeated run in the same process the delegate already exists, so the factory must not
    // be called at all.
    EXPECT_EQ(g_firstScenes, firstOfProcess ? 1 : 0);
    rl::Scene* first = director->getRunningScene();
    if (firstOfProcess) {
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(rl::Application::shared(), app) << "the host reaches the lifecycle handlers through it";
    }
    director->mainLoop();

    rlSurfaceCreated(1280, 720);
    // A different size on purpose: 800x480 would give a design width of 533, so the 568 checked
    // below shows that the first layout was kept.
    rlSurfaceCreated(800, 480);
    EXPECT_EQ(rlAppDelegate(), app);
    EXPECT_EQ(g_firstScenes, firstOfProcess ? 1 : 0);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(rl::View::shared()->getDesignResolutionSize(), rl::Size(568, 320));
    AppDelegate::firstSceneFactory = nullptr;
    director->reset();
}

// The handlers are called directly on a local delegate that was never launched. Going to the
// background must pause the director without touching the flag; only the return raises it, and the
// music chosen before is still the current one.
TEST(StartupTest, BackgroundPausesAndForegroundRaisesTheFlag) {
    statetest::SharedProfile profile;
    statetest::LogRecorder log;
    AppDelegate app;
    rl::Director* director = rl::Director::shared();
    GameManager* gm = GameManager::sharedGameManager();
    gm->resumedFromBackground = false;
    rl::Audio::instance().playBackgroundMusic("menubgaudio.mp3", true);

    app.applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(gm->resumedFromBackground);

    app.applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(gm->resumedFromBackground);
    EXPECT_EQ(rl::Audio::instance().currentMusic(), "menubgaudio.mp3");
    rl::Audio::instance().stopBackgroundMusic();
}

// A missing factory does not fail the launch: it returns true, logs the lack and still connects
// the shared view to the director.
TEST(StartupTest, LaunchWithoutAFirstSceneSaysSo) {
    statetest::LogRecorder log;
    AppDelegate::firstSceneFactory = nullptr;
    AppDelegate app;
    EXPECT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(log.has("launch: no first scene"));
    EXPECT_EQ(rl::Director::shared()->getView(), rl::View::shared());
    rl::Director::shared()->reset();
}
