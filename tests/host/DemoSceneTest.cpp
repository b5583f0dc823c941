// The demo scene runs with or without its pictures, and takes the same input a player gives:
// a tap, a bound key through the device mapping, tilt, and the back key that ends it.
#include <gtest/gtest.h>

#include "DemoScene.h"
#include "DemoStrip.h"
#include "DeviceMapper.h"
#include "base/Files.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/Input.h"
#include "director/KeyTouchMap.h"
#include "director/View.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"

namespace {

// Runs the demo scene under the real director, with a renderer that needs no window, and steps it
// frame by frame. Director, view, texture cache and input queue are shared singletons, so the
// setup puts them in a known state and the teardown detaches them again. Tests put input in the
// queue, directly or through a DeviceMapper, run a frame to have it delivered, then read the
// scene's counters.
class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        rl::setLogSink([](const std::string&) {});  // the missing pictures are expected here
        rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
        rl::Director::shared()->reset();
        rl::Director::shared()->setRenderer(&renderer);
        rl::TextureCache::instance().setRenderer(&renderer);
        // The frame is exactly twice the design size both ways (1136/568 = 640/320 = 2), so both
        // axes scale alike.
        rl::View::shared()->setFrameSize(1136, 640);
        rl::View::shared()->setDesignResolutionSize(568, 320);
        rl::Director::shared()->setView(rl::View::shared());
        rl::InputQueue::instance().clear();
        rl::Director::shared()->runWithScene(host::DemoScene::scene());
        // The running scene is looked up only after one frame has passed.
        frames(1);
        demo =
            dynamic_cast<host::DemoScene*>(rl::Director::shared()->getRunningScene()->getChildren().front());
        // A failure here makes gtest skip the test body, so tests may use demo unchecked; TearDown
        // still runs.
        ASSERT_NE(demo, nullptr);
    }
    // The renderer is a member and dies with the fixture, so the singletons must drop their
    // pointers to it here.
    void TearDown() override {
        rl::Director::shared()->reset();
        rl::Director::shared()->setRenderer(nullptr);
        rl::TextureCache::instance().removeAll();
        rl::TextureCache::instance().setRenderer(nullptr);
        rl::setLogSink(nullptr);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
    }
    rl::NullRenderer renderer;
    host::DemoScene* demo = nullptr;
};

// Counts are compared with a starting value because the scene also bursts by itself.
TEST_F(DemoSceneTest, TapsAndBoundKeysBurst) {
    int before = demo->burstCount();
    rl::InputQueue::instance().touchDown(0, {300, 250});
    rl::InputQueue::instance().touchUp(0, {300, 250});
    frames(1);
    EXPECT_EQ(demo->burstCount(), before + 1);

    host::DeviceMapper mapper(rl::InputQueue::instance());
    rl::Vec2 up;
    // Only the existence of the binding matters; the point found is not used.
    ASSERT_TRUE(rl::KeyTouchMap::instance().lookup("Up", up));
    mapper.key("Up", true);
    mapper.key("Up", false);
    frames(1);
    EXPECT_EQ(demo->burstCount(), before + 2);
}

TEST_F(DemoSceneTest, TiltTurnsTheBikeAndBackEnds) {
    host::DeviceMapper mapper(rl::InputQueue::instance());
    mapper.key("Right", true);
    // The mapper takes its tilt sample before the director's frame, which then delivers it.
    mapper.frame();
    frames(1);
    EXPECT_FLOAT_EQ(demo->bikeTilt(), mapper.lastSample());
    // Without this, a tilt stuck at 0 would pass the comparison above if the sample were 0 too.
    EXPECT_GT(demo->bikeTilt(), 0);
    EXPECT_FALSE(rl::Director::shared()->isEnded());
    mapper.key("Escape", true);
    frames(1);
    EXPECT_TRUE(rl::Director::shared()->isEnded());
}

TEST_F(DemoSceneTest, BurstsComeOnTheirOwnAndBindingsGoWithTheScene) {
    int before = demo->burstCount();
    frames(120);
    EXPECT_GE(demo->burstCount(), before + 2);
    // The frame after the replacement lets the swap happen before the binding is looked up.
    rl::Director::shared()->replaceScene(rl::Scene::create());
    frames(1);
    rl::Vec2 p;
    EXPECT_FALSE(rl::KeyTouchMap::instance().lookup("Up", p));
}

TEST(DemoStrip, RepeatsItsPictureAcrossTheBand) {
    // Texture coordinates follow points, so a band wider than its picture tiles it (repeat wrapping).
    host::DemoStrip* strip = host::DemoStrip::create("no-such-picture.png", 568, 50, 60);
    ASSERT_NE(strip, nullptr);
    const auto& v = strip->vertices();
    ASSERT_EQ(v.size() % 3, 0u);
    float maxU = 0;
    for (const auto& x : v) maxU = std::max(maxU, x.uv.x);
    // A coordinate above 1 reaches past the picture's first copy.
    EXPECT_GT(maxU, 1.0f);
    for (const auto& x : v) EXPECT_GE(x.pos.y, 0.0f);
    rl::AutoreleasePool::drain();
}

}  // namespace
