#pragma once
// What the race and ride benches share: where the built assets are, the thread's CPU clock, and a
// main() that keeps the game's log out of the figures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/Log.h"

namespace bench {

// The built assets beside the program, or $RIDGELINE_ASSETS.
inline std::string assetRoot() {
    if (const char* env = std::getenv("RIDGELINE_ASSETS"); env && *env) return env;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "assets";
    std::string path(exe, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/')) + "/assets";
}

// The calling thread's CPU time in seconds: on a shared machine other processes' turns on the core
// do not count against a few microseconds of work.
inline double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The whole process's CPU time in seconds (every thread: the profile's writer among them).
inline double processSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the registered benchmarks with the race's own log lines silenced (they would bury the
// figures).
inline int runQuietly(int argc, char** argv) {
    rl::setLogSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
