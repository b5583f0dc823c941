// Replays in the game: a crash and a time-out play again to the same end; the best passed run
// rides along as a ghost that changes nothing; "Watch" on the result screen plays the run just
// ridden with the player's profile untouched, and a tap or the back key ends it early.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "base/AtomicFile.h"
#include "director/Input.h"
#include "director/KeyTouchMap.h"
#include "hud/ZoomButton.h"
#include "hud/mainSceneHud.h"
#include "hud_rig.h"
#include "race/PassLevelLayer.h"
#include "replay/RaceGhost.h"
#include "replay/ReplayFiles.h"
#include "replay/ReplaySession.h"
#include "scene/Scene.h"

namespace {

std::shared_ptr<const Replay>& runToPlay() {
    static std::shared_ptr<const Replay> run;
    return run;
}
rl::Scene* playScene() { return ReplaySession::instance().scenePlaying(runToPlay()); }

PassLevelLayer* resultScreen() {
    rl::Scene* s = rl::Director::shared()->getRunningScene();
    if (!s || s->isTransition()) return nullptr;
    for (rl::Node* child : s->getChildren())
        if (auto* layer = dynamic_cast<PassLevelLayer*>(child)) return layer;
    return nullptr;
}

class ReplayRaceTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        if (IsSkipped()) return;
        ReplaySession::instance().install();
        ReplaySession::instance().setKeepBestRuns(false);
    }
    void TearDown() override {
        ReplaySession::instance().uninstall();
        runToPlay().reset();
        RaceTest::TearDown();
    }
    // Frames until the race's end line is written (or the limit).
    void rideToTheEnd(int limitFrames, bool throttle, float tilt) {
        if (throttle) fixture->holdThrottle();
        for (int f = 0; f < limitFrames && race()->endLine.empty(); ++f) {
            if (tilt != 0) fixture->input().accelerometer(tilt, 0, -1);
            frames(1);
        }
        if (throttle) fixture->lift(1);
    }
    std::string playAgain(const std::shared_ptr<const Replay>& run) {
        runToPlay() = run;
        RaceSetup s = setupFor(run->level);
        s.surfaceWidth = 1024;  // 4:3, 480 points wide; the run was ridden 568 wide
        s.surfaceHeight = 768;
        s.scene = &playScene;
        start(s);
        rideToTheEnd(120 * 60, false, 0);
        return race()->endLine;
    }
};

// Markers of the ghost on the screen: its picture, not the player's marker, and shown with every
// node above it.
int ghostMarkersOnShow(const rl::Node* node, bool shown = true) {
    int n = 0;
    for (const rl::Node* child : node->getChildren()) {
        const bool on = shown && child->isVisible();
        const auto* hud = dynamic_cast<const mainSceneHud*>(node);
        if (on && hudtest::pictureOf(child) == "progress_moto.png" && !(hud && child == hud->progressMarker))
            ++n;
        n += ghostMarkersOnShow(child, on);
    }
    return n;
}

struct Ending {
    const char* name;
    bool throttle;
    float tilt;  // g, every frame
    const char* reason;
};

TEST_F(ReplayRaceTest, ACrashAndATimeOutPlayAgainToTheSameEnd) {
    const Ending endings[] = {
        {"crash", true, -0.6f, "reason=crash"},  // full throttle leaning back: over it goes
        {"time-out", false, 0.002f, "reason=timeout"},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        std::srand(3);
        start(1);
        rideToTheEnd(120 * 60, e.throttle, e.tilt);
        const std::string line = race()->endLine;
        ASSERT_NE(line.find(e.reason), std::string::npos) << line;
        const auto run = ReplaySession::instance().lastRun();
        ASSERT_TRUE(run);
        EXPECT_FALSE(run->passed);
        EXPECT_EQ(run->designWidth, 568);
        EXPECT_EQ(playAgain(run), line);
        EXPECT_TRUE(ReplaySession::instance().playMatched());
    }
}

