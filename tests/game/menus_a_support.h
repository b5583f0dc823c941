/*
 * Gives a test a reset director, a NullRenderer, a 568 by 320 design window and a Bridge, and
 * takes them out of the singletons again afterwards. A test puts a scene up with start, moves time
 * on with frames, and queues touches or the back key that the following frame handles. What
 * happened is then read through runningScreen, screen, the geometry helpers and the Bridge's
 * records. Much of the state lives in singletons and statics, so SetUp and TearDown must both
 * reset it, or one test would leak into the next.
 */
#pragma once
// Shared by the splash, main menu, About and ad pause tests: the real screens run headless, frame
// by frame, through the director and the input queue, with the built pictures and a host bridge
// whose answers the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/HostBridge.h"
#include "audio/Audio.h"
#include "base/Files.h"
#include "base/Language.h"
#include "base/RandomSeed.h"
#include "base/Trace.h"
#include "director/Director.h"
#include "director/Input.h"
#include "director/TransitionFade.h"
#include "director/View.h"
#include "menus/adTimeLayer.h"
#include "menus/splashLayer.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state_support.h"

namespace menustest {

constexpr const char* kSite = "www.ridgeline.test";

// Answers set per code (missing codes answer 1, as a host without the methods would); every
// question is recorded.
class Bridge : public HostBridge {
public:
    // Keyed by question code and looked up at each call, so a test can change an answer while a
    // screen is running.
    std::map<int, int> adAnswers, gsAnswers;
    // Codes are kept in the order asked, repeats included, so a test can count one code or compare
    // the whole sequence.
    std::vector<int> adCodes, gsCodes;
    std::vector<std::string> urls;
    int shares = 0;

