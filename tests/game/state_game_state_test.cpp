// The player profile: first start, both file layouts, the purse, scores, values out of range,
// the package name that forms the path, and saves that fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <algorithm>

#include "state/GameState.h"
#include "state_support.h"

using statetest::FakeBridge;
using statetest::intAt;
using statetest::LogRecorder;
using statetest::putInt;
using statetest::readBytes;
using statetest::ScratchDir;
using statetest::SharedProfile;
using statetest::writeBytes;

namespace {

// A profile file of `scores` level scores, 32 products, the four choice values and the purse,
// then `settings` settings values.
// Products 1, 4, 7, 10, … are owned: bike 3 (product 4) and rider gear 3 (product 10) among them.
std::vector<unsigned char> profileBytes(int scores, int settings, int wheel = 3, int bike = 3, int gear = 3,
                                        int coins = 1234) {
    // Every value is a 4-byte int. With 90 scores the products start at byte 360, wheel, bike,
    // gear and coins sit at 488, 492, 496 and 500, and settings start at 504, so 32 of them end
    // the file at 632. With 81 scores everything after the scores lies 36 bytes earlier.
    std::vector<unsigned char> out;
    // Level n scores 99 + n, so each level has its own value and a shifted read shows at once.
    for (int i = 0; i < scores; ++i) putInt(out, 100 + i);
    for (int p = 0; p < 32; ++p) putInt(out, p % 3 == 0 ? 1 : 0);
    putInt(out, wheel);
    putInt(out, bike);
    putInt(out, gear);
    putInt(out, coins);
    // Neither 0 nor 7 equals -1, the value of an unset setting, so a loaded setting cannot be
    // mistaken for a default.
    for (int s = 0; s < settings; ++s) putInt(out, s == 0 ? 0 : 7);
    return out;
}

}  // namespace

TEST(GameStateTest, FirstStartKeepsDefaultsAndWritesOnlyOnChange) {
    SharedProfile profile;
    LogRecorder log;
    // The first call builds the profile and tries to load it, so the recorder has to exist before
    // this line.
    GameState* gs = GameState::sharedGameState();
    EXPECT_TRUE(log.has("can not open file " + profile.file()));
    EXPECT_FALSE(log.has("read data"));
    EXPECT_EQ(gs->getCoins(), 500);
    // 0xffff marks a level that is open but not yet played; 0 marks one still locked.
    EXPECT_EQ(gs->getScore(1), 0xffff);
    EXPECT_EQ(gs->getScore(2), 0);
    EXPECT_EQ(gs->getScore(90), 0);
    EXPECT_TRUE(gs->havingProduct(1));
    EXPECT_TRUE(gs->havingProduct(7));
    EXPECT_FALSE(gs->havingProduct(2));
    EXPECT_EQ(gs->activeBike, 0);
    EXPECT_EQ(gs->riderGearLevel, 0);
    EXPECT_EQ(gs->settings[0], -1);
    EXPECT_TRUE(profile.dir.entries().empty()) << "nothing is written before the first change";

    gs->incCoins(5);
    // The shared profile is flushed before its file is read back.
    EXPECT_TRUE(gs->flush());
    EXPECT_TRUE(log.has("write data done"));
    auto bytes = readBytes(profile.file());
    ASSERT_EQ(bytes.size(), 632u);
    EXPECT_EQ(intAt(bytes, 0), 0xffff);
    EXPECT_EQ(intAt(bytes, 360), 1);       // product 1
    EXPECT_EQ(intAt(bytes, 360 + 24), 1);  // product 7
    EXPECT_EQ(intAt(bytes, 500), 505);
    // Byte 504 is the first setting, written as -1 while unset.
    EXPECT_EQ(intAt(bytes, 504), -1);
    EXPECT_EQ(profile.dir.entries(), std::vector<std::string>{"profiledata"}) << "no temporary file left";

    // The next start reads it back.
    GameState::resetSharedGameState();
    LogRecorder again;
    EXPECT_EQ(GameState::sharedGameState()->getCoins(), 505);
    EXPECT_TRUE(again.has("read data"));
    EXPECT_FALSE(again.has("old_version"));
}

