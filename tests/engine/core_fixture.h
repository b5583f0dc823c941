#pragma once
// The director on a clean slate for each test: no scene, no renderer (pure logic), a 480×320
// design size, and a helper that runs fixed 1/60 s frames.
#include <gtest/gtest.h>

#include "base/Ref.h"
#include "director/Director.h"
#include "director/View.h"
#include "scene/Layer.h"
#include "scene/Scene.h"

namespace rl::test {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::shared()->reset();
        Director::shared()->setRenderer(nullptr);
        View::shared()->setFrameSize(960, 640);
        View::shared()->setDesignResolutionSize(480, 320);
    }
    void TearDown() override {
        Director::shared()->setRenderer(nullptr);
        Director::shared()->reset();
    }
    // Runs n frames.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::shared()->mainLoop();
    }
    static unsigned long frame() { return Director::shared()->getTotalFrames(); }
    // A running scene with one layer in it, returned for the test to fill.
    static Layer* stage() {
        Scene* s = Scene::create();
        Layer* l = Layer::create();
        s->addChild(l);
        Director::shared()->runWithScene(s);
        return l;
    }
};

}  // namespace rl::test
