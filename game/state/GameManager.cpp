// GameManager: fixed tables, menu/race music switching, localised picture names, host helpers.
//
// Sections: tables · singleton and sound preloads · table getters · music · pictures · host.
#include "state/GameManager.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/HostBridge.h"
#include "audio/Audio.h"
#include "base/Language.h"
#include "base/Log.h"
#include "scene/Node.h"
#include "state/GameState.h"

// ---------------------------------------------------------------------------------------------
// Tables

namespace {

constexpr std::array<LevelParam, GameManager::kLevelCount> makeLevelParams() {
    std::array<LevelParam, GameManager::kLevelCount> table{};
    for (auto& p : table) p = {0, 60};
    return table;
}
constexpr std::array<LevelParam, GameManager::kLevelCount> kLevelParams = makeLevelParams();

// Index 0 is product 1.
constexpr int kProductPrices[GameManager::kProductCount] = {
    0,    200,  500, 1000, 500, 2000, 0, 500, 1000, 2000, 1000, 500, 1000, 500, 1000, 1000,
    1000, 1000, 0,   0,    0,   0,    0, 0,   0,    0,    0,    0,   0,    0,   0,    0,
};

constexpr MotoParam kMotoParams[GameManager::kBikeCount] = {
    {6.0f, 0.75f, 12.0f, 40.0f, 100.0f, 50.0f},  {6.0f, 0.75f, 16.0f, 50.0f, 130.0f, 65.0f},
    {8.0f, 0.95f, 12.0f, 40.0f, 130.0f, 65.0f},  {8.0f, 0.95f, 14.0f, 45.0f, 140.0f, 70.0f},
    {9.0f, 1.05f, 16.0f, 50.0f, 140.0f, 70.0f},  {8.0f, 1.05f, 32.0f, 50.0f, 140.0f, 70.0f},
    {12.0f, 1.15f, 40.0f, 50.0f, 180.0f, 90.0f}, {12.0f, 1.15f, 16.0f, 50.0f, 160.0f, 80.0f},
    {12.0f, 1.15f, 16.0f, 50.0f, 160.0f, 80.0f}, {12.0f, 1.15f, 16.0f, 50.0f, 160.0f, 80.0f},
    {12.0f, 1.15f, 40.0f, 50.0f, 180.0f, 90.0f}, {12.0f, 1.15f, 40.0f, 50.0f, 180.0f, 90.0f},
};

// Index i - 1 for goods tag 12 + i.
constexpr int kVgtScores[8] = {10, 20, 40, 60, 80, 120, 150, 200};

// Rider hits survived per gear level.
constexpr int kRiderProtect[GameManager::kRiderGearLevels] = {0, 10, 20, 50};

constexpr const char* kEffects[] = {
    "accel2.mp3", "accel.mp3", "beep.mp3",      "beep2.mp3",  "beep3.mp3", "beep4.mp3",
    "beep5.mp3",  "click.mp3", "countdown.mp3", "cry2.mp3",   "cry3.mp3",  "cry6.mp3",
    "cry7.mp3",   "cry8.mp3",  "drop.mp3",      "expose.mp3", "star.mp3",
};

// The garage only stores valid choices, but the profile is also edited by hand and by older
// versions: anything else rides bike 0 with gear level 0 rather than reading past a table.
int checkedBike(int bike) { return bike >= 0 && bike < GameManager::kBikeCount ? bike : 0; }
int checkedGear(int gear) { return gear >= 0 && gear < GameManager::kRiderGearLevels ? gear : 0; }

}  // namespace

GameManager::AdLayerFactory GameManager::adTimeLayerFactory = nullptr;
char GameManager::localeBuffers[3][GameManager::kLocaleBufferSize] = {};
int GameManager::localeIndex = 0;

// ---------------------------------------------------------------------------------------------
// Singleton

GameManager* GameManager::sharedGameManager() {
    static GameManager* shared = new GameManager();
    return shared;
}

GameManager::GameManager() {
    auto& audio = rl::Audio::instance();
    for (const char* name : kEffects) audio.preloadEffect(name);
}

// ---------------------------------------------------------------------------------------------
// Table getters

const LevelParam& GameManager::getLevelParam(int level) {
    // Every level has the same record, so a level number out of range still gets a sane one.
    if (level < 1 || level > kLevelCount) return kLevelParams[0];
    return kLevelParams[level - 1];
}

int GameManager::getProductsPrice(int product) {
    if (product < 1 || product > kProductCount) return 0;
    return kProductPrices[product - 1];
}

const MotoParam& GameManager::getMotoParam() {
    return kMotoParams[checkedBike(GameState::sharedGameState()->activeBike)];
}

int GameManager::getVgtScores(int i) {
    if (i < 1 || i > 8) return 0;
    return kVgtScores[i - 1];
}

int GameManager::getRiderPretect() {
    return kRiderProtect[checkedGear(GameState::sharedGameState()->riderGearLevel)];
}

int GameManager::GetStarsCount(int score) {
    if (score > 10000) return 0;
    if (score > 600) return 3;
    if (score > 450) return 2;
    if (score > 300) return 1;
    return 0;
}

float GameManager::getGravity() { return 5.0f; }

float GameManager::getRiderDensity() { return 40.0f; }

int GameManager::getBigFontSize() { return 12; }

int GameManager::getMenuFontColor() { return 0x29c6; }

// ---------------------------------------------------------------------------------------------
// Music

void GameManager::playBgAudio(bool menu) {
    auto& audio = rl::Audio::instance();
    if (menu) {
        if (menuMusicOn) return;  // keeps playing across the menu screens
        audio.playBackgroundMusic("menubgaudio.mp3", true);
        menuMusicOn = true;
        return;
    }
    // A restart keeps the race music that already plays; a race entered with no music before it
    // (started straight from the command line) starts it.
    if (!menuMusicOn && !audio.currentMusic().empty()) return;
    int bike = GameState::sharedGameState()->activeBike;
    bool heavy = bike == 5 || bike == 6 || bike == 10 || bike == 11;
    audio.playBackgroundMusic(heavy ? "bgaudio2.mp3" : "bgaudio.mp3", true);
    menuMusicOn = false;
}

// ---------------------------------------------------------------------------------------------
// Localised pictures

const char* GameManager::localeImage(const char* name) {
    localeIndex = (localeIndex + 1) % 3;
    if (!name || !isCN()) return name;
    std::size_t len = std::strlen(name);
    // "base" + "-cn.png" must fit a buffer; a name too long or too short for that keeps the
    // unlocalised picture rather than a clipped name.
    constexpr std::size_t kMaxName = kLocaleBufferSize - 4;
    if (len < 4 || len > kMaxName) {
        rl::log("localeImage: no Chinese variant for \"%s\"", name);
        return name;
    }
    char* out = localeBuffers[localeIndex];
    std::snprintf(out, kLocaleBufferSize, "%.*s-cn.png", static_cast<int>(len - 4), name);
    return out;
}

bool GameManager::isCN() { return rl::currentLanguage() == rl::Language::Chinese; }

int GameManager::getTickCount() {
    // time() and gettimeofday() read different clocks near a second's edge; the game and its
    // tests compare against time(), so this reads it too.
    return static_cast<int>(std::time(nullptr));
}

// ---------------------------------------------------------------------------------------------
// Host

void GameManager::showITWrapper(int /*code*/, rl::Node* node) {
    if (geneADJNI(3) == 0) return;
    if (!node || !adTimeLayerFactory) return;
    rl::Node* layer = adTimeLayerFactory();
    if (layer) node->addChild(layer, 100);
}
