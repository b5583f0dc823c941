// The whole game played by its input script, as a player would: the built executable runs headless
// from the splash through every screen, rides level 1 to the finish four times, buys and chooses a
// bike, and leaves its profile in a scratch folder. The test reads the screens from the trace and
// the purchase and the score from the profile's bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct GameRun {
    int exitCode = -1;
    std::string err;
};

// The game with no display and no audio device; standard error goes to a file, no shell between.
GameRun runGame(const std::vector<std::string>& args, const std::string& scratch) {
    const std::string errPath = scratch + "/stderr.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all = {RL_BUILD_DIR "/ridgeline"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0 ||
            v.rfind("XDG_DATA_HOME=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back("XDG_DATA_HOME=" + scratch);  // nothing may land in the user's own profile
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    GameRun r;
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.err = readFile(errPath);
    return r;
}

struct RaceEnd {
    int level = 0;
    std::string outcome, reason;
    int score = 0, coins = 0;
};

// The "trace:" lines of a run: the screens in order and the race ends.
void readTrace(const std::string& err, std::vector<std::string>& screens, std::vector<RaceEnd>& races) {
    static const std::regex scene(R"(trace: scene (\S+))");
    static const std::regex end(
        R"(trace: race end level=(\d+) outcome=(\w+) reason=(\w+) score=(-?\d+) coins=(-?\d+) )");
    std::istringstream lines(err);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, scene)) {
            screens.push_back(m[1]);
        } else if (std::regex_search(line, m, end)) {
            races.push_back({std::stoi(m[1]), m[2], m[3], std::stoi(m[4]), std::stoi(m[5])});
        }
    }
}

// The profile's layout: 632 bytes of little-endian 32-bit integers.
constexpr std::size_t kProfileBytes = 632;
constexpr std::size_t kScoresAt = 0, kProductsAt = 360, kWheelAt = 488, kBikeAt = 492, kGearAt = 496,
                      kCoinsAt = 500, kSettingsAt = 504;

int32_t intAt(const std::string& bytes, std::size_t offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
int32_t scoreOf(const std::string& bytes, int level) { return intAt(bytes, kScoresAt + 4 * (level - 1)); }
int32_t productOf(const std::string& bytes, int product) {
    return intAt(bytes, kProductsAt + 4 * (product - 1));
}

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the built pictures the bike has no size and cannot ride.
        if (access(RL_BUILD_DIR "/assets/wheel_l.png", R_OK) != 0)
            GTEST_SKIP() << "the built assets are missing: build the assets first";
        char pattern[] = "/tmp/rl_whole_game_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        dataDir = scratch + "/data";
        ASSERT_EQ(mkdir(dataDir.c_str(), 0700), 0);
    }
    void TearDown() override {
        if (scratch.empty()) return;
        std::remove((dataDir + "/profiledata").c_str());
        rmdir(dataDir.c_str());
        std::remove((scratch + "/stderr.txt").c_str());
        rmdir(scratch.c_str());
    }

    std::string scratch, dataDir;
};

TEST_F(WholeGame, ScriptVisitsEveryScreenRidesLevelOneAndBuysABike) {
    const GameRun r = runGame({"--headless", "--seed", "5", "--trace", "--data-dir", dataDir, "--script",
                               RL_SOURCE_DIR "/tests/scripts/whole_game.txt"},
                              scratch);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> screens;
    std::vector<RaceEnd> races;
    readTrace(r.err, screens, races);
    const std::vector<std::string> expected = {
        "splashLayer",
        "mainMenuLayer",
        "AboutLayer",
        "mainMenuLayer",
        // Play, level 1 on the touch buttons (paused once on the way), then retry
        "levelLayer",
        "ChooseSteerLayer",
        "particleLevel1",
        "PassLevelLayer",
        "particleLevel1",
        "PassLevelLayer",
        // next, level 2, left through the pause menu
        "particleLevel2",
        "mainMenuLayer",
        // the chooser's back key, then level 1 in tilt mode
        "levelLayer",
        "ChooseSteerLayer",
        "levelLayer",
        "ChooseSteerLayer",
        "particleLevel1",
        "PassLevelLayer",
        // levels, level 1 once more, then the garage and back
        "levelLayer",
        "ChooseSteerLayer",
        "particleLevel1",
        "PassLevelLayer",
        "PurchaseLayer",
        "mainMenuLayer",
    };
    EXPECT_EQ(screens, expected) << r.err;

    ASSERT_EQ(races.size(), 4u) << r.err;
    int best = 0, raceCoins = 0;
    for (const RaceEnd& e : races) {
        EXPECT_EQ(e.level, 1);
        EXPECT_EQ(e.outcome, "passed") << e.reason;
        EXPECT_EQ(e.reason, "finish");
        EXPECT_GT(e.score, 0);
        best = std::max(best, e.score);
        raceCoins += e.coins;
    }

    const std::string profile = readFile(dataDir + "/profiledata");
    ASSERT_EQ(profile.size(), kProfileBytes);
    EXPECT_EQ(scoreOf(profile, 1), best);    // the best of the four rides
    EXPECT_EQ(scoreOf(profile, 2), 0xffff);  // opened by the first pass, never finished
    EXPECT_EQ(scoreOf(profile, 3), 0);       // still locked
    EXPECT_EQ(productOf(profile, 1), 1);     // the starting bike is kept
    EXPECT_EQ(productOf(profile, 2), 1);     // bike 1, bought
    EXPECT_EQ(productOf(profile, 3), 0);
    EXPECT_EQ(intAt(profile, kBikeAt), 1);  // and chosen, with its wheels
    EXPECT_EQ(intAt(profile, kWheelAt), 1);
    EXPECT_EQ(intAt(profile, kGearAt), 0);
    // A fresh purse of 500, what the rides brought in (none of them hit anything that costs coins)
    // and the 200 the bike cost; the race of level 2 has no end line, and may pick up a coin or two
    // of the scatter by its start before it is paused.
    const int level2Coins = intAt(profile, kCoinsAt) - (500 + raceCoins - 200);
    EXPECT_GE(level2Coins, 0);
    EXPECT_LE(level2Coins, 10);
    EXPECT_EQ(intAt(profile, kSettingsAt), 1);  // the splash stored the sound flag as on
}

}  // namespace
