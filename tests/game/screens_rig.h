#pragma once
// Test rig for the result screen, the pause menu and the steering chooser: the real director
// headless (null renderer, built pictures), a scratch profile, a host bridge whose answers the test
// sets, and helpers to feed taps and the back key through the input queue frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTracer.h"
#include "app/HostBridge.h"
#include "app/Startup.h"
#include "base/Files.h"
#include "director/Director.h"
#include "director/Input.h"
#include "director/View.h"
#include "levels/LevelFiles.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

namespace screenstest {
// The picture a sprite shows ("" for none).
inline std::string pictureOf(const rl::Node* node) {
    auto* s = dynamic_cast<const rl::Sprite*>(node);
    return s && s->getTexture() ? s->getTexture()->name() : std::string();
}
}  // namespace screenstest
using screenstest::pictureOf;

class ScreensTest : public ::testing::Test {
protected:
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kFadeFrames = 30;  // the 0.5 s fade between screens

    void SetUp() override {
        oldRoot = rl::FileUtils::assetRoot();
        if (!rl::FileUtils::exists(RL_BUILD_DIR "/assets/background_pass.png"))
            GTEST_SKIP() << "the built pictures are missing: build the assets first";
        rl::Director* director = rl::Director::shared();
        director->reset();
        rl::TextureCache::instance().removeAll();
        rl::InputQueue::instance().clear();
        useSurface(800, 480);
        director->setAnimationInterval(1.0 / 60);
        director->setRenderer(&renderer());
        rl::TextureCache::instance().setRenderer(&renderer());
        rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
        setLevelDirectory(RL_SOURCE_DIR "/game/levels");
        HostBridge::install(&bridge);

        GameManager* gm = GameManager::sharedGameManager();
        gm->paused = false;
        gm->currentLevel = 1;
        gm->raceOutcome = gm->lastScore = gm->raceCoins = gm->failReason = 0;
        gm->steerMode = false;
        gm->askSteerMode = false;
        gm->resumedFromBackground = false;
        std::srand(7);
    }

    void TearDown() override {
        rl::Director* director = rl::Director::shared();
        director->reset();
        rl::AutoreleasePool::drain();
        rl::InputQueue::instance().clear();
        rl::TextureCache::instance().removeAll();
        director->setRenderer(nullptr);
        rl::TextureCache::instance().setRenderer(nullptr);
        HostBridge::install(nullptr);
        setLevelDirectory("");
        rl::FileUtils::setAssetRoot(oldRoot);
        GameManager::sharedGameManager()->paused = false;
    }

    static rl::NullRenderer& renderer() {
        static rl::NullRenderer r;  // outlives every texture the cache hands out
        return r;
    }

    // The design size follows the surface as at start-up (800×480 gives 533×320).
    static void useSurface(int w, int h) {
        rl::View* view = rl::View::shared();
        view->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        rl::Director::shared()->setContentScaleFactor(1);
        ViewAutoScale(view, w, h);
        rl::Director::shared()->setView(view);
    }
    static rl::Size win() { return rl::Director::shared()->getWinSize(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
    }
    static void seconds(float s) { frames(static_cast<int>(s * kFramesPerSecond + 0.5f)); }

    // Runs `scene` as the first scene and hands out its screen layer of type T.
    template <class T>
    static T* show(rl::Scene* scene) {
        rl::Director::shared()->runWithScene(scene);
        frames(1);
        return screen<T>();
    }
    // The screen layer of type T in the running scene, or null.
    template <class T>
    static T* screen() {
        rl::Scene* s = rl::Director::shared()->getRunningScene();
        if (!s) return nullptr;
        for (rl::Node* child : s->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // The class name of the running screen, as the host's trace names it; while a fade plays, the
    // screen it fades to.
    static std::string screenName() {
        return host::SceneTracer::layerName(rl::Director::shared()->getRunningScene());
    }
    // Lets a scene change finish.
    static void settle() { frames(kFadeFrames + 2); }

    static void tap(rl::Vec2 p, int finger = 1) {
        rl::InputQueue::instance().touchDown(finger, p);
        frames(1);
        rl::InputQueue::instance().touchUp(finger, p);
        frames(1);
    }
    // A tap on the centre of a node (in world space).
    static void tapOn(const rl::Node* node) {
        const rl::Size s = node->getContentSize();
        tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    }
    static void backKey() {
        rl::InputQueue::instance().backKey();
        frames(1);
    }

    // Every node below `root` (depth first) of type T.
    template <class T>
    static std::vector<T*> findAll(rl::Node* root) {
        std::vector<T*> out;
        if (!root) return out;
        for (rl::Node* child : root->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
            for (T* t : findAll<T>(child)) out.push_back(t);
        }
        return out;
    }

    statetest::SharedProfile profile;
    statetest::FakeBridge bridge;
    std::string oldRoot;
};
