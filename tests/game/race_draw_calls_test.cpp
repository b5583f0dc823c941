// What a race frame costs the GPU: every level's race, ridden on the throttle, draws each frame in a
// handful of calls (its pictures share one atlas page; the ground's fills and bands and what the
// camera cannot see are the rest). The ghost of a best run adds at most a couple: its parts are the
// bike's pictures from the same page. Headless, the null renderer batches exactly as the GL one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "race_rig.h"
#include "render/BatchRenderer.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "replay/RaceGhost.h"
#include "replay/ReplayFiles.h"
#include "replay/ReplaySession.h"

namespace {

constexpr int kMaxDrawCalls = 15;
constexpr int kMaxGhostCalls = 2;

class RaceDrawCalls : public RaceTest {
protected:
    void TearDown() override {
        ReplaySession::instance().uninstall();
        RaceTest::TearDown();
    }
    // The draw calls of each frame of up to `frames` frames on the throttle, and how many frames
    // showed a ghost.
    std::vector<int> ride(const RaceSetup& setup, int frames, int* ghostFrames = nullptr) {
        rl::NullRenderer renderer;
        RaceSetup s = setup;
        s.renderer = &renderer;
        std::srand(static_cast<unsigned>(s.level));  // the same coins and trees on both rides
        start(s);
        fixture->holdThrottle();
        std::vector<int> calls;
        RaceGhost* ghost = nullptr;
        for (rl::Node* child : race()->getChildren())
            if (auto* g = dynamic_cast<RaceGhost*>(child)) ghost = g;
        for (int i = 0; i < frames && RaceFixture::runningRace() == race(); ++i) {
            fixture->frames(1);
            calls.push_back(renderer.lastFrameStats().drawCalls);
            if (ghostFrames && ghost && ghost->isShowing()) ++*ghostFrames;
        }
        fixture.reset();
        return calls;
    }
};

int most(const std::vector<int>& calls) {
    return calls.empty() ? 0 : *std::max_element(calls.begin(), calls.end());
}

TEST_F(RaceDrawCalls, EveryLevelDrawsARaceFrameInAFewCallsWithTheGhostToo) {
    ReplaySession& session = ReplaySession::instance();
    session.install();
    session.setKeepBestRuns(false);
    statetest::ScratchDir dir;
    int worst = 0, worstLevel = 0, worstGhost = 0, mostAdded = 0;
    for (int level = 1; level <= GameManager::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        RaceSetup s = setupFor(level);
        s.profileDir = dir.path();
        const std::vector<int> alone = ride(s, 3600);
        // That ride, whatever its end, as the level's best run: the same ride again has its ghost
        // beside the bike all the way.
        ASSERT_TRUE(session.lastRun());
        Replay best = *session.lastRun();
        best.passed = true;
        char file[32];
        std::snprintf(file, sizeof file, "/replays/level%02d.rlr", level);
        std::filesystem::create_directories(dir.path() + "/replays");
        ASSERT_TRUE(ReplayFiles::write(dir.path() + file, best));
        session.uninstall();  // forgets the best runs it read
        session.install();
        session.setKeepBestRuns(false);
        int ghostFrames = 0;
        const std::vector<int> withGhost = ride(s, 3600, &ghostFrames);
        EXPECT_GT(ghostFrames, static_cast<int>(withGhost.size()) / 2);

        int added = 0;
        for (std::size_t f = 0; f < std::min(alone.size(), withGhost.size()); ++f)
            added = std::max(added, withGhost[f] - alone[f]);
        std::printf("draw calls: level %d max %d, with the ghost %d (at most +%d in a frame)\n", level,
                    most(alone), most(withGhost), added);
        EXPECT_LE(most(alone), kMaxDrawCalls);
        EXPECT_LE(most(withGhost), kMaxDrawCalls);
        EXPECT_LE(added, kMaxGhostCalls);
        if (most(alone) > worst) worst = most(alone), worstLevel = level;
        worstGhost = std::max(worstGhost, most(withGhost));
        mostAdded = std::max(mostAdded, added);
    }
    std::printf(
        "draw calls: worst level %d with %d; with the ghost at most %d, the ghost adding at most %d\n",
        worstLevel, worst, worstGhost, mostAdded);
}

}  // namespace
