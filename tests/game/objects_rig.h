#pragma once
// Test rig for the track objects: a Box2D world at the race's gravity with its ground anchor body, a
// plain layer standing in for the race layer, a hill line (from points or a level file), the built
// pictures through the null renderer (shapes follow picture sizes), a scratch profile for the
// active bike, and a random source the test may script.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "base/Files.h"
#include "base/Ref.h"
#include "bike/Box2DSprite.h"
#include "director/Director.h"
#include "director/View.h"
#include "render/NullRenderer.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "scene/Layer.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"
#include "terrain/HillTerrain.h"
#include "terrain/TrackObjects.h"

// The race layer's share of the objects: a terrain and the objects on it, wired as the race wires them.
class ObjectsRace : public HillTerrain, public TrackObjects {
public:
    ObjectsRace() : world(b2Vec2(0, -GameManager::getGravity())) {
        layer.reset(rl::Layer::create());
        layer->onEnter();  // running, so its children's actions tick
        initHillTerrain();
        b2BodyDef bd;
        groundBody = world.CreateBody(&bd);
    }
    ~ObjectsRace() override {
        layer->onExit();
        layer.reset();
        releaseHillTerrain();
        rl::AutoreleasePool::drain();
    }

    // Replaces the hill line by the given points (world pixels) and puts the track end at endX.
    void setLine(const std::vector<rl::Vec2>& pts, float endX = -1) {
        hillVertexCount = static_cast<int>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) hillVertices[i] = pts[i];
        hillLineChanged();
        hillOffsetX = endX >= 0 ? endX : (pts.empty() ? 0 : pts.back().x);
    }

    // Every child of the layer with the tag, in order of arrival.
    std::vector<rl::Node*> children(int tag) const {
        std::vector<rl::Node*> out;
        for (rl::Node* n : layer->getChildren())
            if (n->getTag() == tag) out.push_back(n);
        return out;
    }
    int count(int tag) const { return static_cast<int>(children(tag).size()); }
    template <class J>
    std::vector<b2Joint*> joints() {
        std::vector<b2Joint*> out;
        for (b2Joint* j = world.GetJointList(); j; j = j->GetNext())
            if (dynamic_cast<J*>(j)) out.push_back(j);
        return out;
    }
    // Advances the actions of the layer's children by the given seconds in 60 Hz frames.
    static void runActions(float seconds) {
        rl::ActionManager* am = rl::Director::shared()->getActionManager();
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) am->update(1.0f / 60);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60, 3, 2);
    }

    // Each random draw: the scripted answers in turn (the last one repeats), else rand().
    std::vector<int> randoms;
    std::size_t randomsUsed = 0;

    b2World world;
    b2Body* groundBody = nullptr;
    rl::RefPtr<rl::Layer> layer;
    float viewLeftX = 0;

protected:
    // HillTerrain
    b2World* terrainWorld() const override { return const_cast<b2World*>(&world); }
    rl::Node* terrainLayer() override { return layer.get(); }
    float terrainViewLeftX() const override { return viewLeftX; }
    void decorateModuleEdge(rl::Vec2 a, rl::Vec2 b) override { decorateModuleEdgeObjects(a, b); }
    // TrackObjects
    b2World* objectsWorld() const override { return const_cast<b2World*>(&world); }
    b2Body* objectsGroundBody() const override { return groundBody; }
    rl::Node* objectsLayer() override { return layer.get(); }
    HillTerrain& objectsTerrain() override { return *this; }
    int objectsRand() override {
        if (randoms.empty()) return TrackObjects::objectsRand();
        const int r = randoms[std::min(randomsUsed, randoms.size() - 1)];
        ++randomsUsed;
        return r;
    }
};

// A 480 × 320 window, the built pictures, a scratch profile riding `bike`, level `level` in `difficulty`.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rl::Director::shared()->reset();
        rl::View::shared()->setFrameSize(480, 320);
        rl::View::shared()->setDesignResolutionSize(480, 320);
        oldRoot = rl::FileUtils::assetRoot();
        rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
        rl::TextureCache::instance().setRenderer(&renderer());
        if (!rl::FileUtils::exists(RL_BUILD_DIR "/assets/board3.png"))
            GTEST_SKIP() << "the built pictures are missing: build the assets first";
        GameManager* gm = GameManager::sharedGameManager();
        oldLevel = gm->currentLevel;
        oldDifficulty = gm->difficulty;
        setLevel(1);
        GameState::sharedGameState()->activeBike = 0;
        race = std::make_unique<ObjectsRace>();
    }
    void TearDown() override {
        race.reset();
        GameManager* gm = GameManager::sharedGameManager();
        gm->currentLevel = oldLevel;
        gm->difficulty = oldDifficulty;
        rl::Director::shared()->reset();
        rl::AutoreleasePool::drain();
        rl::TextureCache::instance().setRenderer(nullptr);
        rl::FileUtils::setAssetRoot(oldRoot);
    }
    static void setLevel(int level, int difficulty = 0) {
        GameManager::sharedGameManager()->currentLevel = level;
        GameManager::sharedGameManager()->difficulty = difficulty;
    }
    static rl::NullRenderer& renderer() {
        static rl::NullRenderer r;  // outlives every texture the cache hands out
        return r;
    }
    static rl::Size pictureSize(const std::string& name) {
        rl::Texture* t = rl::TextureCache::instance().addImage(name);
        return t ? t->contentSize() : rl::Size{};
    }

    statetest::SharedProfile profile;
    std::unique_ptr<ObjectsRace> race;
    std::string oldRoot;
    int oldLevel = 0, oldDifficulty = 0;
};
