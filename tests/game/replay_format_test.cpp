// The replay file: what is written reads back the same; a file that is truncated, corrupt, of
// another format version or too large is refused with a log line naming the file and the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "replay/ReplayFiles.h"
#include "state_support.h"

namespace {

using statetest::LogRecorder;
using statetest::ScratchDir;

// The seed 4000000123 and the top bit of products need all 32 bits of an unsigned field, so a
// narrower one would show up as a difference.
Replay sample() {
    Replay r;
    r.level = 37;
    r.bike = 11;
    r.wheel = 10;
    r.gear = 3;
    r.touchSteering = true;
    r.difficulty = 1;
    r.seed = 4000000123u;
    r.designWidth = 711;
    r.products = 0x80000441u;
    r.coins = 12345;
    r.fadeIn = true;
    r.firstFrame = 321;
    r.gameVersion = "3.61.69";
    r.passed = true;
    r.score = 2210;
    r.endLine = "race end level=37 outcome=passed reason=finish score=2210 coins=55 seconds=12 frame=4000";
    using K = rl::InputEvent::Kind;
    const K kinds[] = {K::TouchDown,     K::TouchMove,  K::TouchUp,   K::BackKey,
                       K::Accelerometer, K::Background, K::Foreground};
    for (uint32_t i = 0; i < 40; ++i) {
        ReplayEvent e;
        // Three events share a frame and the frames never go back: events 0 to 2 are on frame 0,
        // event 39 is on frame 13.
        e.frame = i / 3;
        e.event.kind = kinds[i % 7];
        e.event.id = static_cast<int>(i % 5);
        // An event here gets either the three tilt values or a point; the other fields keep their
        // defaults.
        if (e.event.kind == K::Accelerometer) {
            e.event.ax = 0.002f * static_cast<float>(i);
            e.event.ay = -0.5f;
            e.event.az = -1.0f;
        } else {
            e.event.point = {10.5f + static_cast<float>(i), 300.25f - static_cast<float>(i)};
        }
        r.events.push_back(e);
    }
    for (int i = 0; i < 30; ++i) {
        GhostPose p;
        // The angle climbs 11.5 degrees with each step of i + k and is past 180 from i + k = 31 on
        // (186.5), so it may read back a whole turn away.
        for (int k = 0; k < GhostPose::kParts; ++k)
            p.parts[k] = {1000.0f + 7.0f * static_cast<float>(i) + 3.25f * static_cast<float>(k),
                          140.5f - static_cast<float>(k), -170.0f + 11.5f * static_cast<float>(i + k)};
        r.poses.push_back(p);
    }
    return r;
}

// Compared exactly, unlike the poses: events are the input a race is played again from, where a
// rounded value could change the ride.
bool sameEvent(const rl::InputEvent& a, const rl::InputEvent& b) {
    return a.kind == b.kind && a.id == b.id && a.point.x == b.point.x && a.point.y == b.point.y &&
           a.ax == b.ax && a.ay == b.ay && a.az == b.az;
}

float wrapped(float d) {
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    return d;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    const Replay r = sample();
    const std::vector<uint8_t> bytes = r.toBytes();
    Replay back;
    std::string error;
    ASSERT_TRUE(Replay::fromBytes(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.bike, r.bike);
    EXPECT_EQ(back.wheel, r.wheel);
    EXPECT_EQ(back.gear, r.gear);
    EXPECT_EQ(back.touchSteering, r.touchSteering);
    EXPECT_EQ(back.difficulty, r.difficulty);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.designWidth, r.designWidth);
    EXPECT_EQ(back.products, r.products);
    EXPECT_EQ(back.coins, r.coins);
    EXPECT_EQ(back.fadeIn, r.fadeIn);
    EXPECT_EQ(back.firstFrame, r.firstFrame);
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.passed, r.passed);
    EXPECT_EQ(back.score, r.score);
    EXPECT_EQ(back.endLine, r.endLine);
    ASSERT_EQ(back.events.size(), r.events.size());
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(back.events[i].frame, r.events[i].frame) << i;
        EXPECT_TRUE(sameEvent(back.events[i].event, r.events[i].event)) << i;
    }
    // Poses are kept to a quarter point and a hundredth of a degree: plenty for a ghost.
    ASSERT_EQ(back.poses.size(), r.poses.size());
    for (std::size_t i = 0; i < r.poses.size(); ++i)
        for (int k = 0; k < GhostPose::kParts; ++k) {
            // Half of a quarter point is 0.125 and half of a hundredth is 0.005; the tolerances
            // lie just above these.
            EXPECT_NEAR(back.poses[i].parts[k].x, r.poses[i].parts[k].x, 0.13f);
            EXPECT_NEAR(back.poses[i].parts[k].y, r.poses[i].parts[k].y, 0.13f);
            EXPECT_NEAR(wrapped(back.poses[i].parts[k].rotation - r.poses[i].parts[k].rotation), 0, 0.006f);
        }
    // And it is written again byte for byte.
    EXPECT_EQ(back.toBytes(), bytes);
}

