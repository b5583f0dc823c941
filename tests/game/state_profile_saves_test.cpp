// How the profile reaches the disk: every act of the player is one whole save, a race's coins are
// written off the frame and a kill loses at most the last second of them, and files that are not
// a profile (a FIFO, a folder, a broken link) are refused with a reason instead of hanging or
// being misread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/AtomicFile.h"
#include "race_rig.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

using statetest::intAt;
using statetest::LogRecorder;
using statetest::readBytes;
using statetest::ScratchDir;

namespace {

constexpr std::size_t kCoinsAt = 500;
constexpr std::size_t kProductsAt = 360;

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

// Each act is one call and one save holding all of it, so no kill can keep half of an act; an act
// refused changes and saves nothing.
TEST(ProfileSavesTest, EveryActIsOneSaveHoldingAllOfIt) {
    struct Act {
        const char* name;
        std::function<void(GameState&)> setUp;  // before the act, not counted
        std::function<void(GameState&)> act;
        int saves;
        std::function<void(const std::vector<unsigned char>&)> check;  // the file after the act
    };
    const int bike3 = GameManager::getProductForBike(3);
    const Act acts[] = {
        {"buying bike 3 pays and owns it together", [](GameState& gs) { gs.coins = 1500; },
         [&](GameState& gs) { EXPECT_TRUE(gs.buyProduct(bike3, 1000)); }, 1,
         [&](const std::vector<unsigned char>& f) {
             EXPECT_EQ(intAt(f, kCoinsAt), 500);
             EXPECT_EQ(intAt(f, kProductsAt + 4 * (bike3 - 1)), 1);
         }},
        {"a purchase the purse cannot cover", [](GameState& gs) { gs.coins = 999; },
         [&](GameState& gs) { EXPECT_FALSE(gs.buyProduct(bike3, 1000)); }, 0, nullptr},
        {"a product owned already is not paid again", [&](GameState& gs) { gs.products[bike3 - 1] = 1; },
         [&](GameState& gs) { EXPECT_FALSE(gs.buyProduct(bike3, 1000)); }, 0, nullptr},
        {"passing a level stores its score and opens the next", nullptr,
         [](GameState& gs) { gs.passLevel(1, 2500); }, 1,
         [](const std::vector<unsigned char>& f) {
             EXPECT_EQ(intAt(f, 0), 2500);
             EXPECT_EQ(intAt(f, 4), 0xffff);
         }},
        {"skipping level 7 (the skip score) opens level 8",
         [](GameState& gs) { gs.levelScores[6] = GameState::kUnlocked; },
         [](GameState& gs) { gs.passLevel(7, 1); }, 1,
         [](const std::vector<unsigned char>& f) {
             EXPECT_EQ(intAt(f, 6 * 4), 1);
             EXPECT_EQ(intAt(f, 7 * 4), 0xffff);
         }},
        {"a worse ride of a passed level with the next open saves nothing",
         [](GameState& gs) {
             gs.levelScores[0] = 3000;
             gs.levelScores[1] = GameState::kUnlocked;
         },
         [](GameState& gs) { gs.passLevel(1, 2000); }, 0, nullptr},
        {"clearing the progress locks every level but the first in one save",
         [](GameState& gs) {
             for (int& s : gs.levelScores) s = 1234;
         },
         [](GameState& gs) { gs.resetProgress(); }, 1,
         [](const std::vector<unsigned char>& f) {
             EXPECT_EQ(intAt(f, 0), 0xffff);
             for (std::size_t level = 2; level <= 90; ++level)
                 EXPECT_EQ(intAt(f, 4 * (level - 1)), 0) << level;
         }},
        {"a repair the purse cannot pay", [](GameState& gs) { gs.coins = 19; },
         [](GameState& gs) { EXPECT_EQ(gs.decCoins(20), -1); }, 0, nullptr},
    };
    for (const Act& a : acts) {
        SCOPED_TRACE(a.name);
        ScratchDir dir;
        GameState gs(dir.file("profiledata"));
        if (a.setUp) a.setUp(gs);
        LogRecorder log;
        a.act(gs);
        EXPECT_EQ(log.count("write data done"), a.saves);
        if (a.check) a.check(readBytes(dir.file("profiledata")));
    }
}

// The race's frames hand their coins to the writer thread: while the disk is stuck, frames go on
// and pick up coins; no write ever runs on the frame's thread; the last write holds the purse.
TEST_F(RaceTest, SavingDuringARaceNeverHappensInsideAFrame) {
    start(1);
    GameState* profile = GameState::sharedGameState();

    std::mutex m;
    std::condition_variable cv;
    bool diskStuck = true;
    std::vector<std::thread::id> writers;
    std::atomic<int> stuckTooLong{0};
    std::vector<unsigned char> lastWritten;
    profile->saveInBackground(
        [&](const std::string&, const unsigned char* data, std::size_t size, std::string*) {
            std::unique_lock<std::mutex> lock(m);
            writers.push_back(std::this_thread::get_id());
            // A frame that waited for this write would never finish while the disk is stuck.
            if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return !diskStuck; })) ++stuckTooLong;
            lastWritten.assign(data, data + size);
            return true;
        });

    const int before = profile->getCoins();
    fixture->holdThrottle();
    frames(900);
    const int picked = profile->getCoins() - before;
    EXPECT_GT(picked, 0) << "level 1 at full throttle picks up coins";
    // The frames woke nobody: the writer finds the first coin at its next look.
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (!writers.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    {
        std::lock_guard<std::mutex> lock(m);
        EXPECT_FALSE(writers.empty()) << "the first coin reached the writer";
        EXPECT_LE(writers.size(), 1u) << "the rest wait in memory while the disk is stuck";
        diskStuck = false;
    }
    cv.notify_all();
    profile->flush();

    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(stuckTooLong.load(), 0);
    for (std::thread::id id : writers) EXPECT_NE(id, std::this_thread::get_id());
    ASSERT_EQ(lastWritten.size(), GameState::kFileSize);
    EXPECT_EQ(intAt(lastWritten, kCoinsAt), profile->getCoins());
}

