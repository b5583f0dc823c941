// The end of a real race for the player's record: the finish score with its time bonus, the best
// score kept, the next level unlocked (none after level 90), a failed race leaving the profile
// alone, and the hand-over to the result screen.
#include <gtest/gtest.h>

#include <array>

#include "app/HostBridge.h"
#include "hud_rig.h"
#include "race/PassLevelLayer.h"

namespace {

constexpr int kUnlocked = GameState::kUnlocked;

std::array<int, GameManager::kLevelCount> allScores() {
    std::array<int, GameManager::kLevelCount> s{};
    for (int level = 1; level <= GameManager::kLevelCount; ++level)
        s[level - 1] = GameState::sharedGameState()->getScore(level);
    return s;
}

PassLevelLayer* resultScreen() {
    rl::Scene* s = rl::Director::shared()->getRunningScene();
    if (!s) return nullptr;
    for (rl::Node* child : s->getChildren())
        if (auto* p = dynamic_cast<PassLevelLayer*>(child)) return p;
    return nullptr;
}

}  // namespace

class ScoringTest : public HudRaceTest {
protected:
    void SetUp() override {
        HudRaceTest::SetUp();
        if (IsSkipped()) return;
        HostBridge::install(&bridge);
    }
    void TearDown() override {
        HudRaceTest::TearDown();
        HostBridge::install(nullptr);
    }
    // Puts the bike just past the finish line with `seconds` left and nothing picked up; the next
    // frame's end check sees it.
    void crossFinishWith(int seconds) {
        race()->score = 0;
        race()->timeLeft = seconds;
        const float w = bike()->getContentSize().width;
        bike()->setPosition(race()->hillOffsetX - w + 1, bike()->getPosition().y);
        frames(1);
    }
    int adCount(int code) const {
        int n = 0;
        for (int c : bridge.adCodes) n += c == code;
        return n;
    }

    statetest::FakeBridge bridge;
};

TEST_F(ScoringTest, FinishingLevelSevenWithFortyOneSecondsScoresOneHundredTwentyThree) {
    struct Case {
        int best, next;            // the profile's values for levels 7 and 8 before the race
        int bestAfter, nextAfter;  // and after it
    } cases[] = {
        {kUnlocked, 0, 123, kUnlocked},    // first pass: scored, the next level opens
        {100, kUnlocked, 123, kUnlocked},  // a better score replaces the best
        {200, 350, 200, 350},              // a lower one keeps it; a passed next level stays
        {123, 0, 123, kUnlocked},          // the same score changes nothing but the next level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.best);
        statetest::LogRecorder log;
        rl::setTraceEnabled(true);
        start(7);
        profile()->setScore(7, c.best);
        profile()->setScore(8, c.next);
        frames(10);
        bridge.adCodes.clear();
        crossFinishWith(41);

        EXPECT_TRUE(race()->raceOver);
        EXPECT_EQ(race()->score, 123);
        EXPECT_EQ(race()->endReason, mainSceneLayer::kFinish);
        EXPECT_EQ(profile()->getScore(7), c.bestAfter);
        EXPECT_EQ(profile()->getScore(8), c.nextAfter);
        EXPECT_EQ(gm()->raceOutcome, 0);
        EXPECT_EQ(gm()->lastScore, 123) << "the result screen shows this race's score";
        EXPECT_EQ(GameManager::GetStarsCount(gm()->lastScore), 0);
        EXPECT_EQ(adCount(5), 1);
        EXPECT_TRUE(log.has("trace: race end level=7 outcome=passed reason=finish score=123"));
        // The profile on disk says the same.
        GameState::resetSharedGameState();
        EXPECT_EQ(profile()->getScore(7), c.bestAfter);
        EXPECT_EQ(profile()->getScore(8), c.nextAfter);

        // The result screen takes over after the fade.
        frames(40);
        EXPECT_NE(resultScreen(), nullptr);
        EXPECT_EQ(RaceFixture::runningRace(), nullptr);
        fixture.reset();
    }
}

TEST_F(ScoringTest, PassingLevelNinetyUnlocksNothing) {
    start(90);
    profile()->setScore(90, kUnlocked);
    for (int level = 1; level < 90; ++level) profile()->setScore(level, level % 3 ? 0 : kUnlocked);
    const auto before = allScores();
    frames(10);
    crossFinishWith(20);
    EXPECT_EQ(gm()->raceOutcome, 2);
    EXPECT_EQ(gm()->lastScore, 60);
    auto after = allScores();
    EXPECT_EQ(after[89], 60);
    after[89] = before[89];
    EXPECT_EQ(after, before) << "no other level changes";
    frames(40);
    EXPECT_NE(resultScreen(), nullptr);
}

TEST_F(ScoringTest, AFailedRaceLeavesTheProfileAndHandsOverAfterTwoSeconds) {
    start(3);
    profile()->setScore(3, 250);
    profile()->setScore(4, 0);
    const auto before = allScores();
    bridge.adCodes.clear();
    race()->score = 500;
    race()->timeLeft = 1;
    frames(62);
    ASSERT_TRUE(race()->raceOver);
    EXPECT_EQ(gm()->raceOutcome, 1);
    EXPECT_EQ(gm()->failReason, 0);
    frames(110);
    EXPECT_EQ(adCount(5), 0) << "the hand-over waits 2 s";
    EXPECT_EQ(RaceFixture::runningRace(), race());
    frames(15);
    EXPECT_EQ(adCount(5), 1);
    frames(40);
    EXPECT_NE(resultScreen(), nullptr);
    EXPECT_EQ(allScores(), before);
}
