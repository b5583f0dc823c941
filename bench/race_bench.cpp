// The cost of a race, on levels 1, 32, 39 and 77, built by the race fixture exactly as the game
// builds it (bike 0, gear 0, tilt steering, throttle held so the bike rides and the camera and the
// drawn ground window move):
//
// - BM_RaceFrameGL: one director frame (input, update, draw) through the GL renderer on a hidden
//   1280 × 720 window (SDL's offscreen driver), finished on the GPU.
// - BM_RaceFrameHeadless: one director frame headless (the null renderer still walks the scene).
// - BM_RaceFrameVsStep: a headless race frame and, interleaved with it, the bare Box2D step of a
//   second copy of the same race's world (1/60 s, 3 and 2 iterations): their ratio, measured side
//   by side so the machine's noise touches both alike, in the thread's CPU time.
// - BM_WorldStep: the bare Box2D step alone.
// - BM_SceneAssembly: building the race scene of the level (mainSceneLayer::scene2), its teardown
//   not counted.
// - BM_SecondRaceGL: a race, its result screen and the race again on the hidden window: from
//   asking for the race's scene to its first frame finished on the GPU (decoded: pictures decoded
//   from files each time; rss_first_mb and rss_last_mb: resident memory after the first and the
//   last of these rounds).
//
// The frame cases run with watch 0 (no replays), 1 (the race recorded, as the game records every
// race) and 2 (recorded, and the ghost of an earlier ride of the level beside the bike), so the
// cost of each is the ratio to watch 0 in the same run.
//
// Only race frames are timed: a race is started again, outside the timing, 30 frames before the
// throttle ride of that level ends (found by a first ride) and at the latest every 600 frames.
// Counters: us (microseconds per frame, step or assembly), step_us, ratio and process_ratio (the
// same in the whole process's CPU time, every thread counted) (BM_RaceFrameVsStep),
// bodies (world bodies), draw_calls. Output: one line per case. Needs the built assets beside the
// program (or $RIDGELINE_ASSETS).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "platform/SdlPlatform.h"
#include "race/PassLevelLayer.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "render/GlRenderer.h"
#include "render/TextureCache.h"
#include "replay/ReplayFiles.h"
#include "replay/ReplaySession.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {

constexpr int kFramesPerRace = 600;
constexpr int kMarginBeforeTheEnd = 30;

RaceSetup setupFor(int level, rl::Renderer* renderer) {
    RaceSetup s;
    s.level = level;
    s.assetRoot = bench::assetRoot();
    s.renderer = renderer;
    return s;
}

// A profile folder holding a best run of `level` (a throttle ride, whatever its end), so that races
// of the level in that folder have a ghost.
std::string folderWithGhost(int level) {
    char tmpl[] = "/tmp/rl-race-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    const std::string dir = tmpl;
    ReplaySession& session = ReplaySession::instance();
    session.install();
    session.setKeepBestRuns(false);
    RaceSetup s = setupFor(level, nullptr);
    s.profileDir = dir;
    {
        RaceFixture fixture(s);
        fixture.holdThrottle();
        for (int f = 0; f < 90 * 60 && fixture.race()->endLine.empty(); ++f) fixture.frames(1);
        if (auto run = session.lastRun()) {
            Replay best = *run;
            best.passed = true;
            mkdir((dir + "/replays").c_str(), 0700);
            ReplayFiles::write(ReplayFiles::bestRunPath(level), best);
        }
    }
    session.uninstall();
    return dir;
}

// The replays as the frame case asks: 0 none, 1 recording, 2 recording with a ghost.
void watchRaces(int watch, RaceSetup& setup) {
    if (watch == 0) return;
    if (watch == 2) setup.profileDir = folderWithGhost(setup.level);
    ReplaySession::instance().install();
    ReplaySession::instance().setKeepBestRuns(false);
}

