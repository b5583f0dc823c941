// Whole levels ridden by the autopilot, headless, on its recorded inputs: the heaviest level of each
// kind (31 with its drops, 32 with its plank bridge, 39 with its terrain modules, 42 with its
// objects) beside level 1.
//
// - BM_RecordedRide: the autopilot rides the level once, outside the timing, and its input events
//   are kept frame by frame; every iteration builds the race again (untimed) and feeds the same
//   events through the input queue, timing each race frame until the race ends (the frames after
//   the end are not timed), in the thread's CPU time. Then as many bare Box2D steps of a fresh copy of the
//   race's world are timed, so the ratio of the two shares the machine's moods.
//
// Counters: us (mean race frame), median_us, p99_us, worst_us (the slowest frame),
// worst_riding_us (the slowest but the last, which ends the race and builds the result screen),
// frames (race frames a ride), step_us (mean bare step), ratio (us / step_us). Output: one line per case.
// Needs the built assets beside the program (or $RIDGELINE_ASSETS).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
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
    std::vector<double> frames;
    double worstRiding = 0;
    double stepSeconds = 0;
    long steps = 0;
    int rideFrames = 0;
    for (auto _ : state) {
        auto fixture = build(s);
        mainSceneLayer* race = fixture->race();
        int f = 0;
        for (; f < static_cast<int>(events.size()) && !race->raceOver; ++f) {
            for (const rl::InputEvent& e : events[static_cast<std::size_t>(f)]) fixture->input().push(e);
            const double t0 = bench::threadSeconds();
            timedFrame();
            frames.push_back(bench::threadSeconds() - t0);
            if (!race->raceOver) worstRiding = std::max(worstRiding, frames.back());
        }
        rideFrames = f;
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
    double total = 0;
    for (double t : frames) total += t;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double us = frames.empty() ? 0 : total * 1e6 / static_cast<double>(frames.size());
    const double stepUs = steps ? stepSeconds * 1e6 / static_cast<double>(steps) : 0;
    state.counters["us"] = us;
    state.counters["median_us"] = sorted.empty() ? 0 : sorted[sorted.size() / 2] * 1e6;
    state.counters["worst_us"] = sorted.empty() ? 0 : sorted.back() * 1e6;
    state.counters["worst_riding_us"] = worstRiding * 1e6;
    state.counters["p99_us"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100] * 1e6;
    state.counters["frames"] = rideFrames;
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
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::runQuietly(argc, argv); }
