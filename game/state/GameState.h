#pragma once
// The player's profile: level scores, products, the chosen bike and gear, coins and the sound
// flag. Loaded on first use and rewritten whole after every change.
//
// File "profiledata": 32-bit little-endian signed integers, no header.
//   current layout (632 bytes): 90 scores, 32 products, wheelChoice, activeBike, riderGearLevel,
//                               coins, 32 settings
//   old layout (468 bytes):     81 scores, 32 products, the same four values, no settings
#include <cstddef>
#include <string>

class GameState {
public:
    static constexpr int kLevelCount = 90;
    static constexpr int kOldLevelCount = 81;
    static constexpr int kProductCount = 32;
    static constexpr int kSettingsCount = 32;
    static constexpr int kBikeCount = 12;
    static constexpr int kRiderGearLevels = 4;
    static constexpr std::size_t kFileSize = 632;
    static constexpr std::size_t kOldFileSize = 468;
    static constexpr int kUnlocked = 0xffff;  // playable, not yet passed

    // The shared profile; created and read on first use.
    static GameState* sharedGameState();
    // Where the profile lives: dir + "/profiledata" (the directory is made when first saved).
    // Hosts call it before first use; without it the path is "/data/data/<package>/profiledata".
    static void setProfileDirectory(const std::string& dir);
    // Called after every save that reached the file, for hosts whose files need a flush of their own
    // to last (a browser's IndexedDB); null for none.
    static void setSavedHook(void (*hook)());
    // Drops the shared profile so the next sharedGameState() reads the file again (tests).
    static void resetSharedGameState();
    // Letters, digits, '_' and '.', no empty part: nothing that can leave the data directory.
    static bool isValidPackageName(const char* name);
    // The path sharedGameState() uses; empty when it cannot be formed.
    static std::string defaultProfilePath();

    // A profile at `path` with the initial values; reads nothing (tests and tools).
    explicit GameState(std::string path);

    void readData();
    void saveData();
    void save() { saveData(); }
    // The file's bytes as readData takes them (size decides the layout).
    void readFromBytes(const unsigned char* data, std::size_t size);
    // The current layout.
    void toBytes(unsigned char out[kFileSize]) const;
    const std::string& getPath() const { return path; }
    void setPath(const std::string& p) { path = p; }

    int getScore(int level) const;  // 0 outside 1..90
    void setScore(int level, int value);
    int getTotalScores() const;  // unplayed levels count 0
    int getCoins() const { return coins; }
    void setCoins(int n);
    int incCoins(int n);
    int decCoins(int n);  // -1 and no change when the purse holds fewer than n
    bool havingProduct(int p) const;
    void buyProduct(int p);

    // Read and written directly by the garage, the bike and the sound buttons (then save()).
    int levelScores[kLevelCount];
    int products[kProductCount];  // index 0 is product 1
    int wheelChoice;
    int activeBike;
    int riderGearLevel;
    int coins;
    int settings[kSettingsCount];  // settings[0]: sound 1 on, 0 off, -1 never set

private:
    void setInitialValues();
    // Values that index a table fall back to their initial values.
    void checkRanges();

    std::string path;
};