TEST(GameStateTest, ProfileDirectoryIsCreatedPrivateAtFirstSave) {
    ScratchDir scratch;
    std::string dir = scratch.path() + "/share/ridgeline/";
    // The directory is set before the reset, so the object built next takes its path from it.
    // Neither "share" nor "ridgeline" exists yet, so the save has to make both.
    GameState::setProfileDirectory(dir);
    GameState::resetSharedGameState();
    LogRecorder log;
    GameState* gs = GameState::sharedGameState();
    EXPECT_EQ(gs->getPath(), scratch.path() + "/share/ridgeline/profiledata");
    gs->setCoins(42);
    gs->flush();
    EXPECT_EQ(readBytes(gs->getPath()).size(), 632u);
    struct stat st {};
    ASSERT_EQ(stat((scratch.path() + "/share/ridgeline").c_str(), &st), 0);
    // The mask strips the file type bits, leaving the permissions: full access for the owner, none
    // for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Drops the object that points into the scratch folder before that folder goes, then clears
    // the directory so later tests do not inherit it.
    GameState::resetSharedGameState();
    GameState::setProfileDirectory("");
}

TEST(GameStateTest, OldLayoutLoadsEightyOneLevelsAndIsConvertedBySave) {
    ScratchDir dir;
    std::string path = dir.file("profiledata");
    auto old = profileBytes(81, 0);
    // 81 scores, 32 products and 4 more values are 117 ints, or 468 bytes.
    ASSERT_EQ(old.size(), 468u);
    writeBytes(path, old);

    LogRecorder log;
    GameState gs(path);
    gs.readData();
    EXPECT_TRUE(log.has("old_version"));
    EXPECT_TRUE(log.has("read data"));
    for (int level = 1; level <= 81; ++level) EXPECT_EQ(gs.getScore(level), 99 + level) << level;
    // The old file has no room for these levels, so they must stay locked and not pick up the
    // product flags that follow score 81.
    for (int level = 82; level <= 90; ++level) EXPECT_EQ(gs.getScore(level), 0) << level;
    for (int p = 1; p <= 32; ++p) EXPECT_EQ(gs.havingProduct(p), (p - 1) % 3 == 0) << p;
    EXPECT_EQ(gs.wheelChoice, 3);
    EXPECT_EQ(gs.activeBike, 3);
    EXPECT_EQ(gs.riderGearLevel, 3);
    EXPECT_EQ(gs.getCoins(), 1234);
    for (int s : gs.settings) EXPECT_EQ(s, -1);

    // Saving writes the current layout whatever was loaded: the nine added scores push the purse
    // from byte 464 to byte 500.
    gs.save();
    auto saved = readBytes(path);
    ASSERT_EQ(saved.size(), 632u);
    EXPECT_EQ(intAt(saved, 80 * 4), 180);  // level 81
    EXPECT_EQ(intAt(saved, 81 * 4), 0);    // level 82, still locked
    EXPECT_EQ(intAt(saved, 500), 1234);
}

TEST(GameStateTest, CurrentLayoutWithoutSettingsKeepsSettingsUnset) {
    ScratchDir dir;
    std::string path = dir.file("profiledata");
    // Bike 6 belongs to product 7 and gear 3 to product 10, both owned in profileBytes, so loading
    // keeps the choices.
    auto bytes = profileBytes(90, 0, 5, 6, 3, 77);
    // 90 scores, 32 products and 4 values are 126 ints. The file stops right after the purse,
    // which must not make it count as the old layout.
    ASSERT_EQ(bytes.size(), 504u);
    writeBytes(path, bytes);

    LogRecorder log;
    GameState gs(path);
    gs.readData();
    EXPECT_FALSE(log.has("old_version"));
    EXPECT_EQ(gs.getScore(90), 189);
    EXPECT_EQ(gs.wheelChoice, 5);
    EXPECT_EQ(gs.activeBike, 6);
    EXPECT_EQ(gs.riderGearLevel, 3);
    EXPECT_EQ(gs.getCoins(), 77);
    for (int s : gs.settings) EXPECT_EQ(s, -1);
}

