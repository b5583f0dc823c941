#pragma once
// The player's profile: level scores, products, the chosen bike and gear, coins and the sound
// flag. Loaded on first use and rewritten whole after every change: every act of the player is one
// call here and one whole-file save, so a kill never keeps half of it. The shared profile saves on
// a writer thread (a race frame never waits for the disk); coins are coalesced into one write per
// gap, everything else goes at once.
//
// File "profiledata": 32-bit little-endian signed integers, no header.
//   current layout (632 bytes): 90 scores, 32 products, wheelChoice, activeBike, riderGearLevel,
//                               coins, 32 settings
//   old layout (468 bytes):     81 scores, 32 products, the same four values, no settings
#include <cstddef>
#include <memory>
#include <string>

#include "state/ProfileWriter.h"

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
    // Whether the shared profile is written off the game's thread (the default); a host without
    // threads (a browser page) writes it on the game's thread.
    static void setBackgroundSaves(bool on);
    // Drops the shared profile (its pending save written first) so the next sharedGameState()
    // reads the file again (tests, and the end of the process).
    static void resetSharedGameState();
    // Writes what the shared profile has pending and waits for it (going to the background, quit);
    // nothing when there is no shared profile yet.
    static void flushSharedGameState();
    // The shared profile, or null when nothing has used it yet.
    static GameState* existingSharedGameState();
    // Puts `profile` in place of the shared one and hands back the one it replaced (a replay rides
    // on a copy, so nothing of the player's own profile changes).
    static GameState* exchangeShared(GameState* profile);
    // Letters, digits, '_' and '.', no empty part: nothing that can leave the data directory.
    static bool isValidPackageName(const char* name);
    // The path sharedGameState() uses; empty when it cannot be formed.
    static std::string defaultProfilePath();

    // A profile at `path` with the initial values; reads nothing (tests and tools).
    explicit GameState(std::string path);
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    void readData();
    // Writes the whole file now, on this thread.
    void saveData();
    // After a direct change of the members: saved at once (on the writer thread when there is one).
    void save() { changed(true); }
    // From now on saves go to a writer thread (the shared profile does this); tests may hand in
    // the writing itself. A writer already there finishes its work first.
    void saveInBackground(ProfileWriter::WriteFunction write = {});
    // Writes what is pending and waits; false when the last write failed.
    bool flush();
    // What is pending is written without waiting for the gap (a screen is left); does not wait.
    void saveSoon();
    // Before a race: the profile's folder is made now, so that no frame of the race touches the disk.
    void readyForFrames();
    // Logs how the writer's saves went since the last look, on the game's thread.
    void reportSaves();
    // The last save failed and nothing newer succeeded: progress is not being kept.
    bool savesFailing() const { return saveFailing; }
    // The file's bytes as readData takes them (size decides the layout).
    void readFromBytes(const unsigned char* data, std::size_t size);
    // The current layout.
    void toBytes(unsigned char out[kFileSize]) const;
    const std::string& getPath() const { return path; }
    // A profile kept in memory only: saves write nothing (a replay's copy).
    bool keepInMemory = false;
    void setPath(const std::string& p) {
        path = p;
        folderReady = false;
    }

    int getScore(int level) const;  // 0 outside 1..90
    void setScore(int level, int value);
    int getTotalScores() const;  // unplayed levels count 0
    int getCoins() const { return coins; }
    void setCoins(int n);
    int incCoins(int n);
    int decCoins(int n);  // -1 and no change when the purse holds fewer than n
    bool havingProduct(int p) const;
    // One act, one save: pays `price` and owns product p, or (purse too short, p outside 1..32 or
    // owned already) changes nothing and returns false.
    bool buyProduct(int p, int price = 0);
    // A passed (or skipped) level: its best score rises to `score` if that is better, and the next
    // level opens; one save.
    void passLevel(int level, int score);
    // Every level locked again but level 1; one save.
    void resetProgress();

    // Read and written directly by the garage, the bike and the sound buttons (then save()).
    int levelScores[kLevelCount];
    int products[kProductCount];  // index 0 is product 1
    int wheelChoice;
    int activeBike;
    int riderGearLevel;
    int coins;
    int settings[kSettingsCount];  // settings[0]: sound 1 on, 0 off, -1 never set
    // settings[kGhostSetting]: the best run's ghost in races, 0 off, anything else (never set) on.
    static constexpr int kGhostSetting = 1;
    bool ghostOn() const { return settings[kGhostSetting] != 0; }

private:
    void setInitialValues();
    // Values out of their range are mended: those that index a table fall back to their initial
    // values, the rest to the nearest value the game can play with.
    void checkRanges();
    // A change is made: hand it to the writer (urgent: without waiting for the gap), or save now.
    void changed(bool urgent);
    void noteSaveResult(bool ok, const std::string& reason);

    std::string path;
    std::unique_ptr<ProfileWriter> writer;
    unsigned long seenWritten = 0, seenFailed = 0;
    bool saveFailing = false;
    bool folderReady = false;
};
