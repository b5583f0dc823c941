// The configuration tables, the music switch, localised picture names and the ad-pause wrapper.
#include <gtest/gtest.h>

#include <cstring>

#include "audio/Audio.h"
#include "base/Language.h"
#include "scene/Node.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

using statetest::FakeBridge;
using statetest::LogRecorder;
using statetest::SharedProfile;

// Checks GameManager's lookup tables against literal values, inside their range and past both
// ends, then the parts that keep state: the music switch, the buffers for localised names and the
// ad-pause wrapper. That state sits in process-wide objects (GameManager, the audio player, the
// language, the host bridge) and survives from one test to the next. So the tests first set what
// they depend on, and compare music starts with an earlier reading instead of a fixed number.
TEST(GameManagerTest, StarsFollowTheScoreThresholds) {
    // Both edges of each band are here: 301 to 450 gives one star, 451 to 600 two, 601 to 10000
    // three. Above 10000 the answer is 0, which also covers 0xffff, the score of an open but
    // unplayed level.
    const std::pair<int, int> cases[] = {
        {0, 0},   {300, 0},   {301, 1},   {450, 1},    {451, 2}, {600, 2},
        {601, 3}, {10000, 3}, {10001, 0}, {0xffff, 0}, {-5, 0},
    };
    for (auto [score, stars] : cases) EXPECT_EQ(GameManager::GetStarsCount(score), stars) << score;
}

TEST(GameManagerTest, PricesOfTheCatalogueAndOutsideIt) {
    // A price of 0 does not tell a free product from an unknown one: products 19 and 32 lie inside
    // the catalogue of 32, while 33, -1 and 1 << 30 must not index the table.
    const std::pair<int, int> cases[] = {
        {1, 0},    {2, 200},   {3, 500},   {4, 1000}, {5, 500},   {6, 2000},    {7, 0},     {8, 500},
        {9, 1000}, {10, 2000}, {11, 1000}, {12, 500}, {13, 1000}, {14, 500},    {15, 1000}, {18, 1000},
        {19, 0},   {32, 0},    {0, 0},     {33, 0},   {-1, 0},    {1 << 30, 0},
    };
    for (auto [product, price] : cases) EXPECT_EQ(GameManager::getProductsPrice(product), price) << product;
}

TEST(GameManagerTest, SmallTables) {
    for (int level : {1, 45, 90}) {
        EXPECT_EQ(GameManager::getLevelParam(level).goodsCount, 0);
        EXPECT_EQ(GameManager::getLevelParam(level).timeLimit, 60);
    }
    // Indexes 1 to 8 carry values; 0 and 9 are the neighbours that must give 0.
    const int vgt[] = {0, 10, 20, 40, 60, 80, 120, 150, 200, 0};
    for (int i = 0; i <= 9; ++i) EXPECT_EQ(GameManager::getVgtScores(i), vgt[i]) << i;
    EXPECT_FLOAT_EQ(GameManager::getGravity(), 5.0f);
    EXPECT_FLOAT_EQ(GameManager::getRiderDensity(), 40.0f);
    EXPECT_EQ(GameManager::getBigFontSize(), 12);
    // Three bytes packed into one int, lowest first: 198 + 41 * 256 = 10694.
    int c = GameManager::getMenuFontColor();
    EXPECT_EQ(c & 0xff, 198);
    EXPECT_EQ((c >> 8) & 0xff, 41);
    EXPECT_EQ((c >> 16) & 0xff, 0);
}

