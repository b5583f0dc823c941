#pragma once
// Test rig for the chapter selection, level boards and garage: the real screens on the real
// director, headless (the null renderer reads the built pictures' sizes), a scratch profile, a host
// bridge with answers the test sets, and input through rl::InputQueue as devices give it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "SceneTracer.h"
#include "app/HostBridge.h"
#include "app/Startup.h"
#include "base/Files.h"
#include "base/Language.h"
#include "base/Trace.h"
#include "director/Director.h"
#include "director/Input.h"
#include "director/TransitionFade.h"
#include "director/View.h"
#include "levels/LevelFiles.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

class MenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rl::FileUtils::exists(RL_BUILD_DIR "/assets/chapter_board1.png") ||
            !rl::FileUtils::exists(RL_BUILD_DIR "/assets/rockextrabold.ttf"))
            GTEST_SKIP() << "the built pictures or the font are missing: build the assets first";
        oldRoot = rl::FileUtils::assetRoot();
        rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
        rl::Director::shared()->reset();
        rl::Director::shared()->setRenderer(&renderer);
        rl::TextureCache::instance().setRenderer(&renderer);
        surface(1280, 720);
        HostBridge::install(&bridge);
        profile = std::make_unique<statetest::SharedProfile>();
        GameManager* gm = GameManager::sharedGameManager();
        gm->askSteerMode = gm->steerMode = gm->paused = false;
        gm->currentLevel = 0;
        std::srand(1);
    }
    void TearDown() override {
        rl::Director::shared()->reset();
        rl::Director::shared()->setRenderer(nullptr);
        rl::TextureCache::instance().removeAll();
        rl::TextureCache::instance().setRenderer(nullptr);
        rl::Director::shared()->setContentScaleFactor(1);
        HostBridge::install(nullptr);
        profile.reset();
        setLevelDirectory("");
        rl::setCurrentLanguage(rl::Language::English);
        if (!oldRoot.empty()) rl::FileUtils::setAssetRoot(oldRoot);
    }

    // The design size and content scale a surface of this size gets at start-up.
    static void surface(int w, int h) {
        rl::Director::shared()->setContentScaleFactor(1);
        rl::View::shared()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        ViewAutoScale(rl::View::shared(), w, h);
        rl::Director::shared()->setView(rl::View::shared());
    }
    static rl::Size win() { return rl::Director::shared()->getWinSize(); }
    static GameState* state() { return GameState::sharedGameState(); }

    // Runs a screen's scene and hands out its layer.
    template <class T>
    static T* show(rl::Scene* scene) {
        rl::Director::shared()->runWithScene(scene);
        frames(1);
        return dynamic_cast<T*>(screenLayer(rl::Director::shared()->getRunningScene()));
    }
    static rl::Node* screenLayer(rl::Node* scene) {
        if (!scene || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front();
    }
    // The class of the screen on show (the screen being faded to while a fade plays), named as
    // the trace lines name it.
    static std::string screenName() {
        rl::Scene* running = rl::Director::shared()->getRunningScene();
        if (auto* fade = dynamic_cast<rl::TransitionFade*>(running)) running = fade->getInScene();
        return running ? host::SceneTracer::layerName(running) : std::string();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
    }
    static void seconds(float s) { frames(static_cast<int>(std::lround(s * 60))); }

    static rl::InputQueue& input() { return rl::InputQueue::instance(); }
    static void tap(rl::Vec2 p, int finger = 1) {
        input().touchDown(finger, p);
        frames(1);
        input().touchUp(finger, p);
        frames(1);
    }
    // The window point at the centre of a node's picture.
    static rl::Vec2 centreOf(const rl::Node* n) {
        const rl::Size s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    static void tapNode(const rl::Node* n) { tap(centreOf(n)); }
    // A finger from `from` to `to` in `steps` moves, one frame each, lifted at `to`.
    static void drag(rl::Vec2 from, rl::Vec2 to, int steps = 4, int finger = 1) {
        input().touchDown(finger, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            input().touchMove(finger, from + (to - from) * t);
            frames(1);
        }
        input().touchUp(finger, to);
        frames(1);
    }

    // The first node of type T with the tag under root (depth first), or null.
    template <class T>
    static T* findTagged(rl::Node* root, int tag) {
        for (rl::Node* child : root->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child); t && child->getTag() == tag) return t;
            if (T* t = findTagged<T>(child, tag)) return t;
        }
        return nullptr;
    }
    template <class T>
    static int countOf(rl::Node* root) {
        int n = 0;
        for (rl::Node* child : root->getChildren())
            n += (dynamic_cast<T*>(child) ? 1 : 0) + countOf<T>(child);
        return n;
    }

    rl::NullRenderer renderer;
    statetest::FakeBridge bridge;
    statetest::LogRecorder logs;
    std::unique_ptr<statetest::SharedProfile> profile;
    std::string oldRoot;
};
