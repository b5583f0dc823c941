// Whole levels ridden by the autopilot, headless, on its recorded inputs: the heaviest level of each
// kind (31 with its drops, 32 with its plank bridge, 39 with its terrain modules, 42 with its
// objects) beside level 1.
//
// - BM_RecordedRide: the autopilot rides the level once, outside the timing, and its input events
//   are kept frame by frame; every iteration builds the race again (untimed) and feeds the same
//   events through the input queue, timing each frame of the race scene in the thread's CPU time,
//   from its first frame to the one that hands over to the screen after it (the finish frame, or
//   the frame 2 s after a crash or a time-out). Then as many bare Box2D steps of a fresh copy of
//   the race's world are timed, so the ratio of the two shares the machine's moods.
//
// The iterations ride the same frames, so a frame's cost is taken as its least over the
// iterations: on a busy machine noise only ever adds time (a frame after the core went to another
// process runs with cold caches), and what is left is the frame's own cost.
//
// Counters, per frame from those least times: median_us, p99_us, worst_us (the slowest frame
// of the ride) and worst_x (worst_us / median_us), first_us (the race's first frame), last_us (the
// hand-over frame), riding_us (the slowest of the others); us (mean of every timed frame),
// step_us (mean bare step), ratio (us / step_us); frames (timed frames a ride). Output: one line
// per case.
// Needs the built assets beside the program (or $RIDGELINE_ASSETS).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "BenchSupport.h"
#include "RidingStyle.h"
#include "base/Log.h"
#include "bike/MotorCycle.h"
#include "director/Director.h"
#include "director/Input.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"

namespace {

RaceSetup setupFor(int level) {
    RaceSetup s;
    s.level = level;
    s.assetRoot = bench::assetRoot();
    return s;
}

std::unique_ptr<RaceFixture> build(const RaceSetup& s) {
    std::srand(static_cast<unsigned>(1000 + s.level));  // the same coins and trees every ride
    return std::make_unique<RaceFixture>(s);
}

using Recording = std::vector<std::vector<rl::InputEvent>>;

// One timed frame, kept out of line so that an instruction count can be cut frame by frame:
// valgrind --tool=callgrind --dump-after='*timedFrame*' (bench/frame_instructions.py reads the dumps).
__attribute__((noinline)) void timedFrame() { rl::Director::shared()->mainLoop(); }

Recording record(const RaceSetup& s) {
    Recording events;
    auto fixture = build(s);
    mainSceneLayer* race = fixture->race();
    if (!race || !race->moto) return events;
    Autopilot pilot(*fixture, RidingStyle::all().front());
    pilot.setRecorder([&](const rl::InputEvent& e) { events.back().push_back(e); });
    const int limit = (race->timeLeft + 2) * 60;
    for (int f = 0; f < limit && !race->raceOver; ++f) {
        events.emplace_back();
        pilot.drive();
        fixture->frames(1);
    }
    return events;
}

void BM_RecordedRide(benchmark::State& state) {
    const RaceSetup s = setupFor(static_cast<int>(state.range(0)));
    const Recording events = record(s);
    if (events.empty()) {
        state.SkipWithError("the race did not build (assets missing?)");
        return;
    }
    // After the recording's last frame (the race's end) the race scene plays on without input
    // until it hands over; a scene that never does is cut off 3 s on.
    const int limit = static_cast<int>(events.size()) + 180;
    std::vector<double> least;  // per frame of the ride, its least time over the iterations
    double total = 0;
    long timed = 0;
    double stepSeconds = 0;
    long steps = 0;
    for (auto _ : state) {
        auto fixture = build(s);
        mainSceneLayer* race = fixture->race();
        int f = 0;
        for (; f < limit && fixture->runningRace() == race; ++f) {
            if (f < static_cast<int>(events.size()))
                for (const rl::InputEvent& e : events[static_cast<std::size_t>(f)]) fixture->input().push(e);
            const double t0 = bench::threadSeconds();
            timedFrame();
            const double t = bench::threadSeconds() - t0;
            total += t;
            ++timed;
            if (static_cast<std::size_t>(f) < least.size())
                least[static_cast<std::size_t>(f)] = std::min(least[static_cast<std::size_t>(f)], t);
            else
                least.push_back(t);
        }
        least.resize(std::min(least.size(), static_cast<std::size_t>(f)));
        fixture = build(s);
        race = fixture->race();
        race->moto->setMotorSpeed(-20);  // the motor as the throttle leaves it
        for (int i = 0; i < f; ++i) {
            const double t0 = bench::threadSeconds();
            race->world->Step(mainSceneLayer::kStep, mainSceneLayer::kVelocityIterations,
                              mainSceneLayer::kPositionIterations);
            stepSeconds += bench::threadSeconds() - t0;
            ++steps;
        }
    }
    // RIDE_BENCH_FRAMES=FILE: each frame's least time (µs), one a line, to find the slow ones.
    if (const char* path = std::getenv("RIDE_BENCH_FRAMES"); path && *path) {
        if (FILE* out = std::fopen((std::string(path) + "." + std::to_string(state.range(0))).c_str(), "w")) {
            for (double t : least) std::fprintf(out, "%.2f\n", t * 1e6);
            std::fclose(out);
        }
    }
    std::vector<double> sorted = least;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2] * 1e6;
    const double worst = sorted.empty() ? 0 : sorted.back() * 1e6;
    const double us = timed ? total * 1e6 / static_cast<double>(timed) : 0;
    const double stepUs = steps ? stepSeconds * 1e6 / static_cast<double>(steps) : 0;
    state.counters["us"] = us;
    state.counters["median_us"] = median;
    state.counters["p99_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100] * 1e6;
    state.counters["worst_us"] = worst;
    state.counters["worst_x"] = median > 0 ? worst / median : 0;
    state.counters["first_us"] = least.empty() ? 0 : least.front() * 1e6;
    state.counters["last_us"] = least.empty() ? 0 : least.back() * 1e6;
    state.counters["riding_us"] =
        least.size() > 2 ? *std::max_element(least.begin() + 1, least.end() - 1) * 1e6 : 0;
    state.counters["frames"] = static_cast<double>(least.size());
    state.counters["step_us"] = stepUs;
    state.counters["ratio"] = stepUs > 0 ? us / stepUs : 0;
}

BENCHMARK(BM_RecordedRide)
    ->ArgName("level")
    ->Arg(1)
    ->Arg(31)
    ->Arg(32)
    ->Arg(39)
    ->Arg(42)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runQuietly(argc, argv); }