TEST(GameManagerTest, BikeAndGearTablesFollowTheProfileAndNeverReadPastThem) {
    SharedProfile profile;
    LogRecorder log;
    GameState* gs = GameState::sharedGameState();
    struct Case {
        int bike;
        float maxTurns, speedStep, mass, density, torque1, torque2;
    };
    // Bikes 6 and 11 share the same values, while 12 and -1 fall back to those of bike 0.
    const Case bikes[] = {
        {0, 6, 0.75f, 12, 40, 100, 50},  {1, 6, 0.75f, 16, 50, 130, 65},  {3, 8, 0.95f, 14, 45, 140, 70},
        {5, 8, 1.05f, 32, 50, 140, 70},  {6, 12, 1.15f, 40, 50, 180, 90}, {11, 12, 1.15f, 40, 50, 180, 90},
        {12, 6, 0.75f, 12, 40, 100, 50}, {-1, 6, 0.75f, 12, 40, 100, 50},
    };
    for (const Case& c : bikes) {
        // Written straight to the field, past the checks made when a profile is loaded, so
        // getMotoParam itself has to guard its index.
        gs->activeBike = c.bike;
        const MotoParam& m = GameManager::getMotoParam();
        EXPECT_FLOAT_EQ(m.maxTurns, c.maxTurns) << c.bike;
        EXPECT_FLOAT_EQ(m.speedStep, c.speedStep) << c.bike;
        EXPECT_FLOAT_EQ(m.chassisMass, c.mass) << c.bike;
        EXPECT_FLOAT_EQ(m.density, c.density) << c.bike;
        EXPECT_FLOAT_EQ(m.torqueFirst, c.torque1) << c.bike;
        EXPECT_FLOAT_EQ(m.torqueSecond, c.torque2) << c.bike;
    }
    // Gears 1 to 3 absorb 10, 20 and 50; no gear and any level outside the table tried here give
    // 0.
    const std::pair<int, int> gears[] = {{0, 0}, {1, 10}, {2, 20}, {3, 50}, {4, 0}, {-1, 0}, {1000, 0}};
    for (auto [gear, hits] : gears) {
        gs->riderGearLevel = gear;
        EXPECT_EQ(GameManager::getRiderPretect(), hits) << gear;
    }
}

TEST(GameManagerTest, MenuMusicStartsOnceAndTheRaceMusicFollowsTheBike) {
    SharedProfile profile;
    LogRecorder log;
    auto& audio = rl::Audio::instance();
    GameManager* gm = GameManager::sharedGameManager();
    // The flag is what makes a second menu call do nothing, so a value left by another test would
    // hide the first start.
    gm->menuMusicOn = false;

    int starts = audio.musicStarts();
    gm->playBgAudio(true);
    gm->playBgAudio(true);
    EXPECT_EQ(audio.musicStarts(), starts + 1);
    EXPECT_EQ(audio.currentMusic(), "menubgaudio.mp3");
    EXPECT_TRUE(gm->menuMusicOn);

    GameState* gs = GameState::sharedGameState();
    const std::pair<int, const char*> cases[] = {
        {0, "bgaudio.mp3"}, {4, "bgaudio.mp3"},   {5, "bgaudio2.mp3"},  {6, "bgaudio2.mp3"},
        {7, "bgaudio.mp3"}, {10, "bgaudio2.mp3"}, {11, "bgaudio2.mp3"},
    };
    for (auto [bike, music] : cases) {
        gs->activeBike = bike;
        // Going through the menu music makes the next race call a real switch. The count is read
        // after it, so only the race calls are measured.
        gm->playBgAudio(true);
        starts = audio.musicStarts();
        gm->playBgAudio(false);
        gm->playBgAudio(false);  // a restart: the race music already plays
        EXPECT_EQ(audio.musicStarts(), starts + 1) << bike;
        EXPECT_EQ(audio.currentMusic(), music) << bike;
        EXPECT_FALSE(gm->menuMusicOn);
    }
}

TEST(GameManagerTest, ARaceWithNoMusicBeforeItStartsTheRaceMusic) {
    SharedProfile profile;
    LogRecorder log;
    auto& audio = rl::Audio::instance();
    GameManager* gm = GameManager::sharedGameManager();
    GameState::sharedGameState()->activeBike = 5;

    // Straight into a race: nothing played yet, no menu music.
    audio.stopBackgroundMusic();
    // The flag is also false while race music plays, so it cannot show on its own that nothing is
    // playing; the race call still has to start its track here.
    gm->menuMusicOn = false;
    int starts = audio.musicStarts();
    gm->playBgAudio(false);
    EXPECT_EQ(audio.musicStarts(), starts + 1);
    EXPECT_EQ(audio.currentMusic(), "bgaudio2.mp3");
    EXPECT_FALSE(gm->menuMusicOn);
    gm->playBgAudio(false);  // the retry keeps it
    EXPECT_EQ(audio.musicStarts(), starts + 1);

    // Then out to the menu and back into a race: the usual switch.
    gm->playBgAudio(true);
    EXPECT_EQ(audio.currentMusic(), "menubgaudio.mp3");
    starts = audio.musicStarts();
    gm->playBgAudio(false);
    EXPECT_EQ(audio.musicStarts(), starts + 1);
    EXPECT_EQ(audio.currentMusic(), "bgaudio2.mp3");
}

