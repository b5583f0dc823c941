// libFuzzer target for the profile reader: whatever a profile file holds, loading it must not
// crash, and every value must come out in the range the game plays with (an owned bike and gear,
// scores 0..0xffff with level 1 open, a purse of at least 0, a sound flag of -1, 0 or 1). Values the file
// holds in range are kept, and what loads saves and loads again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {

[[noreturn]] void fail(const char* what, int value) {
    std::fprintf(stderr, "profile_fuzz: %s (%d)\n", what, value);
    std::abort();
}

void checkInRange(const GameState& gs) {
    if (gs.activeBike < 0 || gs.activeBike >= GameState::kBikeCount)
        fail("active bike out of range", gs.activeBike);
    if (gs.wheelChoice < 0 || gs.wheelChoice >= GameState::kBikeCount)
        fail("wheel choice out of range", gs.wheelChoice);
    if (gs.riderGearLevel < 0 || gs.riderGearLevel >= GameState::kRiderGearLevels)
        fail("rider gear level out of range", gs.riderGearLevel);
    for (int p : gs.products) {
        if (p != 0 && p != 1) fail("product flag out of range", p);
    }
    if (!gs.havingProduct(GameManager::getProductForBike(gs.activeBike)))
        fail("active bike not owned", gs.activeBike);
    if (!gs.havingProduct(GameManager::getProductForRiderGear(gs.riderGearLevel)))
        fail("rider gear not owned", gs.riderGearLevel);
    for (int s : gs.levelScores) {
        if (s < 0 || s > GameState::kUnlocked) fail("score out of range", s);
    }
    if (gs.getScore(1) == 0) fail("level 1 locked", 0);
    if (gs.coins < 0) fail("negative purse", gs.coins);
    if (gs.settings[0] < -1 || gs.settings[0] > 1) fail("sound flag out of range", gs.settings[0]);
}

// Keeps the answers below from being optimised away.
volatile long long g_sink = 0;

int valueAt(const uint8_t* data, std::size_t offset) {
    uint32_t v = uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 | uint32_t(data[offset + 2]) << 16 |
                 uint32_t(data[offset + 3]) << 24;
    return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rl::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    GameState gs("");  // no path: nothing is ever written
    gs.readFromBytes(data, size);
    checkInRange(gs);

    // A current-layout file's purse and in-range choices are taken as they stand.
    if (size >= 504) {
        if (valueAt(data, 500) >= 0 && gs.coins != valueAt(data, 500))
            fail("purse not taken from the file", gs.coins);
        int bike = valueAt(data, 492);
        if (bike >= 0 && bike < GameState::kBikeCount &&
            gs.havingProduct(GameManager::getProductForBike(bike)) && gs.activeBike != bike)
            fail("valid bike replaced", bike);
    }

    // Everything the game asks of a profile, over and past the valid ranges.
    long long sink = gs.getTotalScores();
    for (int level = -1; level <= GameState::kLevelCount + 2; ++level) sink += gs.getScore(level);
    for (int p = -1; p <= GameState::kProductCount + 2; ++p) sink += gs.havingProduct(p);

    // What loaded saves and loads again unchanged.
    unsigned char bytes[GameState::kFileSize];
    gs.toBytes(bytes);
    GameState again("");
    again.readFromBytes(bytes, sizeof bytes);
    unsigned char bytes2[GameState::kFileSize];
    again.toBytes(bytes2);
    if (std::memcmp(bytes, bytes2, sizeof bytes) != 0) fail("profile changed on a second load", 0);
    g_sink = sink;
    return 0;
}