    std::string packageName() override { return "com.ridgeline.test"; }
    std::string webSite() override { return kSite; }
    void openURL(const std::string& url) override { urls.push_back(url); }
    int geneAD(int code) override {
        adCodes.push_back(code);
        // find is used because operator[] would insert a 0 for an unknown code and so answer no
        // instead of the default 1.
        auto it = adAnswers.find(code);
        return it == adAnswers.end() ? 1 : it->second;
    }
    void shareME() override { ++shares; }
    int hasGS(int code) override {
        gsCodes.push_back(code);
        auto it = gsAnswers.find(code);
        return it == gsAnswers.end() ? 1 : it->second;
    }
    int count(const std::vector<int>& codes, int code) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (int c : codes) n += c == code;
        return n;
    }
    int adCount(int code) const { return count(adCodes, code); }
    int gsCount(int code) const { return count(gsCodes, code); }
};

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
        rl::setCurrentLanguage(rl::Language::English);
        rl::Director* d = rl::Director::shared();
        // Reset comes first, so nothing of an earlier scene is still running when the renderer,
        // window and bridge are exchanged.
        d->reset();
        d->setRenderer(&renderer);
        rl::TextureCache::instance().setRenderer(&renderer);
        // A frame of 1136 by 640 over a design size of 568 by 320 gives a factor of 2 on both
        // axes. Tests work in design points.
        setWindow(1136, 640, 568, 320);
        d->setView(rl::View::shared());
        d->setDisplayStats(false);
        // Drops touches and keys that an earlier test queued but never let a frame handle.
        rl::InputQueue::instance().clear();
        bridge.gsAnswers[102] = 0;  // the game handles the main menu's back key
        HostBridge::install(&bridge);
        adTimeLayer::installInGameManager();
        GameManager* gm = GameManager::sharedGameManager();
        gm->difficulty = 0;
        gm->menuMusicOn = false;
        rl::Audio::instance().setEffectsVolume(1);
        rl::Audio::instance().setMusicVolume(1);
        // A static count that outlives the screens, so each test has to start it from zero.
        splashLayer::tapCount = 0;
    }
    void TearDown() override {
        rl::Director* d = rl::Director::shared();
        // The scenes are let go while the renderer is still set. The renderer and the bridge are
        // members of this fixture and die after TearDown, so no singleton may keep a pointer to
        // them.
        d->reset();
        d->setDisplayStats(false);
        d->setRenderer(nullptr);
        // Textures are removed before the cache loses its renderer.
        rl::TextureCache::instance().removeAll();
        rl::TextureCache::instance().setRenderer(nullptr);
        rl::InputQueue::instance().clear();
        HostBridge::install(nullptr);
        // Undoes installInGameManager from SetUp.
        GameManager::adTimeLayerFactory = nullptr;
        // Takes back a fixed seed that a test may have set.
        rl::setFixedRandomSeed(std::nullopt);
        rl::setCurrentLanguage(rl::Language::English);
    }

    static void setWindow(float frameW, float frameH, float designW, float designH) {
        rl::View::shared()->setFrameSize(frameW, frameH);
        rl::View::shared()->setDesignResolutionSize(designW, designH);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
    }
    static void start(rl::Scene* scene) {
        // The one frame lets checks right after start see the scene running. It also counts
        // towards the screen's own clocks, which matters to tests that count frames exactly.
        rl::Director::shared()->runWithScene(scene);
        frames(1);
    }
    // The screen layer of the running scene (of the scene a fade brings in while it plays).
    template <class T>
    static T* screen() {
        rl::Scene* s = rl::Director::shared()->getRunningScene();
        // During a fade the running scene is the transition itself, so the search moves on to the
        // incoming scene. The result is null when there is no scene or no direct child of type T.
        if (auto* fade = dynamic_cast<rl::TransitionFade*>(s)) s = fade->getInScene();
        if (!s) return nullptr;
        for (rl::Node* child : s->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    static std::string runningScreen() {
        rl::Scene* s = rl::Director::shared()->getRunningScene();
        if (!s) return "none";
        // Tested before the children are looked at, so a fade is reported as such and not by the
        // screen it brings in.
        if (s->isTransition()) return "fade";
        return s->getChildren().empty() ? "empty" : rl::classNameOf(*s->getChildren().front());
    }
    static rl::Vec2 centreOf(const rl::Node* node) {
        rl::Size s = node->getContentSize();
        // The content size is in the node's own coordinates, so its middle is converted by the
        // node itself and not by its parent.
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A finger down and up on a point, a frame each.
    static void tap(rl::Vec2 p) {
        // Down and up go into separate frames, so the screen handles the press before the release.
        // A tap therefore costs two frames of screen time.
        rl::InputQueue::instance().touchDown(0, p);
        frames(1);
        rl::InputQueue::instance().touchUp(0, p);
        frames(1);
    }
    // The point is worked out once, before the finger goes down, and is not corrected if the node
    // moves during the tap.
    static void tapNode(const rl::Node* node) { tap(centreOf(node)); }
    static void back() {
        rl::InputQueue::instance().backKey();
        frames(1);
    }
    // Frames of a span of seconds at 60 a second.
    static int framesOf(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

    // The box of a node in world space.
    static rl::Rect worldBox(const rl::Node* node) {
        // boundingBox is in the parent's coordinates, so two opposite corners are converted
        // through the parent. A node without a parent is returned unconverted.
        rl::Rect local = node->boundingBox();
        const rl::Node* parent = node->getParent();
        if (!parent) return local;
        rl::Vec2 a = parent->convertToWorldSpace(local.origin);
        rl::Vec2 b = parent->convertToWorldSpace(
            {local.origin.x + local.size.width, local.origin.y + local.size.height});
        // min and abs keep the size non-negative even if a parent's negative scale swaps the
        // corners.
        return rl::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    static bool overlap(const rl::Rect& a, const rl::Rect& b) {
        // The comparisons are strict, so boxes that only share an edge do not overlap: 0 to 10 and
        // 10 to 20 give false.
        return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
               a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
    }
    static bool inside(const rl::Rect& r, rl::Size win) {
        // Allows for float rounding: an edge at -0.005 still counts as inside.
        const float slack = 0.01f;
        return r.origin.x >= -slack && r.origin.y >= -slack &&
               r.origin.x + r.size.width <= win.width + slack &&
               r.origin.y + r.size.height <= win.height + slack;
    }

    // Members are built before SetUp runs and destroyed in reverse order, so the profile is there
    // first and goes last.
    statetest::SharedProfile profile;
    statetest::LogRecorder log;
    rl::NullRenderer renderer;
    Bridge bridge;
};

}  // namespace menustest
