#pragma once
// One recorded race: what it was ridden with (level, bike, wheel, gear, steering, difficulty, seed,
// design width, products, coins, game version), every input event that reached it frame by frame,
// the bike's and rider's positions for a ghost, and how it ended (the trace's end line).
//
// The file ("levelNN.rlr") is little-endian: "RLRP", format version (16 bits), 16 bits of zero,
// the body's length (32 bits), the body, and an FNV-1a checksum of the body (32 bits). A file that
// is truncated, corrupt, of another format version or too large is refused with the reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "director/Input.h"

// One event and the frame it was delivered in, counted from the frame of the race's first update.
struct ReplayEvent {
    uint32_t frame = 0;
    rl::InputEvent event;
};

// Where the bike and rider were drawn: chassis, rear wheel, front wheel, head, body, upper arm,
// forearm, thigh, shin (world points, degrees clockwise).
struct GhostPose {
    static constexpr int kParts = 9;
    struct Part {
        float x = 0, y = 0, rotation = 0;
    };
    Part parts[kParts];
};

struct Replay {
    static constexpr uint16_t kFormatVersion = 1;
    static constexpr std::size_t kMaxFileBytes = 8u << 20;
    static constexpr int kPoseEveryUpdates = 3;  // a pose every 3rd update: 20 a second

    int level = 1;
    int bike = 0, wheel = 0, gear = 0;
    bool touchSteering = false;
    int difficulty = 0;
    uint32_t seed = 0;
    int designWidth = 568;
    uint32_t products = 0;  // bit p-1: product p held
    int coins = 0;
    bool fadeIn = false;      // the race came in under the screens' fade
    uint32_t firstFrame = 0;  // the director's frame of the race's first update
    std::string gameVersion;
    bool passed = false;
    int score = 0;
    std::string endLine;  // "race end level=…"
    std::vector<ReplayEvent> events;
    std::vector<GhostPose> poses;

    std::vector<uint8_t> toBytes() const;
    // False, with the reason in `error`, for anything but a whole, intact file of this format.
    static bool fromBytes(const uint8_t* data, std::size_t size, Replay& out, std::string& error);
    // The pose `updates` updates after the first, between the recorded ones; false past the end.
    bool poseAt(float updates, GhostPose& out) const;
};