TEST(GameStateTest, FullFileRoundTripsByteForByte) {
    ScratchDir dir;
    std::string path = dir.file("profiledata");
    auto bytes = profileBytes(90, 32);
    ASSERT_EQ(bytes.size(), 632u);
    writeBytes(path, bytes);
    GameState gs(path);
    gs.readData();
    EXPECT_EQ(gs.settings[0], 0);
    EXPECT_EQ(gs.settings[31], 7);
    gs.save();
    // This works only because profileBytes holds nothing that loading corrects: the flags are 0 or
    // 1 and the chosen bike and gear are owned.
    EXPECT_EQ(readBytes(path), bytes);
}

TEST(GameStateTest, LoadingRemovesWhatAKilledSaveLeftBehindAndNothingElse) {
    ScratchDir dir;
    std::string path = dir.file("profiledata");
    auto bytes = profileBytes(90, 32);
    writeBytes(path, bytes);
    const std::string killed = ".rl-saving-profiledata.a1B2c3";  // a save killed before its rename
    writeBytes(dir.file(killed), {1, 2, 3});
    // The player's own files, however much they look like a temporary file.
    const char* kept[] = {"profiledata.backup", "profiledata.2026-1", "profiledata.a1B2c3",
                          "profiledata.old"};
    for (const char* name : kept) writeBytes(dir.file(name), {4});
    // A save another game is making right now holds its temporary file locked.
    const std::string running = dir.file(".rl-saving-profiledata.Zz9Yy8");
    writeBytes(running, {5});
    const int held = open(running.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // An flock belongs to the open file description, so the lock held through this descriptor also
    // stops the loader in the same process, which opens the file anew.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    GameState gs(path);
    gs.readData();
    EXPECT_NE(access(dir.file(killed).c_str(), F_OK), 0);
    for (const char* name : kept) EXPECT_EQ(access(dir.file(name).c_str(), F_OK), 0) << name;
    EXPECT_EQ(access(running.c_str(), F_OK), 0) << "a running save's file stays";
    // Closing the descriptor releases the lock, so it must come after the check that the file is
    // still there.
    close(held);
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(gs.coins, 1234);
}

TEST(GameStateTest, TruncatedFileKeepsDefaultsPastItsEnd) {
    ScratchDir dir;
    std::string path = dir.file("profiledata");
    auto bytes = profileBytes(90, 32);
    bytes.resize(360 + 4 * 5 + 2);  // 90 scores, five products and half a sixth
    writeBytes(path, bytes);
    LogRecorder log;
    GameState gs(path);
    gs.readData();
    EXPECT_TRUE(log.has("old_version"));  // 382 bytes: read as the old layout
    EXPECT_EQ(gs.getScore(81), 180);
    EXPECT_EQ(gs.getScore(82), 0) << "past the 81 old-layout scores";
    // In the old layout the purse sits at byte 464, beyond the 382 bytes there are, so the
    // starting 500 coins remain.
    EXPECT_EQ(gs.getCoins(), 500);
}

TEST(GameStateTest, PurseRefusesToGoBelowZero) {
    ScratchDir dir;
    LogRecorder log;
    GameState gs(dir.file("profiledata"));
    // Setting the field directly saves nothing, so the folder stays empty until a payment
    // succeeds.
    gs.coins = 19;
    EXPECT_EQ(gs.decCoins(20), -1);
    EXPECT_EQ(gs.getCoins(), 19);
    EXPECT_FALSE(log.has("write data done")) << "a refused payment saves nothing";
    EXPECT_TRUE(dir.entries().empty());
    // Spending the purse down to exactly 0 is allowed. A success returns the new balance, which is
    // how 0 here differs from the -1 of a refusal.
    EXPECT_EQ(gs.decCoins(19), 0);
    EXPECT_EQ(gs.getCoins(), 0);
    EXPECT_EQ(gs.decCoins(1), -1);
    EXPECT_EQ(gs.incCoins(30), 30);
    // One save for the payment of 19 and one for the 30 coins added; the two refusals add none.
    EXPECT_EQ(log.count("write data done"), 2);
    EXPECT_EQ(intAt(readBytes(dir.file("profiledata")), 500), 30);
}

TEST(GameStateTest, ScoresAndTotals) {
    ScratchDir dir;
    LogRecorder log;
    GameState gs(dir.file("profiledata"));
    gs.setScore(2, 250);
    EXPECT_EQ(gs.getScore(1), 0xffff);
    EXPECT_EQ(gs.getTotalScores(), 250) << "an unplayed level counts 0";
    gs.setScore(3, 0xffff);
    gs.setScore(90, 1000);
    // 250 + 1000: level 3 now holds 0xffff, which counts as nothing, just as level 1 does.
    EXPECT_EQ(gs.getTotalScores(), 1250);
    EXPECT_EQ(gs.getScore(91), 0);
    EXPECT_EQ(gs.getScore(0), 0);
    EXPECT_EQ(gs.getScore(-5), 0);
    gs.setScore(91, 5);  // ignored
    gs.setScore(0, 5);
    EXPECT_EQ(gs.getTotalScores(), 1250);
    // Level 90 is the last score, at byte 356, right before the first product at 360.
    EXPECT_EQ(intAt(readBytes(dir.file("profiledata")), 89 * 4), 1000);
}

TEST(GameStateTest, ProductsOutsideTheCatalogueAreNeverOwned) {
    ScratchDir dir;
    LogRecorder log;
    GameState gs(dir.file("profiledata"));
    EXPECT_FALSE(gs.havingProduct(0));
    EXPECT_FALSE(gs.havingProduct(33));
    gs.buyProduct(33);
    gs.buyProduct(0);
    // A purchase outside 1 to 32 is ignored completely: not even an unchanged profile is written.
    EXPECT_TRUE(dir.entries().empty());
    gs.buyProduct(32);
    EXPECT_TRUE(gs.havingProduct(32));
    // Product 32 takes bytes 484 to 487, so a write one slot further would land in the wheel
    // choice.
    EXPECT_EQ(intAt(readBytes(dir.file("profiledata")), 360 + 31 * 4), 1);
}

TEST(GameStateTest, ValuesThatWouldIndexATableOutOfRangeFallBack) {
    struct Case {
        const char* what;
        std::size_t offset;
        int stored;
        int expectWheel, expectBike, expectGear;
        bool product1, product2;
    };
    // Bike b needs product b + 1, so bike 9 passes with product 10 and bike 11 fails with product
    // 12. A rejected choice falls back to 0 and leaves the others alone. A product flag other than
    // 1 means not owned, except for product 1, which stays owned whatever was stored.
    const Case cases[] = {
        {"bike 12", 492, 12, 3, 0, 3, true, false},
        {"bike -1", 492, -1, 3, 0, 3, true, false},
        {"bike 9 is fine", 492, 9, 3, 9, 3, true, false},
        {"bike 11 is not owned", 492, 11, 3, 0, 3, true, false},
        {"wheel 12", 488, 12, 0, 3, 3, true, false},
        {"wheel huge", 488, 0x7fffffff, 0, 3, 3, true, false},
        {"gear 4", 496, 4, 3, 3, 0, true, false},
        {"gear -2", 496, -2, 3, 3, 0, true, false},
        {"gear 2 is not owned", 496, 2, 3, 3, 0, true, false},
        {"gear 0 is fine", 496, 0, 3, 3, 0, true, false},
        {"product 1 flag 2", 360, 2, 3, 3, 3, true, false},
        {"product 1 flag 0: the starting bike is owned again", 360, 0, 3, 3, 3, true, false},
        {"product 2 flag -1", 364, -1, 3, 3, 3, true, false},
        {"product 2 flag 1 is fine", 364, 1, 3, 3, 3, true, true},
        {"product 4 not owned: bike 3 is not", 372, 0, 3, 0, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        auto bytes = profileBytes(90, 32);
        // Writes the stored value over four bytes, lowest byte first: 12 becomes 0c 00 00 00 and
        // -1 becomes four ff bytes.
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(unsigned(c.stored) >> (8 * i));
        // Products 1 and 2 of profileBytes are 1 and 0.
        writeBytes(dir.file("profiledata"), bytes);
        LogRecorder log;
        GameState gs(dir.file("profiledata"));
        gs.readData();
        EXPECT_EQ(gs.wheelChoice, c.expectWheel);
        EXPECT_EQ(gs.activeBike, c.expectBike);
        EXPECT_EQ(gs.riderGearLevel, c.expectGear);
        EXPECT_EQ(gs.havingProduct(1), c.product1);
        EXPECT_EQ(gs.havingProduct(2), c.product2);
        // Looks at the stored flag itself, since havingProduct(1) would not show whether a loaded
        // 2 was left in the array.
        EXPECT_EQ(gs.products[0] == 0 || gs.products[0] == 1, true);
    }
}

TEST(GameStateTest, PackageNameFormsThePathOnlyWhenItIsSafe) {
    struct Case {
        const char* name;
        bool valid;
    };
    // Letters, digits, underscores and single dots between parts pass. An empty name, a dot at
    // either end, two dots in a row, a slash, white space or a non-ASCII letter is refused, so a
    // name cannot lead out of its own folder.
    const Case cases[] = {
        {"com.example.ridgeline", true},
        {"a", true},
        {"org_x.game2.Main_1", true},
        {"", false},
        {".", false},
        {"..", false},
        {"com..evil", false},
        {".com.x", false},
        {"com.x.", false},
        {"../../etc", false},
        {"com/evil", false},
        {"com.ex ample", false},
        {"com.ex\tample", false},
        {"com.éx", false},
        {"com.x\n", false},
    };
    FakeBridge bridge;
    HostBridge::install(&bridge);
    // With no directory set, the path is formed from the package name the bridge reports, which is
    // the case tested here.
    GameState::setProfileDirectory("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameState::isValidPackageName(c.name), c.valid);
        bridge.package = c.name;
        LogRecorder log;
        std::string path = GameState::defaultProfilePath();
        if (c.valid) {
            EXPECT_EQ(path, std::string("/data/data/") + c.name + "/profiledata");
        } else {
            // A refusal gives an empty path, not one built from a cleaned-up name.
            EXPECT_EQ(path, "");
            EXPECT_TRUE(log.has("package name refused"));
        }
    }
    EXPECT_FALSE(GameState::isValidPackageName(nullptr));

    // A refused name leaves the profile in memory: defaults, and saves that say they failed.
    bridge.package = "../../tmp/x";
    // The path is chosen when the shared object is built, so the old one has to go for the refused
    // name to take effect.
    GameState::resetSharedGameState();
    {
        LogRecorder log;
        GameState* gs = GameState::sharedGameState();
        EXPECT_EQ(gs->getPath(), "");
        EXPECT_TRUE(log.has("can not open file"));
        EXPECT_EQ(gs->getCoins(), 500);
        gs->setCoins(10);
        // The save has no file to write to and logs that, while the new amount still holds in
        // memory.
        EXPECT_TRUE(log.has("can not create file"));
        EXPECT_EQ(gs->getCoins(), 10);
    }
    // The object with the empty path is dropped so that the next test builds its own.
    GameState::resetSharedGameState();
    HostBridge::install(nullptr);
}

TEST(GameStateTest, FailedSaveLeavesTheOldProfileWhole) {
    ScratchDir dir;
    std::string path = dir.file("profiledata");
    LogRecorder log;
    GameState gs(path);
    // This first save succeeds and gives the 632 bytes that the failed one must leave unchanged.
    gs.setCoins(111);
    auto before = readBytes(path);
    ASSERT_EQ(before.size(), 632u);

    // A file size limit makes the write itself fail (root ignores permissions, not this).
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the size limit raises SIGXFSZ, which ends the process by default; when it is
    // ignored, the write returns an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    // 100 bytes is far below the 632 a save needs. Only the soft limit is lowered, so the process
    // may raise it again afterwards.
    tiny.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    gs.setCoins(222);
    // The limit covers the whole process, so it is lifted before any check runs or another file is
    // written.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(log.has("can not create file " + path));
    // The save writes to a temporary file and renames it when complete, so a write that breaks off
    // never touches the old profile.
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(gs.getCoins(), 222) << "the change stays in memory for this run";
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"profiledata"}) << "the temporary file is removed";

    // A directory that cannot hold files: the same line, nothing else happens.
    GameState nowhere(path + "/inside/profiledata");
    LogRecorder log2;
    nowhere.save();
    EXPECT_TRUE(log2.has("can not create file " + path + "/inside/profiledata"));
}