TEST_F(ReplayRaceTest, TheBestRunRidesAlongAsAGhostAndChangesNothing) {
    statetest::ScratchDir dir;
    ReplaySession::instance().setKeepBestRuns(true);
    RaceSetup s = setupFor(1);
    s.profileDir = dir.path();
    std::srand(9);
    start(s);
    rideToTheEnd(60 * 60, true, 0.002f);
    const std::string first = race()->endLine;
    ASSERT_NE(first.find("outcome=passed"), std::string::npos) << first;
    ReplaySession::instance().flushWrites();
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/replays/level01.rlr").c_str(), &st), 0);

    // The same ride again, with the first one's ghost beside it.
    std::srand(9);
    start(s);
    std::vector<RaceGhost*> ghosts;
    for (rl::Node* child : race()->getChildren())
        if (auto* g = dynamic_cast<RaceGhost*>(child)) ghosts.push_back(g);
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_LT(ghosts[0]->getZOrder(), -15);  // under every part of the bike
    fixture->holdThrottle();
    for (int f = 0; f < 60 * 60 && race()->endLine.empty(); ++f) {
        fixture->input().accelerometer(0.002f, 0, -1);
        frames(1);
        if (f != 120) continue;
        ASSERT_TRUE(ghosts[0]->isShowing());
        // The same inputs: the ghost is where the bike is, give or take the poses' rounding.
        EXPECT_NEAR(ghosts[0]->getChildren()[0]->getPosition().x, bike()->getPosition().x, 3.0f);
        EXPECT_EQ(ghostMarkersOnShow(race()->hud), 1);  // its marker on the progress bar
    }
    EXPECT_EQ(race()->endLine, first);

    // The pause menu hides the progress bar, the ghost's marker with it.
    std::srand(9);
    start(s);
    frames(120);
    ASSERT_EQ(ghostMarkersOnShow(race()->hud), 1);
    race()->hud->actionPause(nullptr);
    frames(1);
    EXPECT_EQ(ghostMarkersOnShow(race()->hud), 0);
    race()->hud->removePause();
    frames(1);
    EXPECT_EQ(ghostMarkersOnShow(race()->hud), 1);

    // Turned off in the profile's settings: no ghost.
    std::srand(9);
    start(s);
    GameState::sharedGameState()->settings[GameState::kGhostSetting] = 0;
    frames(120);
    for (rl::Node* child : race()->getChildren()) {
        if (auto* g = dynamic_cast<RaceGhost*>(child)) {
            EXPECT_FALSE(g->isVisible());
        }
    }
}

TEST_F(ReplayRaceTest, OnlyABetterPassedRunReplacesTheBest) {
    statetest::ScratchDir dir;
    ReplaySession::instance().setKeepBestRuns(true);
    RaceSetup s = setupFor(1);
    s.profileDir = dir.path();
    const std::string best = dir.path() + "/replays/level01.rlr";
    std::srand(9);
    start(s);
    rideToTheEnd(60 * 60, true, 0.002f);
    ASSERT_NE(race()->endLine.find("outcome=passed"), std::string::npos);
    ReplaySession::instance().flushWrites();
    const auto kept = statetest::readBytes(best);
    ASSERT_FALSE(kept.empty());
    // A time-out and a crash are no passed runs; the same ride again is no better one.
    const Ending others[] = {{"time-out", false, 0.002f, "reason=timeout"},
                             {"crash", true, -0.6f, "reason=crash"},
                             {"the same", true, 0.002f, "outcome=passed"}};
    for (const Ending& e : others) {
        SCOPED_TRACE(e.name);
        std::srand(9);
        start(s);
        rideToTheEnd(120 * 60, e.throttle, e.tilt);
        ASSERT_NE(race()->endLine.find(e.reason), std::string::npos) << race()->endLine;
        ReplaySession::instance().flushWrites();
        EXPECT_EQ(statetest::readBytes(best), kept);
    }
    Replay stored;
    ASSERT_TRUE(ReplayFiles::read(best, stored));
    EXPECT_TRUE(stored.passed);
    EXPECT_EQ(stored.level, 1);
}

