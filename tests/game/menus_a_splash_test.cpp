// The splash screen: the hand-over at its 3 s clock once the host is ready, the ten-tap switch of
// the frame-rate display, the stored sound setting and the privacy link.
#include "menus/mainMenuLayer.h"
#include "menus/splashLayer.h"
#include "menus_a_support.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"

namespace {

using menustest::ScreenTest;

// Every case runs on the ScreenTest fixture, whose SetUp zeroes splashLayer::tapCount and resets
// the director once per test. A test that builds several splashes has to repeat those steps
// itself.
class SplashTest : public ScreenTest {};

TEST_F(SplashTest, WaitsWhileTheHostSaysNoAndGoesOnAtTheNextTickAfterYes) {
    // Code 101 is the question the splash puts to the host. It has to be set before start, because
    // a code with no entry is answered with 1.
    bridge.gsAnswers[101] = 0;
    start(splashLayer::scene());
    frames(framesOf(9.5));
    EXPECT_EQ(runningScreen(), "splashLayer");
    EXPECT_EQ(bridge.gsCount(101), 3) << "asked at 3, 6 and 9 s";

    bridge.gsAnswers[101] = 1;
    // 570 frames have run since start, which itself ran one. These 148 bring the total to 719, one
    // short of the 720 that make 12 s, so the yes is already set but the splash has not asked
    // again.
    frames(framesOf(12.0 - 9.5) - 2);
    EXPECT_EQ(runningScreen(), "splashLayer") << "nothing happens between ticks";
    frames(2);
    EXPECT_EQ(runningScreen(), "fade");
    // The fade lasts 0.5 s, or 30 frames, and one more frame lets the main menu become the running
    // scene.
    frames(framesOf(0.5) + 1);
    EXPECT_EQ(runningScreen(), "mainMenuLayer");
    EXPECT_EQ(bridge.gsCount(101), 4);
}

TEST_F(SplashTest, TheEarliestHandOverIsThreeSecondsIn) {
    start(splashLayer::scene());  // the host is ready from the start
    // With the frame run by start this makes 178 frames, just under the 180 of the first tick, so
    // the host must not have been asked yet.
    frames(framesOf(3.0) - 3);
    EXPECT_EQ(runningScreen(), "splashLayer");
    EXPECT_EQ(bridge.gsCount(101), 0);
    frames(3);
    EXPECT_EQ(bridge.gsCount(101), 1);
    frames(framesOf(0.5) + 1);
    EXPECT_EQ(runningScreen(), "mainMenuLayer");
}

TEST_F(SplashTest, TenTapsSwitchTheFrameRateDisplayOnWhenTheSplashHandsOver) {
    struct Case {
        int taps;
        bool statsShown;
    };
    // 9 and 10 pin the threshold from both sides, and 13 shows that further taps leave the switch
    // on.
    for (Case c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{13, true}}) {
        rl::Director::shared()->reset();
        rl::Director::shared()->setDisplayStats(false);
        // tapCount is static and survives the director's reset, so without this line the counts of
        // the earlier cases would add up.
        splashLayer::tapCount = 0;
        start(splashLayer::scene());
        // A tap takes two frames, so even 13 taps use only 26 of the 180 frames before the
        // hand-over.
        for (int i = 0; i < c.taps; ++i) tap({100, 200});  // on the picture, away from the link
        EXPECT_EQ(splashLayer::tapCount, c.taps);
        EXPECT_EQ(screen<splashLayer>()->debugTapsReached, c.statsShown) << c.taps << " taps";
        EXPECT_FALSE(rl::Director::shared()->isDisplayStats()) << "only at the hand-over";
        // This covers the 3 s wait and the 0.5 s fade, whatever number of frames the taps have
        // already used.
        frames(framesOf(3.5) + 2);
        EXPECT_EQ(runningScreen(), "mainMenuLayer");
        EXPECT_EQ(rl::Director::shared()->isDisplayStats(), c.statsShown) << c.taps << " taps";
    }
}

TEST_F(SplashTest, TapsCountOverTheWholeRun) {
    // Five taps on one splash and five on the next still make ten.
    start(splashLayer::scene());
    for (int i = 0; i < 5; ++i) tap({100, 200});
    // Only the director is reset here. tapCount is left alone on purpose, since the test is about
    // the count passing from one splash to the next.
    rl::Director::shared()->reset();
    start(splashLayer::scene());
    for (int i = 0; i < 5; ++i) tap({100, 200});
    EXPECT_TRUE(screen<splashLayer>()->debugTapsReached);
}