// A child picks up coins every 20 ms and says so; it is killed at random moments. The profile it
// leaves is whole and holds at least the purse it had a second before the kill, whether its
// writer is woken for each change or, while a race runs, looks for them itself.
TEST(ProfileSavesTest, AKillRightAfterAPickUpLosesAtMostTheLastSecondOfCoins) {
    ScratchDir dir;
    const std::string path = dir.file("profiledata");
    const struct {
        double after;
        bool racing;
    } kills[] = {{1.05, false}, {1.3, false}, {1.7, false}, {1.05, true}, {1.45, true}};
    for (const auto& [after, racing] : kills) {
        SCOPED_TRACE(after);
        SCOPED_TRACE(racing ? "racing" : "not racing");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            rl::setLogSink([](const std::string&) {});
            GameState gs(path);
            gs.readData();
            gs.saveInBackground();
            std::unique_ptr<ProfileWriter::FramesRunning> race;
            if (racing) race = std::make_unique<ProfileWriter::FramesRunning>();
            for (;;) {
                const int purse = gs.incCoins(5);
                if (write(pipeFds[1], &purse, sizeof purse) != sizeof purse) _exit(1);
                timespec ts{0, 20 * 1000 * 1000};
                nanosleep(&ts, nullptr);
            }
        }
        close(pipeFds[1]);
        fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        struct Report {
            double at;
            int purse;
        };
        std::vector<Report> reports;
        const double start = monotonicSeconds();
        while (monotonicSeconds() - start < after) {
            int purse = 0;
            while (read(pipeFds[0], &purse, sizeof purse) == sizeof purse)
                reports.push_back({monotonicSeconds(), purse});
            timespec ts{0, 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
        const double killedAt = monotonicSeconds();
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(pipeFds[0]);

        int secondBefore = 0;  // the purse the child had told of a second before the kill
        for (const Report& r : reports)
            if (r.at <= killedAt - 1.0) secondBefore = r.purse;
        ASSERT_FALSE(reports.empty());
        const auto bytes = readBytes(path);
        ASSERT_EQ(bytes.size(), GameState::kFileSize) << "the profile is whole";
        EXPECT_GE(intAt(bytes, kCoinsAt), secondBefore);
        EXPECT_LE(intAt(bytes, kCoinsAt), reports.back().purse);
    }
}

// Whatever sits where the profile should be, start-up says what is wrong in one line, keeps the
// defaults and never blocks (a FIFO with no writer would hang a plain open).
TEST(ProfileSavesTest, AProfileThatIsNotARegularFileIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "FIFO"},
        {"a folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, "is a directory"},
        {"a dangling link", [](const std::string& p) { ASSERT_EQ(symlink("/nonexistent/x", p.c_str()), 0); },
         "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.file("profiledata");
        c.make(path);
        LogRecorder log;
        GameState gs(path);
        gs.readData();
        EXPECT_TRUE(log.has("can not open file " + path + ": "))
            << (log.lines.empty() ? "" : log.lines.back());
        EXPECT_TRUE(log.has(c.reason));
        EXPECT_FALSE(log.has("read data"));
        EXPECT_FALSE(log.has("old_version"));
        EXPECT_EQ(gs.getCoins(), 500);
        EXPECT_EQ(gs.getScore(1), GameState::kUnlocked);
    }
}

// Values no game could have written are mended on reading, each to what the player can play on.
TEST(ProfileSavesTest, OutOfRangeValuesAreMendedOnReading) {
    struct Case {
        const char* what;
        std::size_t offset;
        int stored;
        std::function<void(const GameState&)> expect;
    };
    const Case cases[] = {
        {"a locked level 1 opens", 0, 0, [](const GameState& gs) { EXPECT_EQ(gs.getScore(1), 0xffff); }},
        {"a negative score after a passed level opens it", 4, -7,
         [](const GameState& gs) { EXPECT_EQ(gs.getScore(2), 0xffff); }},
        {"a score above 0xffff after a locked level locks it", 4 * 50, 70000,
         [](const GameState& gs) { EXPECT_EQ(gs.getScore(51), 0); }},
        {"score 0xffff is fine", 4, 0xffff, [](const GameState& gs) { EXPECT_EQ(gs.getScore(2), 0xffff); }},
        {"a negative purse is empty", kCoinsAt, -300,
         [](const GameState& gs) { EXPECT_EQ(gs.getCoins(), 0); }},
        {"a sound flag of -5 is never set", 504, -5,
         [](const GameState& gs) { EXPECT_EQ(gs.settings[0], -1); }},
        {"a sound flag of 0 is fine", 504, 0, [](const GameState& gs) { EXPECT_EQ(gs.settings[0], 0); }},
        {"an active bike not owned is bike 0", 492, 2,
         [](const GameState& gs) { EXPECT_EQ(gs.activeBike, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level 1 passed, levels 2..49 open, the rest locked; bike 0 and gear 0 owned.
        std::vector<unsigned char> bytes;
        for (int level = 1; level <= 90; ++level)
            statetest::putInt(bytes, level == 1 ? 900 : level < 50 ? 0xffff : 0);
        for (int p = 1; p <= 32; ++p) statetest::putInt(bytes, p == 1 || p == 7);
        for (int v : {0, 0, 0, 800}) statetest::putInt(bytes, v);
        for (int s = 0; s < 32; ++s) statetest::putInt(bytes, 1);
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(unsigned(c.stored) >> (8 * i));
        ScratchDir dir;
        statetest::writeBytes(dir.file("profiledata"), bytes);
        LogRecorder log;
        GameState gs(dir.file("profiledata"));
        gs.readData();
        c.expect(gs);
    }
}

// A save that fails says why, keeps the change in memory and is tried again with the next change.
TEST(ProfileSavesTest, AFailingSaveSaysWhyAndTheNextChangeTriesAgain) {
    ScratchDir dir;
    const std::string path = dir.file("profiledata");
    GameState gs(path);
    std::atomic<bool> diskFull{true};
    gs.saveInBackground(
        [&](const std::string& p, const unsigned char* data, std::size_t size, std::string* reason) {
            if (diskFull) {
                *reason = "cannot write: No space left on device";
                return false;
            }
            return rl::writeFileAtomically(p, data, size, reason);
        });
    LogRecorder log;
    gs.setCoins(10);
    EXPECT_FALSE(gs.flush());
    EXPECT_TRUE(gs.savesFailing());
    EXPECT_TRUE(log.has("can not create file " + path + ": cannot write: No space left on device"));
    EXPECT_EQ(gs.getCoins(), 10);

    diskFull = false;
    gs.incCoins(5);
    EXPECT_TRUE(gs.flush());
    EXPECT_FALSE(gs.savesFailing());
    EXPECT_EQ(intAt(readBytes(path), kCoinsAt), 15);
}