// A race on the throttle, started again before it can end.
class BenchRace {
public:
    BenchRace(int level, rl::Renderer* renderer, int watch = 0) : setup_(setupFor(level, renderer)) {
        watchRaces(watch, setup_);
        // How long the throttle ride lasts: the race is restarted well before that frame.
        restart();
        int frames = 0;
        while (ok() && !race()->raceOver && frames < kFramesPerRace + kMarginBeforeTheEnd) {
            frame();
            ++frames;
        }
        limit_ = std::clamp(frames - kMarginBeforeTheEnd, 1, kFramesPerRace);
        restart();
    }
    ~BenchRace() {
        fixture_.reset();
        ReplaySession::instance().uninstall();
        if (!setup_.profileDir.empty()) std::filesystem::remove_all(setup_.profileDir);
    }
    bool ok() const { return fixture_ && fixture_->race() && fixture_->race()->moto; }
    mainSceneLayer* race() const { return fixture_->race(); }
    bool due() const { return frames_ >= limit_ || race()->raceOver; }
    void restart() {
        fixture_.reset();
        std::srand(static_cast<unsigned>(setup_.level));  // the same coins and trees every time
        fixture_ = std::make_unique<RaceFixture>(setup_);
        fixture_->frames(1);
        fixture_->holdThrottle();
        frames_ = 0;
    }
    void frame() {
        rl::Director::shared()->mainLoop();
        ++frames_;
    }
    void step() {
        race()->world->Step(mainSceneLayer::kStep, mainSceneLayer::kVelocityIterations,
                            mainSceneLayer::kPositionIterations);
        ++frames_;
    }

private:
    RaceSetup setup_;
    std::unique_ptr<RaceFixture> fixture_;
    int frames_ = 0;
    int limit_ = kFramesPerRace;
};

// Resident memory of the process in MB.
double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times `work` once per iteration, restarting the race (untimed, then `afterRestart`) when it is due;
// leaves the mean in microseconds and the world's body count in the counters.
template <class Work, class AfterRestart>
void timeRaceLoop(benchmark::State& state, BenchRace& bench, Work work, AfterRestart afterRestart) {
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        if (bench.due()) {
            state.PauseTiming();
            bench.restart();
            afterRestart();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        work();
        seconds += since(t0);
        ++runs;
    }
    state.counters["us"] = runs ? seconds * 1e6 / static_cast<double>(runs) : 0;
    state.counters["bodies"] = bench.race()->world->GetBodyCount();
}

// Runs body(bench, gl, glFinish) with the level's race drawn on a hidden 1280 × 720 window (SDL's
// offscreen driver unless one is chosen); the race goes before the window.
template <class Body>
void onHiddenWindow(benchmark::State& state, Body body) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rl::WindowConfig cfg;
    cfg.visible = false;
    auto platform = rl::SdlPlatform::create(cfg);
    if (!platform) {
        state.SkipWithError("no GL context (offscreen driver)");
        return;
    }
    rl::GlRenderer* gl = platform->glRenderer();
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    {
        BenchRace bench(static_cast<int>(state.range(0)), gl, static_cast<int>(state.range(1)));
        if (!bench.ok()) {
            state.SkipWithError("the race did not build (assets missing?)");
            return;
        }
        body(bench, gl, glFinish);
    }
    platform.reset();
}

void BM_RaceFrameGL(benchmark::State& state) {
    onHiddenWindow(state, [&](BenchRace& bench, rl::GlRenderer* gl, void (*glFinish)()) {
        timeRaceLoop(
            state, bench,
            [&] {
                bench.frame();
                glFinish();
            },
            [] {});
        state.counters["draw_calls"] = gl->lastFrameStats().drawCalls;
        state.SetLabel(gl->name());
    });
}

void BM_RaceFrameHeadless(benchmark::State& state) {
    BenchRace bench(static_cast<int>(state.range(0)), nullptr, static_cast<int>(state.range(1)));
    if (!bench.ok()) {
        state.SkipWithError("the race did not build (assets missing?)");
        return;
    }
    timeRaceLoop(
        state, bench, [&] { bench.frame(); }, [] {});
}

void BM_WorldStep(benchmark::State& state) {
    BenchRace bench(static_cast<int>(state.range(0)), nullptr);
    if (!bench.ok()) {
        state.SkipWithError("the race did not build (assets missing?)");
        return;
    }
    // The motor as the throttle leaves it after a few frames.
    bench.race()->moto->setMotorSpeed(-20);
    timeRaceLoop(
        state, bench, [&] { bench.step(); }, [&] { bench.race()->moto->setMotorSpeed(-20); });
}

