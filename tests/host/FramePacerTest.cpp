// Frame pacing on a visible window: vsync at 60 Hz paces alone; no vsync, a faster display or a
// swap that does not wait falls back to sleeping to a 60 Hz schedule, with no catch-up.
#include <gtest/gtest.h>

#include "FramePacer.h"

namespace {

constexpr double kInterval = 1.0 / 60;

TEST(FramePacer, TrustsAWaitingSixtyHertzSwapAndLimitsEverythingElse) {
    FramePacer vsync(kInterval);
    double t = 0;
    for (int i = 0; i < 100; ++i, t += kInterval) EXPECT_EQ(vsync.afterSwap(t, 59.94), 0) << i;
    EXPECT_TRUE(vsync.pacedBySwap());

    // A 144 Hz display or no vsync at all: each frame sleeps to the next 60th of a second.
    for (double hz : {144.0, 0.0}) {
        FramePacer limiter(kInterval);
        double now = 0;
        for (int i = 0; i < 10; ++i) {
            const double sleep = limiter.afterSwap(now, hz);
            if (i > 0) {
                EXPECT_NEAR(sleep, kInterval - 0.002, 1e-9) << hz;  // the frame itself took 2 ms
            }
            now += sleep + 0.002;
        }
        EXPECT_FALSE(limiter.pacedBySwap());
    }
}

TEST(FramePacer, ASwapThatDoesNotWaitFallsBackToTheLimiter) {
    FramePacer pacer(kInterval);
    double t = 0;
    for (int i = 0; i < 40; ++i) {
        const double sleep = pacer.afterSwap(t, 60);
        t += 0.001 + sleep;  // returns after a millisecond whatever vsync says
    }
    EXPECT_FALSE(pacer.pacedBySwap());
    EXPECT_GT(pacer.afterSwap(t, 60), kInterval * 0.5);
}

TEST(FramePacer, ALateFrameMovesTheScheduleOnWithoutCatchingUp) {
    FramePacer pacer(kInterval);
    EXPECT_NEAR(pacer.afterSwap(0, 0), kInterval, 1e-12);
    EXPECT_EQ(pacer.afterSwap(kInterval + 0.1, 0), 0) << "late: no sleep";
    EXPECT_NEAR(pacer.afterSwap(kInterval + 0.1, 0), kInterval, 1e-12)
        << "a whole interval after the late one";
}

}  // namespace