TEST_F(SplashTest, AppliesAndStoresTheSoundSetting) {
    struct Case {
        int stored;      // settings[0] in the profile file, -1 never set
        float volume;    // effects and music afterwards
        int afterwards;  // settings[0] in the file afterwards
    };
    for (Case c : {Case{-1, 1.0f, 1}, Case{0, 0.0f, 0}, Case{1, 1.0f, 1}}) {
        GameState::resetSharedGameState();
        GameState* state = GameState::sharedGameState();
        state->settings[0] = c.stored;
        state->save();
        // The shared state is dropped again after saving, so the splash has to work from the
        // stored value and not from the object changed above.
        GameState::resetSharedGameState();
        // 0.5 matches none of the expected volumes, so a splash that left the volumes alone would
        // fail every case.
        rl::Audio::instance().setEffectsVolume(0.5f);
        rl::Audio::instance().setMusicVolume(0.5f);

        rl::Director::shared()->reset();
        start(splashLayer::scene());
        EXPECT_FLOAT_EQ(rl::Audio::instance().effectsVolume(), c.volume) << c.stored;
        EXPECT_FLOAT_EQ(rl::Audio::instance().musicVolume(), c.volume) << c.stored;
        // The bytes are read straight from the file, so pending changes must be written out first.
        GameState::flushSharedGameState();
        std::vector<unsigned char> bytes = statetest::readBytes(profile.file());
        // The size is asserted first so that the read at settingsAt stays within the bytes.
        ASSERT_EQ(bytes.size(), GameState::kFileSize);
        // settings[0] lies behind 126 four-byte values, at byte 504.
        const std::size_t settingsAt = (90 + 32 + 4) * 4;
        EXPECT_EQ(statetest::intAt(bytes, settingsAt), c.afterwards) << c.stored;
    }
}

TEST_F(SplashTest, PrivacyLinkOpensThePageOfTheLanguage) {
    for (rl::Language lang : {rl::Language::English, rl::Language::Chinese}) {
        // The language must be in place before the splash is built and its link tapped.
        rl::setCurrentLanguage(lang);
        // Cleared for each language, so that the size check below proves one tap opens exactly one
        // page.
        bridge.urls.clear();
        rl::Director::shared()->reset();
        start(splashLayer::scene());
        rl::Menu* link = nullptr;
        for (rl::Node* child : screen<splashLayer>()->getChildren())
            if (auto* m = dynamic_cast<rl::Menu*>(child)) link = m;
        ASSERT_NE(link, nullptr);
        tapNode(link->getChildren().front());
        ASSERT_EQ(bridge.urls.size(), 1u);
        EXPECT_EQ(bridge.urls[0], lang == rl::Language::Chinese
                                      ? "https://www.ridgeline.test/privacy_policy.html"
                                      : "https://www.ridgeline.test/privacypolicy.html");
        EXPECT_EQ(splashLayer::tapCount, 0) << "a tap on the link is the link's alone";
    }
}

TEST_F(SplashTest, CornerLinesSitInsideTheWindowOneAboveTheOther) {
    // The frame is twice the design size on both axes, so only the aspect ratio changes, from 1.5
    // at 480 to about 2.2 at 711.
    for (float designW : {480.0f, 533.0f, 568.0f, 711.0f}) {
        rl::Director::shared()->reset();
        setWindow(designW * 2, 640, designW, 320);
        start(splashLayer::scene());
        const rl::Size win = rl::Director::shared()->getWinSize();
        rl::Node* link = nullptr;
        rl::LabelTTF* version = nullptr;
        for (rl::Node* child : screen<splashLayer>()->getChildren()) {
            if (auto* m = dynamic_cast<rl::Menu*>(child)) link = m->getChildren().front();
            if (auto* l = dynamic_cast<rl::LabelTTF*>(child)) version = l;
        }
        // Both nodes are dereferenced below, so a missing one must end the test here.
        ASSERT_TRUE(link && version);
        EXPECT_EQ(version->getString(), "Ver 3.61.69");
        // Readable on the light grass: light text with a dark rim.
        EXPECT_GT(version->getOutlineWidth(), 0);
        EXPECT_GT(version->getColor().g, 200);
        rl::Rect a = worldBox(link), b = worldBox(version);
        EXPECT_TRUE(inside(a, win) && inside(b, win)) << designW;
        EXPECT_FALSE(overlap(a, b)) << designW;
        // y grows upwards, so the link is the upper of the two lines.
        EXPECT_GT(a.minY(), b.minY());
        // Both lines end at the same right margin, 1 % of the width: at 480 points that is x =
        // 475.2.
        EXPECT_NEAR(a.maxX(), 0.99f * win.width, 0.01f);
        EXPECT_NEAR(b.maxX(), 0.99f * win.width, 0.01f);
    }
}

}  // namespace
