// Scene trace lines name the screen's layer class, once per scene change, never a transition.
#include <gtest/gtest.h>

#include "SceneTracer.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "director/Director.h"
#include "director/TransitionFade.h"
#include "director/View.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

// Stand-ins for the game's classes, in the global namespace like the game's own.
class probeMenuLayer : public rl::Layer {};
class probeGround : public rl::Layer {};
class particleLevelProbe : public rl::Layer {};
class probeHud : public rl::Layer {};
class probeThing : public rl::Node {};

namespace {

template <class T>
T* make() {
    return rl::makeAutoreleased<T>();
}

rl::Scene* sceneWith(std::initializer_list<rl::Node*> children) {
    rl::Scene* s = rl::Scene::create();
    for (rl::Node* c : children) s->addChild(c);
    return s;
}

class SceneTracerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rl::Director::shared()->setView(rl::View::shared());
        rl::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override {
        rl::setLogSink(nullptr);
        rl::setTraceEnabled(false);
        rl::AutoreleasePool::drain();
    }
    std::vector<std::string> lines;
};

TEST_F(SceneTracerTest, LayerNames) {
    EXPECT_EQ(host::SceneTracer::layerName(sceneWith({make<probeMenuLayer>()})), "probeMenuLayer");
    // A race scene: ground, race layer, HUD; the race layer names it.
    EXPECT_EQ(host::SceneTracer::layerName(
                  sceneWith({make<probeGround>(), make<particleLevelProbe>(), make<probeHud>()})),
              "particleLevelProbe");
    // Engine nodes first, then a class of the game's own.
    EXPECT_EQ(host::SceneTracer::layerName(sceneWith({rl::Layer::create(), make<probeThing>()})),
              "probeThing");
    EXPECT_EQ(host::SceneTracer::layerName(sceneWith({rl::Layer::create()})), "rl::Layer");
    EXPECT_EQ(host::SceneTracer::layerName(rl::Scene::create()), "rl::Scene");
    EXPECT_EQ(host::SceneTracer::layerName(nullptr), "none");
}

TEST_F(SceneTracerTest, OneLinePerChangeAndNoneForTransitions) {
    rl::setTraceEnabled(true);
    host::SceneTracer tracer;
    rl::Scene* menu = sceneWith({make<probeMenuLayer>()});
    rl::Scene* race = sceneWith({make<probeGround>(), make<particleLevelProbe>()});
    tracer.check(menu);
    tracer.check(menu);
    tracer.check(rl::TransitionFade::create(0.5f, race));
    tracer.check(race);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"trace: scene probeMenuLayer", "trace: scene particleLevelProbe"}));

    rl::setTraceEnabled(false);
    tracer.check(menu);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
