// The particle system: how many particles a burst emits, how they are drawn and the end of it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RecordingRenderer.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "scene/ParticleSystem.h"

using namespace rl;

namespace {

// A fixed step, so times can be counted in frames: 0.2 s is 12 of them.
constexpr float kFrame = 1.0f / 60;

// The bike wreck's fire burst: 50 particles, 0.2 s, a life of 0.592 ± 0.329 s.
ParticleSystem* burst(int total) {
    ParticleSystem* ps = ParticleSystem::create(total);
    ps->setDuration(0.2f);
    ps->setGravity({1.15f, 1.58f});
    ps->setSpeed(25);
    ps->setSpeedVar(60);
    ps->setAngle(90);
    ps->setAngleVar(360);
    ps->setPosVar({25, 25});
    ps->setLife(0.592f);
    ps->setLifeVar(0.329f);
    ps->setStartSize(15);
    ps->setStartSizeVar(32);
    ps->setEndSize(0);
    // At 50 particles this is about 84.5 a second, so a burst of 0.2 s emits about 17 and stays
    // far below the total it has room for.
    ps->setEmissionRate(total / 0.592f);
    ps->setStartColor({1.0f, 0.46f, 0.0f, 1.0f});
    ps->setStartColorVar({0.02f, 0.02f, 0.02f, 0.2f});
    ps->setEndColor({1.0f, 0.46f, 0.2f, 1.0f});
    ps->setEndColorVar({0.0f, 0.1f, 0.3f, 0.2f});
    ps->setBlendAdditive(true);
    return ps;
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The same seed before each test makes values taken from rand() repeat from run to run.
        std::srand(7);
        stage = Node::create();
        stage->retain();
        stage->onEnter();
    }
    void TearDown() override {
        stage->onExit();
        stage->cleanup();
        stage->release();
        AutoreleasePool::drain();
    }
    // Drives the scheduler alone, so particles move and age but nothing is drawn until a test
    // visits the stage.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::shared()->getScheduler()->update(kFrame);
    }
    Node* stage = nullptr;
};

}  // namespace

TEST_F(ParticleTest, BurstEmitsForItsDurationOnly) {
    ParticleSystem* ps = burst(50);
    stage->addChild(ps);
    frames(15);  // a little past 0.2 s
    EXPECT_FALSE(ps->isActive());
    // 84.5 a second over 0.2 s is 16.9; the range leaves one either way for how the emission falls
    // on frames.
    EXPECT_GE(ps->getEmittedCount(), 16);
    EXPECT_LE(ps->getEmittedCount(), 18);
    long emitted = ps->getEmittedCount();
    frames(10);
    EXPECT_EQ(ps->getEmittedCount(), emitted);
}

TEST_F(ParticleTest, EmissionStopsWhenFull) {
    ParticleSystem* ps = burst(5);
    ps->setDuration(ParticleSystem::kDurationInfinity);
    ps->setLifeVar(0);
    // 1000 a second is more than 16 a frame, so the five places fill at once. With no variance in
    // life, none is freed within three frames.
    ps->setEmissionRate(1000);
    stage->addChild(ps);
    frames(3);
    EXPECT_EQ(ps->getParticleCount(), 5);
    EXPECT_TRUE(ps->isFull());
    // Being full pauses emission but does not end it: with an endless duration the system stays
    // active.
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleTest, EveryLiveParticleIsOnePremultipliedQuad) {
    test::RecordingRenderer renderer;
    TextureCache::instance().setRenderer(&renderer);
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    Texture* fire = TextureCache::instance().addPixels("scene-test/fire", 8, 8, px.data(), 1);
    ParticleSystem* ps = burst(50);
    ps->setTexture(fire);
    stage->addChild(ps);
    // After 0.1 s the shortest possible life, 0.592 - 0.329 = 0.263 s, has not yet passed, so the
    // particles emitted so far are all alive.
    frames(6);
    ASSERT_GT(ps->getParticleCount(), 0);
    stage->visit(renderer, Affine::identity(), 255);
    ASSERT_EQ(static_cast<int>(renderer.quads.size()), ps->getParticleCount());
    for (const auto& q : renderer.quads) {
        EXPECT_EQ(q.texture, fire);
        EXPECT_EQ(q.blend, BlendMode::Additive);
        const Color4B& c = q.v[0].color;
        // In a premultiplied colour no channel can exceed alpha, which is what tells it from a
        // plain one.
        EXPECT_LE(c.r, c.a);
        EXPECT_LE(c.g, c.a);
        EXPECT_LE(c.b, c.a);
    }
    // The system goes before the texture it draws with, and the cache gives up the local renderer
    // last.
    ps->removeFromParent();
    TextureCache::instance().removeTexture(fire);
    TextureCache::instance().setRenderer(nullptr);
}

TEST_F(ParticleTest, AutoRemoveTakesTheFinishedSystemOffItsParent) {
    ParticleSystem* kept = burst(50);
    ParticleSystem* removed = burst(50);
    removed->setAutoRemoveOnFinish(true);
    stage->addChild(kept);
    stage->addChild(removed);
    // Half a second in, emission has long ended, but a particle born near 0.2 s with an average
    // life lasts until about 0.79 s.
    frames(30);
    EXPECT_EQ(stage->childrenCount(), 2u);  // particles still alive
    frames(40);                             // the longest life is 0.921 s after the last emission at 0.2 s
    AutoreleasePool::drain();
    // 70 frames are 1.17 s, past the latest possible death at 1.121 s. From here on the removed
    // system's pointer must not be used.
    ASSERT_EQ(stage->childrenCount(), 1u);
    EXPECT_EQ(stage->getChildren()[0], kept);
    EXPECT_EQ(kept->getParticleCount(), 0);

    // A finished burst starts again on reset (the wreck restarts its explosion this way).
    kept->resetSystem();
    // Three frames are 0.05 s, enough for about four new particles at 84.5 a second.
    frames(3);
    EXPECT_TRUE(kept->isActive());
    EXPECT_GT(kept->getParticleCount(), 0);
}