TEST(ReplayFormat, TheGhostMovesSmoothlyBetweenPosesAndStopsAtTheEnd) {
    Replay r;
    GhostPose a, b;
    // From 170 to -170 is 20 degrees by way of 180; a plain average would give 0 and turn the part
    // the wrong way round.
    a.parts[0] = {0, 0, 170};
    b.parts[0] = {30, 6, -170};
    r.poses = {a, b};
    GhostPose p;
    ASSERT_TRUE(r.poseAt(1.5f, p));  // half-way between the two (a pose every 3 updates)
    EXPECT_FLOAT_EQ(p.parts[0].x, 15);
    EXPECT_FLOAT_EQ(p.parts[0].y, 3);
    EXPECT_NEAR(wrapped(p.parts[0].rotation), 180, 0.01f);  // the short way round through 180
    // Two poses cover updates 0 to 3: the last one still shows, 6 is past the end, and a replay
    // without poses has nothing to show even at 0.
    EXPECT_TRUE(r.poseAt(3, p));
    EXPECT_FALSE(r.poseAt(6, p));
    EXPECT_FALSE(Replay().poseAt(0, p));
}

// The file refused, the reason in the log, and no crash.
struct Refusal {
    const char* name;
    // Takes the bytes by value, so each row damages its own copy and the good file stays whole for
    // the next.
    std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
    // The text that has to follow "refused: " in the log. Its beginning is enough, as in the
    // checksum row.
    const char* reason;
};

const Refusal kRefusals[] = {
    {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }, "truncated"},
    {"header only", [](std::vector<uint8_t> b) { return std::vector<uint8_t>(b.begin(), b.begin() + 12); },
     "truncated"},
    {"cut in the events",
     [](std::vector<uint8_t> b) { return std::vector<uint8_t>(b.begin(), b.begin() + 200); }, "truncated"},
    {"last byte missing", [](std::vector<uint8_t> b) { return std::vector<uint8_t>(b.begin(), b.end() - 1); },
     "truncated"},
    {"not a replay",
     [](std::vector<uint8_t> b) {
         // The checksum is not renewed here or in the version row, yet the log has to name the
         // mark and the version, so both are checked before it.
         b[0] = 'X';
         return b;
     },
     "not a replay file"},
    {"other version",
     [](std::vector<uint8_t> b) {
         b[4] = 2;
         return b;
     },
     "format version 2 (this game reads version 1)"},
    {"a flipped bit",
     [](std::vector<uint8_t> b) {
         b[b.size() / 2] ^= 0x10;
         return b;
     },
     "corrupt (checksum"},
    {"bytes after its end",
     [](std::vector<uint8_t> b) {
         b.push_back(0);
         return b;
     },
     "corrupt"},
    {"too large",
     [](std::vector<uint8_t> b) {
         // One byte over the limit of 8388608, which is 8 * 1024 * 1024.
         b.resize(Replay::kMaxFileBytes + 1);
         return b;
     },
     "is larger than 8388608 bytes"},
};

TEST(ReplayFormat, DamagedFilesAreRefusedWithTheirReason) {
    ScratchDir dir;
    const std::vector<uint8_t> good = sample().toBytes();
    for (const Refusal& c : kRefusals) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("level37.rlr");
        statetest::writeBytes(path, c.damage(good));
        // A recorder for each row, so that a refusal logged for an earlier row cannot satisfy this
        // one.
        LogRecorder log;
        Replay out;
        // A mark that differs from the sample's level 37, to show below whether a refused file has
        // changed out.
        out.level = 5;
        EXPECT_FALSE(ReplayFiles::read(path, out));
        EXPECT_TRUE(log.has("replay " + path + " refused: " + c.reason))
            << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ(out.level, 5);  // nothing of it taken
    }
    LogRecorder log;
    Replay out;
    EXPECT_FALSE(ReplayFiles::read(dir.file("missing.rlr"), out));
    EXPECT_TRUE(log.has("can not open it"));
}

TEST(ReplayFormat, EveryCutOfAFileIsRefused) {
    const std::vector<uint8_t> good = sample().toBytes();
    // Runs from no bytes to one short of the whole, so the complete file is not among the cuts.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Replay out;
        std::string error;
        ASSERT_FALSE(Replay::fromBytes(good.data(), n, out, error)) << n;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayFormat, SettingsOutOfRangeAreRefusedEvenWithAGoodChecksum) {
    for (int field : {0, 1, 2, 3}) {  // level, bike, wheel, gear
        Replay r = sample();
        if (field == 0) r.level = 91;
        if (field == 1) r.bike = 12;
        if (field == 2) r.wheel = 200;
        if (field == 3) r.gear = 4;
        // toBytes writes the bad setting with a checksum that fits it, which leaves the range
        // check to refuse it. Bike 11 and gear 3 pass in the sample, so 12 and 4 are the first
        // numbers too high.
        const std::vector<uint8_t> bytes = r.toBytes();
        Replay out;
        std::string error;
        EXPECT_FALSE(Replay::fromBytes(bytes.data(), bytes.size(), out, error)) << field;
        EXPECT_EQ(error, "corrupt (settings out of range)");
    }
}

TEST(ReplayFormat, WritingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    ScratchDir dir;
    const std::string path = dir.file("level37.rlr");
    // An older file under the same name, which has to be gone entirely after the write.
    statetest::writeBytes(path, {1, 2, 3});
    ASSERT_TRUE(ReplayFiles::write(path, sample()));
    EXPECT_EQ(statetest::readBytes(path), [] {
        const auto b = sample().toBytes();
        return std::vector<unsigned char>(b.begin(), b.end());
    }());
    // The one entry is level37.rlr itself; a temporary file left by the write would be a second.
    EXPECT_EQ(dir.entries().size(), 1u);
    // A folder that does not exist: refused, logged, nothing left behind.
    LogRecorder log;
    EXPECT_FALSE(ReplayFiles::write(dir.file("no/such/folder.rlr"), sample()));
    EXPECT_TRUE(log.has("not written"));
}

}  // namespace
