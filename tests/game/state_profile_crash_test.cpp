// A game killed while it saves must never lose the profile: a child process saves over and over
// and is killed at a random moment, round after round; each time the profile on disk must be a
// whole 632-byte profile, the one before the last save or the one after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "state/GameState.h"
#include "state_support.h"

using statetest::intAt;
using statetest::readBytes;
using statetest::ScratchDir;

namespace {

// Every value of save number v carries v, so a profile mixed from two saves shows at once.
void fillVersion(GameState& gs, int v) {
    for (int& s : gs.levelScores) s = v;
    for (int& s : gs.settings) s = v;
    gs.coins = v;
    gs.products[1] = v & 1;
}

// The save number of a whole profile, or -1 with the reason in `why`.
int versionOf(const std::vector<unsigned char>& bytes, std::string& why) {
    if (bytes.size() != GameState::kFileSize) {
        why = "size " + std::to_string(bytes.size());
        return -1;
    }
    int v = intAt(bytes, 500);
    for (std::size_t i = 0; i < 90; ++i) {
        if (intAt(bytes, 4 * i) != v) {
            why = "score " + std::to_string(i + 1) + " from another save";
            return -1;
        }
    }
    for (std::size_t i = 0; i < 32; ++i) {
        if (intAt(bytes, 504 + 4 * i) != v) {
            why = "setting " + std::to_string(i) + " from another save";
            return -1;
        }
    }
    return v;
}

[[noreturn]] void saveForever(const std::string& path, int firstVersion) {
    rl::setLogSink([](const std::string&) {});
    GameState gs(path);
    for (int v = firstVersion;; ++v) {
        fillVersion(gs, v);
        gs.saveData();
    }
}

}  // namespace

// Rounds on the scratch disk, where every save goes through fsync, and in memory, where saves are
// fast enough that thousands of them are cut at every stage of their writing.
struct CrashCase {
    const char* name;
    std::string base;
    int rounds;
    int maxPauseMicros;
};

void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name << " in " << c.base; }

class ProfileCrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(ProfileCrashTest, KilledWhileSavingLeavesAWholeProfile) {
    const CrashCase& c = GetParam();
    if (access(c.base.c_str(), W_OK) != 0) GTEST_SKIP() << c.base << " is not writable here";
    ScratchDir dir(c.base);
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.file("profiledata");
    {
        statetest::LogRecorder quiet;
        GameState gs(path);
        fillVersion(gs, 0);
        gs.saveData();
    }
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pause(0, c.maxPauseMicros);

    int last = 0;
    int advanced = 0;
    for (int round = 0; round < c.rounds; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveForever(path, last + 1);
        timespec ts{0, pause(rng) * 1000L};
        nanosleep(&ts, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        std::string why;
        int v = versionOf(readBytes(path), why);
        ASSERT_GE(v, 0) << "round " << round << ": " << why;
        ASSERT_GE(v, last) << "round " << round << ": an older profile came back";
        if (v > last) ++advanced;
        last = v;

        // A save cut off before its rename leaves its temporary file; only the profile counts.
        for (const std::string& name : dir.entries()) {
            if (name != "profiledata") unlink(dir.file(name).c_str());
        }
    }
    EXPECT_GT(advanced, c.rounds / 4) << "the child must have saved in most rounds";
    RecordProperty("saves", last);
}

INSTANTIATE_TEST_SUITE_P(Places, ProfileCrashTest,
                         ::testing::Values(CrashCase{"disk", ScratchDir::defaultBase(), 100, 6000},
                                           CrashCase{"memory", "/dev/shm", 300, 3000}),
                         [](const auto& info) { return std::string(info.param.name); });
