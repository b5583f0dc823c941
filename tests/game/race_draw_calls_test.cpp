// What a race frame costs the GPU: every level's race, ridden on the throttle, draws each frame in a
// handful of calls (its pictures share one atlas page; the ground's fills and bands and what the
// camera cannot see are the rest). Headless, the null renderer batches exactly as the GL one.
#include <algorithm>
#include <cstdio>

#include "race_rig.h"
#include "render/BatchRenderer.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"

namespace {

constexpr int kMaxDrawCalls = 15;

class RaceDrawCalls : public RaceTest {
protected:
    // The most draw calls of any frame in `frames` frames on the throttle.
    int worstFrame(int level, int frames) {
        rl::NullRenderer renderer;
        RaceSetup s = setupFor(level);
        s.renderer = &renderer;
        start(s);
        fixture->holdThrottle();
        int worst = 0;
        for (int i = 0; i < frames && RaceFixture::runningRace() == race(); ++i) {
            fixture->frames(1);
            worst = std::max(worst, renderer.lastFrameStats().drawCalls);
        }
        fixture.reset();
        return worst;
    }
};

TEST_F(RaceDrawCalls, EveryLevelDrawsARaceFrameInAFewCalls) {
    int worst = 0, worstLevel = 0;
    for (int level = 1; level <= GameManager::kLevelCount; ++level) {
        const int calls = worstFrame(level, 3600);
        if (calls > worst) worst = calls, worstLevel = level;
        std::printf("draw calls: level %d max %d\n", level, calls);
        EXPECT_LE(calls, kMaxDrawCalls) << "level " << level;
    }
    std::printf("draw calls: worst level %d with %d\n", worstLevel, worst);
}

}  // namespace
