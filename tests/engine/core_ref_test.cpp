// Reference counting: nothing is freed while something holds it, and a replaced scene goes with
// everything under it (children, running actions, timers) once the pool drains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Actions.h"
#include "base/Log.h"
#include "core_fixture.h"
#include "director/TransitionFade.h"
#include "scene/LayerColor.h"

using namespace rl;
using rl::test::CoreTest;

namespace {

class RefTest : public CoreTest {};

// Counts its own destruction.
struct Tracked : Node {
    int* deaths = nullptr;
    ~Tracked() override {
        if (deaths) ++*deaths;
    }
};

Tracked* tracked(int* deaths) {
    auto* t = makeAutoreleased<Tracked>();
    t->deaths = deaths;
    return t;
}

// A busy screen: nested children, a forever action, a timer, a delayed call, input handlers on.
Scene* busyScene(int* deaths) {
    Scene* s = Scene::create();
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 255});
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    layer->setAccelerometerEnabled(true);
    s->addChild(layer);
    Tracked* spinner = tracked(deaths);
    layer->addChild(spinner, 3);
    spinner->addChild(tracked(deaths));
    spinner->runAction(RepeatForever::create(RotateBy::create(10, 360)));
    spinner->schedule([](float) {}, "clock", 1.0f);
    layer->runAction(Sequence::create(DelayTime::create(100), CallFunc::create([] {})));
    return s;
}

}  // namespace

TEST_F(RefTest, PoolFreesWhatNobodyHolds) {
    const long base = Ref::liveObjects();
    int deaths = 0;
    Tracked* kept = tracked(&deaths);
    Tracked* dropped = tracked(&deaths);
    RefPtr<Tracked> holder(kept);
    EXPECT_EQ(kept->referenceCount(), 2u);
    EXPECT_EQ(Ref::liveObjects(), base + 2);
    EXPECT_EQ(AutoreleasePool::pending(), 2u);
    AutoreleasePool::drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::pending(), 0u);
    EXPECT_EQ(holder->referenceCount(), 1u);
    (void)dropped;
    holder.reset();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Ref::liveObjects(), base);
}

TEST_F(RefTest, HeldChildrenAndRunningActionsKeepNodesAlive) {
    int deaths = 0;
    Layer* l = stage();
    Tracked* child = tracked(&deaths);
    l->addChild(child);
    Tracked* mover = tracked(&deaths);
    mover->runAction(MoveBy::create(0.5f, {1, 1}));  // never added anywhere: the action holds it
    frames(10);
    EXPECT_EQ(deaths, 0);
    l->removeChild(child, true);
    EXPECT_EQ(deaths, 1);  // the parent held the last reference
    frames(20);
    EXPECT_EQ(deaths, 1);  // the action is paused (the node never ran) and keeps holding it
    mover->stopAllActions();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, ReplacingTheSceneFreesEverythingUnderIt) {
    const long base = Ref::liveObjects();
    int deaths = 0;
    Director::shared()->runWithScene(busyScene(&deaths));
    frames(5);
    EXPECT_GT(Ref::liveObjects(), base);
    Scene* next = Scene::create();
    Director::shared()->replaceScene(next);
    frames(1);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(Director::shared()->getRunningScene(), next);
    EXPECT_EQ(Ref::liveObjects(), base + 1);  // only the new scene is left

    // Through a fade the old scene lives until the new one has taken over.
    Director::shared()->replaceScene(TransitionFade::create(0.5f, busyScene(&deaths)));
    frames(29);
    EXPECT_EQ(deaths, 2);
    EXPECT_GT(Ref::liveObjects(), base + 10);  // both scenes, the transition and its curtain
    frames(1);
    EXPECT_EQ(Ref::liveObjects(), base + 9);  // the busy scene: four nodes and five actions
    Director::shared()->replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(deaths, 4);
    EXPECT_EQ(Ref::liveObjects(), base + 1);
}
