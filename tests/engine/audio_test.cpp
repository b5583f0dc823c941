// Audio: the silent backend and its counters, the fallback when no device opens, and SDL_mixer
// on SDL's dummy driver with a WAV the test writes.
#include "audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Log.h"

namespace rl {
namespace {

// 0.2 s of a 440 Hz tone, 16-bit mono.
void writeWav(const std::string& path) {
    // n is 22050 / 5 = 4410 samples, and a peak of 8000 stays well inside the 16-bit range, so the
    // cast cannot overflow.
    const int rate = 22050, n = rate / 5;
    std::vector<int16_t> samples(n);
    for (int i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    uint32_t data = n * 2;
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 4410 * 2 = 8820 bytes of samples, so 8856.
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // A 16-byte format chunk: PCM, one channel, the rate, bytes per second (rate * 2), bytes per
    // sample frame (2) and bits per sample. These must agree with the samples written below.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::fwrite(samples.data(), 2, n, f);
    std::fclose(f);
}

// Audio is one instance for the whole process, so each test gets its own asset folder here and
// hands back a closed Audio and the old asset root.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rl-audio-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        writeWav(root_ + "/beep.wav");
        oldRoot_ = FileUtils::assetRoot();
        FileUtils::setAssetRoot(root_);
    }
    void TearDown() override {
        // The sinks set by the tests capture locals by reference, so none may stay installed once
        // a test body has returned.
        setLogSink(nullptr);
        Audio::instance().close();
        FileUtils::setAssetRoot(oldRoot_);
        std::filesystem::remove_all(root_);
    }
    std::string root_, oldRoot_;
};

TEST_F(AudioTest, SilentBackendCountsWhatTheGameAskedFor) {
    Audio& a = Audio::instance();
    a.open(true);
    EXPECT_TRUE(a.isSilent());
    // The counters belong to the shared instance and may already hold earlier tests' calls, so
    // later checks compare against these starting values.
    int effects = a.effectsPlayed(), music = a.musicStarts();

    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    a.preloadEffect("beep.wav");
    EXPECT_NE(a.playEffect("beep.wav"), 0u);
    EXPECT_EQ(a.playEffect("gone.mp3"), 0u);
    EXPECT_EQ(a.playEffect("gone.mp3"), 0u);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u) << "one line per missing sound";
    EXPECT_NE(lines[0].find("gone.mp3"), std::string::npos);
    // The counter counts requests, not successes: one good play and two of the missing file make
    // 3, while the preload adds nothing. The last effect is likewise the last name asked for, even
    // though it failed.
    EXPECT_EQ(a.effectsPlayed(), effects + 3);
    EXPECT_EQ(a.lastEffect(), "gone.mp3");

    a.playBackgroundMusic("beep.wav");
    EXPECT_EQ(a.musicStarts(), music + 1);
    EXPECT_EQ(a.currentMusic(), "beep.wav");
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "");

    // Volumes are clamped to 0..1 at both ends.
    a.setEffectsVolume(1.5f);
    EXPECT_EQ(a.effectsVolume(), 1.0f);
    a.setMusicVolume(-1);
    EXPECT_EQ(a.musicVolume(), 0.0f);
    // Put back to full, since the shared instance outlives this test.
    a.setMusicVolume(1);
}

TEST_F(AudioTest, RequestsBeforeOpenAreSilentNotLost) {
    Audio& a = Audio::instance();
    a.close();
    int effects = a.effectsPlayed();
    a.playEffect("beep.wav");
    EXPECT_EQ(a.effectsPlayed(), effects + 1);
    EXPECT_TRUE(a.isSilent());
}

TEST_F(AudioTest, NoDeviceRunsSilentAndSaysSoOnce) {
    // The threadsafe style starts the test binary anew for the child instead of only forking, so
    // the child's Audio has not been opened by earlier tests. Exit code 100 marks a run that was
    // not silent, apart from any plausible line count.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child process, so "once" is counted from a fresh start. Exit code = lines said.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            int said = 0;
            setLogSink([&](const std::string& l) { said += l.find("running silent") != std::string::npos; });
            Audio::instance().open(false);
            bool silent = Audio::instance().isSilent();
            Audio::instance().open(false);
            Audio::instance().playEffect("beep.wav");
            std::exit(silent && Audio::instance().isSilent() ? said : 100);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(AudioTest, MixerPlaysEffectsAndLoopsMusicOnTheDummyDriver) {
    // SDL reads the driver name when its audio starts, so this must come before open.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio& a = Audio::instance();
    a.open(false);
    if (a.isSilent()) GTEST_SKIP() << "SDL_mixer does not open on the dummy driver here";
    unsigned id = a.playEffect("beep.wav");
    EXPECT_NE(id, 0u);
    unsigned loop = a.playEffect("beep.wav", true);
    EXPECT_NE(loop, id);
    // A looped effect does not end by itself; it is stopped through the id that playEffect
    // returned.
    a.stopEffect(loop);
    a.stopAllEffects();

    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(a.playEffect("gone.wav"), 0u);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("gone.wav"), std::string::npos);

    a.playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseAll();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    // pauseAll and resumeAll must reach the music as well as the effects.
    a.resumeAll();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace rl
