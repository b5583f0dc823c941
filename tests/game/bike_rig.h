#pragma once
// Test rig for the bike: a bare Box2D world at the race's gravity, the built pictures through the
// null renderer (the physics takes its sizes from them), a scratch profile choosing bike, wheels
// and gear, and a MotorCycle built by the real initWithWorld.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Ref.h"
#include "bike/MotorCycle.h"
#include "director/Director.h"
#include "director/View.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

class BikeRig : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    void SetUp() override {
        rl::Director::shared()->reset();
        rl::View::shared()->setFrameSize(480, 320);
        rl::View::shared()->setDesignResolutionSize(480, 320);
        oldRoot = rl::FileUtils::assetRoot();
        rl::FileUtils::setAssetRoot(RL_BUILD_DIR "/assets");
        rl::TextureCache::instance().setRenderer(&renderer());
        if (!rl::FileUtils::exists(RL_BUILD_DIR "/assets/moto.png"))
            GTEST_SKIP() << "the built pictures are missing: build the assets first";
    }
    void TearDown() override {
        moto.reset();
        rl::Director::shared()->reset();
        rl::AutoreleasePool::drain();
        rl::TextureCache::instance().setRenderer(nullptr);
        rl::FileUtils::setAssetRoot(oldRoot);
    }

    static rl::NullRenderer& renderer() {
        static rl::NullRenderer r;  // outlives every texture the cache hands out
        return r;
    }

    // Builds `bike` with its own wheels and the given gear at `start` (world pixels).
    MotorCycle* build(int bike, int gear = 0, rl::Vec2 start = {48, 160}) {
        GameState* gs = GameState::sharedGameState();
        gs->activeBike = bike;
        gs->wheelChoice = bike;
        gs->riderGearLevel = gear;
        moto = rl::RefPtr<MotorCycle>();
        auto* m = new MotorCycle();
        built = m->initWithWorld(&world, start);
        moto.reset(m);
        m->release();  // the handle keeps the one reference, as the race layer does
        return m;
    }

    // A flat two-sided ground edge at height y (metres), as the terrain gives.
    b2Body* addGround(float y, float fromX = -20, float toX = 2000) {
        b2BodyDef bd;
        b2Body* g = world.CreateBody(&bd);
        b2EdgeShape edge;
        edge.SetTwoSided({fromX, y}, {toX, y});
        g->CreateFixture(&edge, 0);
        return g;
    }

    // One race frame's physics: motor, step, sprites to their bodies (bike parts half-way), then
    // the bike's own update, whose result is returned.
    int frame(float motorSpeed = 0) {
        moto->setMotorSpeed(motorSpeed);
        world.Step(kStep, 3, 2);
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            Box2DSprite* s = Box2DSprite::fromBody(b);
            if (!s) continue;
            rl::Vec2 old = s->getPosition();
            b2Vec2 p = b->GetPosition();
            s->setPosition((old.x + p.x * 32) * 0.5f, (old.y + p.y * 32) * 0.5f);
            s->setRotation(b->GetAngle() * -57.29578f);
        }
        return moto->updateStateWithDeltaTime(kStep);
    }

    // Every body of bike and rider (chassis, two wheels, six parts).
    std::vector<b2Body*> bikeBodies() const {
        std::vector<b2Body*> out = {moto->body, moto->rearWheelBody, moto->frontWheelBody};
        for (Box2DSprite* s : riderParts()) out.push_back(s->body);
        return out;
    }
    std::vector<Box2DSprite*> riderParts() const {
        return {moto->riderHead.get(),    moto->riderBody.get(),  moto->riderArmUp.get(),
                moto->riderArmDown.get(), moto->riderLegUp.get(), moto->riderLegDown.get()};
    }
    // Lowest y (metres) of a body's fixtures as they stand now.
    static float lowestPoint(b2Body* b) {
        float low = 1e9f;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
            low = std::min(low, box.lowerBound.y);
        }
        return low;
    }

    statetest::SharedProfile profile;
    b2World world{b2Vec2(0, -GameManager::getGravity())};
    rl::RefPtr<MotorCycle> moto;
    bool built = false;
    std::string oldRoot;
};
