// A race started straight from the command line skips the splash, which is where the player's sound
// setting is applied; the direct start must apply it itself.
#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/RaceStart.h"
#include "audio/Audio.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

namespace {

// Pairs a stored sound setting with the volume a direct start must leave behind. The rows used
// below expect 0 to mute and both 1 and -1 to give full volume.
struct RaceStartCase {
    int soundSetting;
    float volume;
};

class RaceStartTest : public ::testing::TestWithParam<RaceStartCase> {
protected:
    // The factory is saved first because it is a static that outlives the test. The profile goes
    // to a scratch directory, so settings changed here stay out of any other profile.
    void SetUp() override {
        savedFactory_ = AppDelegate::firstSceneFactory;
        GameState::setProfileDirectory(dir_.path());
        GameState::resetSharedGameState();
    }
    void TearDown() override {
        AppDelegate::firstSceneFactory = savedFactory_;
        rl::Audio::instance().setEffectsVolume(1);
        rl::Audio::instance().setMusicVolume(1);
        GameState::resetSharedGameState();
    }
    statetest::ScratchDir dir_;
    AppDelegate::SceneFactory savedFactory_ = nullptr;
};

TEST_P(RaceStartTest, AppliesTheStoredSoundSetting) {
    GameState::sharedGameState()->settings[0] = GetParam().soundSetting;
    // Half volume matches neither expected result, so a start that leaves either volume alone
    // fails in every case, including those that expect 1.
    rl::Audio::instance().setEffectsVolume(0.5f);
    rl::Audio::instance().setMusicVolume(0.5f);

    ASSERT_TRUE(startRaceDirect(7, 1));
    EXPECT_EQ(GameManager::sharedGameManager()->currentLevel, 7);
    EXPECT_TRUE(GameManager::sharedGameManager()->steerMode);
    EXPECT_FLOAT_EQ(rl::Audio::instance().effectsVolume(), GetParam().volume);
    EXPECT_FLOAT_EQ(rl::Audio::instance().musicVolume(), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Settings, RaceStartTest,
                         ::testing::Values(RaceStartCase{0, 0.0f}, RaceStartCase{1, 1.0f},
                                           RaceStartCase{-1, 1.0f}));

// Level 0 and level 91 are the nearest refused numbers on either side of the accepted range.
TEST(RaceStart, RefusesALevelOutsideTheGame) {
    EXPECT_FALSE(startRaceDirect(0, 0));
    EXPECT_FALSE(startRaceDirect(91, 0));
}

}  // namespace