void BM_RaceFrameVsStep(benchmark::State& state) {
    // Blocks of a whole ride's frames alternate with blocks of bare steps of the same world, each
    // from a freshly built race: the two figures share the machine's moods.
    BenchRace bench(static_cast<int>(state.range(0)), nullptr);
    if (!bench.ok()) {
        state.SkipWithError("the race did not build (assets missing?)");
        return;
    }
    double frameSeconds = 0, stepSeconds = 0, frameProcess = 0, stepProcess = 0;
    long frames = 0, steps = 0;
    for (auto _ : state) {
        bench.restart();
        long block = 0;
        const double p0 = bench::processSeconds();
        for (; !bench.due(); ++block) {
            const double t0 = bench::threadSeconds();
            bench.frame();
            frameSeconds += bench::threadSeconds() - t0;
        }
        frameProcess += bench::processSeconds() - p0;
        frames += block;
        bench.restart();
        bench.race()->moto->setMotorSpeed(-20);  // the motor as the throttle leaves it
        const double p1 = bench::processSeconds();
        for (long i = 0; i < block; ++i) {
            const double t0 = bench::threadSeconds();
            bench.step();
            stepSeconds += bench::threadSeconds() - t0;
            ++steps;
        }
        stepProcess += bench::processSeconds() - p1;
    }
    const double us = frames ? frameSeconds * 1e6 / static_cast<double>(frames) : 0;
    const double stepUs = steps ? stepSeconds * 1e6 / static_cast<double>(steps) : 0;
    state.counters["us"] = us;
    state.counters["step_us"] = stepUs;
    state.counters["ratio"] = stepUs > 0 ? us / stepUs : 0;
    // The same blocks in the whole process's CPU time, timer reads included: what the frames cost
    // with every thread they set to work (the profile's writer, on whatever disk holds it).
    state.counters["process_ratio"] = stepProcess > 0 ? frameProcess / stepProcess : 0;
    state.counters["bodies"] = bench.race()->world->GetBodyCount();
}

void BM_SecondRaceGL(benchmark::State& state) {
    // A race, its result screen, and the race again, on a hidden 1280 × 720 window: the time from
    // asking for the race's scene to its first frame drawn, as a player retrying a level waits.
    onHiddenWindow(state, [&](BenchRace& bench, rl::GlRenderer*, void (*glFinish)()) {
        rl::Director* director = rl::Director::shared();
        const int decodedBefore = rl::TextureCache::instance().decodedCount();
        double seconds = 0, rssFirst = 0, rssLast = 0;
        long builds = 0;
        for (auto _ : state) {
            state.PauseTiming();
            for (int i = 0; i < 30; ++i) bench.frame();
            GameManager::sharedGameManager()->raceOutcome = 1;
            director->replaceScene(PassLevelLayer::scene());
            for (int i = 0; i < 30; ++i) bench.frame();
            glFinish();
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            director->replaceScene(mainSceneLayer::scene2());
            director->mainLoop();
            glFinish();
            seconds += since(t0);
            ++builds;
            state.PauseTiming();
            (builds == 1 ? rssFirst : rssLast) = residentMb();
            state.ResumeTiming();
        }
        state.counters["rss_first_mb"] = rssFirst;
        state.counters["rss_last_mb"] = rssLast;
        state.counters["us"] = builds ? seconds * 1e6 / static_cast<double>(builds) : 0;
        state.counters["decoded"] =
            builds ? static_cast<double>(rl::TextureCache::instance().decodedCount() - decodedBefore) / builds
                   : 0;
    });
}

void BM_SceneAssembly(benchmark::State& state) {
    BenchRace bench(static_cast<int>(state.range(0)), nullptr);  // the director, assets and profile
    if (!bench.ok()) {
        state.SkipWithError("the race did not build (assets missing?)");
        return;
    }
    double seconds = 0;
    long builds = 0;
    int bodies = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rl::Scene* scene = mainSceneLayer::scene2();
        seconds += since(t0);
        ++builds;
        state.PauseTiming();
        scene->retain();
        rl::AutoreleasePool::drain();
        for (rl::Node* child : scene->getChildren())
            if (auto* race = dynamic_cast<mainSceneLayer*>(child)) bodies = race->world->GetBodyCount();
        scene->cleanup();
        scene->release();
        state.ResumeTiming();
    }
    state.counters["us"] = builds ? seconds * 1e6 / static_cast<double>(builds) : 0;
    state.counters["bodies"] = bodies;
}

void levels(benchmark::internal::Benchmark* b) {
    b->ArgName("level")->Arg(1)->Arg(32)->Arg(39)->Arg(77)->Unit(benchmark::kMicrosecond);
}

// The frame cases on every level, each with watch 0, 1 and 2.
void levelsAndWatch(benchmark::internal::Benchmark* b) {
    b->ArgNames({"level", "watch"})->ArgsProduct({{1, 32, 39, 77}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RaceFrameGL)->Apply(levelsAndWatch)->UseRealTime();
BENCHMARK(BM_RaceFrameHeadless)->Apply(levelsAndWatch);
BENCHMARK(BM_RaceFrameVsStep)->Apply(levels)->Iterations(6)->UseRealTime();
BENCHMARK(BM_WorldStep)->Apply(levels);
BENCHMARK(BM_SceneAssembly)->Apply(levels);
BENCHMARK(BM_SecondRaceGL)->Apply(levels)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runQuietly(argc, argv); }