// The disk is never waited for on a frame: the best run (and the --record file beside it) are
// written by a thread of their own, and a disk that fails says so without losing the old best.
TEST_F(ReplayRaceTest, TheBestRunIsWrittenOffTheFrameAndAFailedWriteIsSaid) {
    statetest::ScratchDir dir;
    ReplaySession& session = ReplaySession::instance();
    session.setKeepBestRuns(true);
    std::atomic<bool> held{true}, full{false};
    std::atomic<int> writesOnTheGameThread{0};
    // The disk: held until the test lets it go, or full.
    const std::thread::id gameThread = std::this_thread::get_id();
    session.writeWith(
        [&](const std::string& p, const unsigned char* data, std::size_t size, std::string* reason) {
            if (std::this_thread::get_id() == gameThread) ++writesOnTheGameThread;
            for (int ms = 0; held && ms < 10000; ++ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (full) {
                *reason = "cannot write: No space left on device";
                return false;
            }
            return rl::writeFileAtomically(p, data, size, reason);
        });
    const std::string best = dir.path() + "/replays/level01.rlr", record = dir.path() + "/ride.rlr";
    session.setRecordFile(record);
    RaceSetup s = setupFor(1);
    s.profileDir = dir.path();
    std::srand(9);
    start(s);
    rideToTheEnd(60 * 60, true, 0.002f);
    ASSERT_NE(race()->endLine.find("outcome=passed"), std::string::npos);
    frames(30);  // the hand-over to the result screen goes on while the disk is held
    struct stat st {};
    EXPECT_NE(stat(best.c_str(), &st), 0);
    held = false;
    session.flushWrites();
    EXPECT_EQ(writesOnTheGameThread, 0);
    EXPECT_TRUE(session.recordWritten());
    // Both files, handed over on the same frame, reach the disk.
    Replay stored, recorded;
    ASSERT_TRUE(ReplayFiles::read(best, stored));
    ASSERT_TRUE(ReplayFiles::read(record, recorded));
    EXPECT_EQ(stored.endLine, recorded.endLine);

    // On a full disk the file is said not written, on the game's thread, and --record fails.
    full = true;
    statetest::LogRecorder log;
    std::srand(9);
    start(s);
    rideToTheEnd(60 * 60, true, 0.002f);
    ASSERT_FALSE(race()->endLine.empty());
    session.flushWrites();
    EXPECT_TRUE(log.has("replay " + record + " not written: cannot write: No space left on device"));
    EXPECT_FALSE(session.recordWritten());
}

TEST_F(ReplayRaceTest, WatchPlaysTheRunJustRiddenAndLeavesTheProfileAlone) {
    std::srand(4);
    start(1);
    ASSERT_TRUE(race()->hud);
    EXPECT_FALSE(race()->hud->getChildByTag(ReplaySession::kCaptionTag));
    rideToTheEnd(60 * 60, true, 0.002f);
    const std::string line = race()->endLine;
    ASSERT_FALSE(line.empty());
    PassLevelLayer* result = nullptr;
    for (int f = 0; f < 600 && !(result = resultScreen()); ++f) frames(1);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->watchButton);
    GameState* profile = GameState::sharedGameState();
    const int coins = profile->getCoins(), score = profile->getScore(1);
    const int lastScore = GameManager::sharedGameManager()->lastScore;
    statetest::LogRecorder log;

    auto tapWatch = [&] {
        const rl::Size sz = result->watchButton->getContentSize();
        const rl::Vec2 at = result->watchButton->convertToWorldSpace({sz.width / 2, sz.height / 2});
        frames(70);  // the result screen's fade and its one-second back key
        fixture->input().touchDown(1, at);
        frames(1);
        fixture->input().touchUp(1, at);
        frames(3);
    };
    tapWatch();
    ASSERT_TRUE(ReplaySession::instance().isPlaying());
    mainSceneLayer* played = nullptr;
    for (int f = 0; f < 60 && !played; ++f) {
        frames(1);
        played = RaceFixture::runningRace();
    }
    ASSERT_TRUE(played);
    EXPECT_NE(GameState::sharedGameState(), profile);  // a copy rides
    // The played race says it is not live; the live one said nothing.
    ASSERT_TRUE(played->hud);
    const rl::Node* caption = played->hud->getChildByTag(ReplaySession::kCaptionTag);
    ASSERT_TRUE(caption);
    EXPECT_EQ(hudtest::pictureOf(caption), "replaying.png");
    EXPECT_TRUE(caption->isVisible());
    // A key held as the played race binds its keys presses the key's finger anew: no tap.
    fixture->input().touchDown(rl::KeyTouchMap::kFirstFingerId, {500, 60});
    frames(1);
    ASSERT_FALSE(log.has("replay: skipped"));
    fixture->input().touchUp(rl::KeyTouchMap::kFirstFingerId, {500, 60});
    for (int f = 0; f < 60 * 60 && played->endLine.empty(); ++f) frames(1);
    EXPECT_EQ(played->endLine, line);
    for (int f = 0; f < 600 && !(result = resultScreen()); ++f) frames(1);
    ASSERT_TRUE(result);
    EXPECT_FALSE(ReplaySession::instance().isPlaying());
    EXPECT_EQ(GameState::sharedGameState(), profile);
    EXPECT_EQ(profile->getCoins(), coins);
    EXPECT_EQ(profile->getScore(1), score);
    EXPECT_EQ(GameManager::sharedGameManager()->lastScore, lastScore);
    EXPECT_EQ(rl::Director::shared()->getWinSize().width, 568);

    // Again, ended early by the back key, then by a tap: straight back to the result screen.
    for (const char* way : {"back key", "tap"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(result->watchButton);
        tapWatch();
        for (int f = 0; f < 60 && !RaceFixture::runningRace(); ++f) frames(1);
        ASSERT_TRUE(RaceFixture::runningRace());
        frames(60);
        log.lines.clear();
        if (std::string(way) == "tap") {
            fixture->input().touchDown(1, {100, 100});
            frames(1);
            fixture->input().touchUp(1, {100, 100});
        } else {
            fixture->input().backKey();
        }
        frames(1);
        EXPECT_TRUE(log.has("replay: skipped"));
        result = nullptr;
        for (int f = 0; f < 120 && !(result = resultScreen()); ++f) frames(1);
        ASSERT_TRUE(result);
        EXPECT_FALSE(ReplaySession::instance().isPlaying());
        EXPECT_EQ(GameState::sharedGameState()->getCoins(), coins);
    }
}

}  // namespace
