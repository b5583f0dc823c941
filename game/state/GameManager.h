#pragma once
// The game's fixed tables and the state screens hand to each other (nothing of it is saved).
//
// Sections: screen-to-screen state · tables · music · localised pictures · host helpers.
// The table getters are static, so both GameManager::getGravity() and
// GameManager::sharedGameManager()->getGravity() read the same values.

namespace rl {
class Node;
}

// One level's record: goods the rider must carry to the finish and the time allowed.
struct LevelParam {
    int goodsCount;
    int timeLimit;  // seconds
};

// One bike's row.
struct MotoParam {
    float maxTurns;      // top wheel speed, turns per second
    float speedStep;     // motor speed change per frame while a pedal is held
    float chassisMass;   // mass given to the chassis body
    float density;       // wheel fixtures and bridge planks
    float torqueFirst;   // maximum motor torque, first wheel
    float torqueSecond;  // maximum motor torque, second wheel
};

class GameManager {
public:
    static GameManager* sharedGameManager();

    // --- state passed between screens (in memory only)
    bool paused = false;
    int currentLevel = 0;
    int raceOutcome = 0;  // 0 passed, 1 failed, 2 passed level 90
    int lastScore = 0;
    int raceCoins = 0;
    int failReason = 0;  // 1 the bike crashed, 0 time out or goods short
    bool menuMusicOn = false;
    bool steerMode = false;  // false tilt, true touch buttons
    bool askSteerMode = false;
    bool resumedFromBackground = false;
    int difficulty = 0;  // 0 easy, 1 hard

    static constexpr int kLevelCount = 90;
    static constexpr int kProductCount = 32;
    static constexpr int kBikeCount = 12;
    static constexpr int kRiderGearLevels = 4;

    // --- tables
    static const LevelParam& getLevelParam(int level);  // levels 1..90
    static int getProductsPrice(int product);           // 0 outside 1..32
    // The product that owns bike 0..11 / rider gear level 0..3; 0 outside. Products 5 and 11 are
    // time cards, so the bikes' numbers skip them.
    static constexpr int getProductForBike(int bike) {
        constexpr int kBikeProducts[kBikeCount] = {1, 2, 3, 4, 6, 12, 13, 14, 15, 16, 17, 18};
        return bike >= 0 && bike < kBikeCount ? kBikeProducts[bike] : 0;
    }
    static constexpr int getProductForRiderGear(int level) {
        return level >= 0 && level < kRiderGearLevels ? 7 + level : 0;
    }
    static const MotoParam& getMotoParam();  // the profile's active bike
    static int getVgtScores(int i);          // goods tag - 12, 1..8
    static int getRiderPretect();            // the profile's rider gear level
    static int GetStarsCount(int score);
    static float getGravity();
    static float getRiderDensity();
    static int getBigFontSize();
    static int getMenuFontColor();  // bytes red, green, blue from the lowest up

    // --- background music: menu screens ask for the menu loop, the race for its own
    void playBgAudio(bool menu);

    // --- localised pictures: "name.png" or, on a Chinese system, "name-cn.png".
    // The result stays valid for three further calls.
    static const char* localeImage(const char* name);
    static bool isCN();

    // --- wall-clock whole seconds since the epoch
    static int getTickCount();

    // Asks the host whether an ad pause is due (code 3) and if so lays the ad-pause layer over
    // `node` at z 100.
    static void showITWrapper(int code, rl::Node* node);
    // The menus set this to the ad-pause layer's builder (an initialised, autoreleased layer, or
    // null when it cannot be built); while it is unset showITWrapper adds nothing.
    using AdLayerFactory = rl::Node* (*)();
    static AdLayerFactory adTimeLayerFactory;

private:
    GameManager();

    static constexpr int kLocaleBufferSize = 64;
    static char localeBuffers[3][kLocaleBufferSize];
    static int localeIndex;
};
