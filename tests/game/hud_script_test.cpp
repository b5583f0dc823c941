// The built game, headless, riding level 1 in touch steering mode from an input script: the
// script's finger holds the HUD's accelerate button until the race ends at the finish and the
// result screen follows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Files.h"
#include "state_support.h"

extern char** environ;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string err;
};

// The game with the given arguments, no shell in between, no display and no audio device; its
// standard error comes back.
GameRun runGame(const std::vector<std::string>& args, const std::string& scratch) {
    const std::string exe = RL_BUILD_DIR "/ridgeline";
    const std::string errPath = scratch + "/stderr.txt";
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    GameRun r;
    pid_t pid;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    std::ifstream in(errPath);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// The lines of `text` that begin with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

}  // namespace

TEST(HudScript, LevelOneInTouchModeIsRiddenToTheFinishFromAScript) {
    if (!rl::FileUtils::exists(RL_BUILD_DIR "/ridgeline") ||
        !rl::FileUtils::exists(RL_BUILD_DIR "/assets/accelerate.png"))
        GTEST_SKIP() << "build the game and its assets first";
    statetest::ScratchDir scratch;
    const GameRun run =
        runGame({"--headless", "--data-dir", scratch.path(), "--seed", "3", "--level", "1", "--steer",
                 "touch", "--script", RL_SOURCE_DIR "/tests/scripts/level1_touch.txt", "--trace"},
                scratch.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> ends = linesStarting(run.err, "trace: race end ");
    ASSERT_EQ(ends.size(), 1u) << run.err;
    EXPECT_EQ(ends[0].rfind("trace: race end level=1 outcome=passed reason=finish ", 0), 0u) << ends[0];
    const std::vector<std::string> scenes = linesStarting(run.err, "trace: scene ");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), "trace: scene PassLevelLayer");
}