TEST(GameManagerTest, LocalisedPictureNames) {
    rl::setCurrentLanguage(rl::Language::English);
    EXPECT_FALSE(GameManager::isCN());
    const char* name = "pass_next.png";
    // EXPECT_EQ on two char pointers compares addresses, so this demands the caller's own pointer
    // back, not an equal copy.
    EXPECT_EQ(GameManager::localeImage(name), name) << "unchanged, the same string";

    rl::setCurrentLanguage(rl::Language::Chinese);
    EXPECT_TRUE(GameManager::isCN());
    EXPECT_STREQ(GameManager::localeImage("pass_next.png"), "pass_next-cn.png");

    // Three results stay valid together; the fourth call reuses the first buffer.
    const char* a = GameManager::localeImage("a.png");
    const char* b = GameManager::localeImage("bb.png");
    const char* c = GameManager::localeImage("ccc.png");
    EXPECT_STREQ(a, "a-cn.png");
    EXPECT_STREQ(b, "bb-cn.png");
    EXPECT_STREQ(c, "ccc-cn.png");
    const char* d = GameManager::localeImage("dddd.png");
    // Again an address comparison. From here on `a` reads "dddd-cn.png" too, so a caller has to
    // use or copy a result before three more calls are made.
    EXPECT_EQ(d, a);
    EXPECT_STREQ(d, "dddd-cn.png");

    // The longest name that fits (60 characters) and one past it, which keeps its own picture.
    std::string longest = std::string(56, 'x') + ".png";
    // 60 characters plus "-cn" make 63, which with the closing zero is 64 bytes.
    EXPECT_EQ(std::string(GameManager::localeImage(longest.c_str())), std::string(56, 'x') + "-cn.png");
    std::string tooLong = std::string(57, 'x') + ".png";
    {
        LogRecorder log;
        EXPECT_EQ(GameManager::localeImage(tooLong.c_str()), tooLong.c_str());
        // A name without a dot has no place for the suffix and comes back unchanged.
        EXPECT_EQ(GameManager::localeImage("png"), std::string("png"));
    }
    rl::setCurrentLanguage(rl::Language::English);
}

TEST(GameManagerTest, TickCountIsWallClockSeconds) {
    // The clock may tick over between the calls, so the result is held between two readings
    // instead of compared with one.
    int before = static_cast<int>(time(nullptr));
    int t = GameManager::getTickCount();
    int after = static_cast<int>(time(nullptr));
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
}

namespace {
// Counts builder calls, which shows a call even when the builder returns null.
int g_layersBuilt = 0;
rl::Node* buildTestAdLayer() {
    ++g_layersBuilt;
    return rl::Node::create();
}
rl::Node* failingAdLayer() {
    ++g_layersBuilt;
    return nullptr;
}
}  // namespace

TEST(GameManagerTest, AdPauseIsAddedOnlyWhenTheHostSaysSo) {
    // The reference keeps this node alive without a parent until the test ends.
    rl::RefPtr<rl::Node> screen(rl::Node::create());
    FakeBridge bridge;
    HostBridge::install(&bridge);
    g_layersBuilt = 0;

    // No builder yet: asks, adds nothing.
    GameManager::adTimeLayerFactory = nullptr;
    GameManager::showITWrapper(1, screen.get());
    EXPECT_EQ(screen->childrenCount(), 0u);
    // The host is asked, with code 3, even though no layer could be built.
    EXPECT_EQ(bridge.adCodes, std::vector<int>{3});

    GameManager::adTimeLayerFactory = buildTestAdLayer;
    // A 0 stops the wrapper before the builder runs, not just before the layer is added.
    bridge.adAnswers[3] = 0;
    GameManager::showITWrapper(1, screen.get());
    EXPECT_EQ(screen->childrenCount(), 0u);
    EXPECT_EQ(g_layersBuilt, 0);

    bridge.adAnswers[3] = 2;
    GameManager::showITWrapper(1, screen.get());
    ASSERT_EQ(screen->childrenCount(), 1u);
    EXPECT_EQ(screen->getChildren()[0]->getZOrder(), 100);

    // The answer is still 2, so the builder does run (the count goes from 1 to 2), but its null
    // must not be added as a child.
    GameManager::adTimeLayerFactory = failingAdLayer;
    GameManager::showITWrapper(1, screen.get());
    EXPECT_EQ(screen->childrenCount(), 1u);
    EXPECT_EQ(g_layersBuilt, 2);

    // Both globals are cleared because `bridge` is a local and would leave a dangling pointer
    // behind.
    GameManager::adTimeLayerFactory = nullptr;
    HostBridge::install(nullptr);
    screen->removeAllChildren();
    rl::AutoreleasePool::drain();
}
