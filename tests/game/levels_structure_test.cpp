// The ninety level files against the game's level table: every level builds through the terrain
// in a Box2D world with its boxes, point counts, stretch, module count and placed objects; levels
// 1 and 32 and level 17's strip hold exactly their given points; the four levels with holes have
// them where the table puts them and no other level has any; no hill line comes near the
// terrain's capacities.
//
// Sections: the level table · the given levels · building a level · tests
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelData.h"
#include "terrain_rig.h"

namespace {

using rl::Vec2;

// Ends in a slash because readLevel appends the bare file name to it.
const std::string kLevelDir = std::string(RL_SOURCE_DIR) + "/game/levels/";
// Both assemble and the expected track length in the capacity test use this width, so ten planks
// advance 0.9 · 64 · 10 = 576 in each.
constexpr float kPlankWidth = 64;  // "board3.png": a bridge of n planks advances 0.9 · 64 · n

// ---- the level table: segments as "WxH:points" in track order (one box size given once from
// level 37 on), the stretch, the module count and the steps that place objects, in order among
// the segments ("S" for a segment, steps joined by " | ").

struct LevelRow {
    int level;
    // boxesOf splits this at white space, so a word must hold no blank. A word without an "x" is a
    // point count alone and takes the box size of the word before it, so the first word must be a
    // full "WxH:points".
    const char* segments;
    // Both are compared exactly with the file's Scale step. sx also turns the track pixels of the
    // expected length and of kHoles into world pixels; sy has no further use here.
    float sx, sy;
    // Must equal the file's moduleCount. Modules are not steps, so they do not show up in the
    // steps text.
    int modules;
    // Compared as text with what stepsOf writes, so spacing, order and number format count: 112
    // must not be written as 112.0. Null makes the test expect one "S" per box.
    const char* steps;  // null: segments only
};

// The rows with a steps text are also the ones with a stretch of 1, 1. Where a steps text is split
// over several literals the compiler joins them as they stand, so the blanks around each "|" must
// survive a split.
const LevelRow kTable[] = {
    {1, "1600x240:19 800x120:26 798x119:17", 2, 1.5f, 0, nullptr},
    {2, "800x138:26 800x163:27 876x213:24", 2, 1.5f, 0, nullptr},
    {3, "800x156:25 800x171:31 800x178:25 795x171:20", 2, 1.5f, 0, nullptr},
    {4, "800x104:19 800x122:33 800x124:32 800x127:21", 2, 1.5f, 0, nullptr},
    {5, "800x120:30 800x143:17 800x118:28 800x127:15", 2, 1.5f, 0, nullptr},
    {6, "800x115:28 800x107:22 800x115:29 800x121:11", 2, 1.5f, 0, nullptr},
    {7, "800x142:16 800x175:36 800x175:29 800x169:26 800x139:10", 2, 1.5f, 0, nullptr},
    {8, "800x134:28 800x140:36 800x152:36 800x159:39 794x126:16", 2, 1.5f, 0, nullptr},
    {9, "800x133:28 800x142:32 800x150:34 800x152:40 800x145:20", 2, 1.5f, 0, nullptr},
    {10, "800x136:43 800x178:45 800x178:44 705x131:24", 2, 1.5f, 0, nullptr},
    {11, "800x137:29 800x149:30 800x135:37 795x136:22", 2, 1.5f, 0, nullptr},
    {12, "800x121:30 800x222:25 800x214:50 800x109:28", 2, 1.5f, 0, nullptr},
    {13, "800x138:30 800x161:33 800x183:36 797x149:22", 2, 1.5f, 0, nullptr},
    {14, "800x158:22 800x236:37 800x203:40 800x203:25", 2, 1.5f, 0, nullptr},
    {15, "800x170:20 800x190:28 800x165:24 800x171:18", 2, 1.5f, 0, nullptr},
    {16, "800x180:25 800x189:31 800x180:20 800x178:11", 2, 1.5f, 0, nullptr},
    {17, "800x163:15 800x147:13 800x276:25 800x237:16", 2, 1.5f, 1, nullptr},
    {18, "800x140:10 800x168:18 800x144:18 800x140:10", 2, 1.5f, 0, nullptr},
    {19, "800x161:11 800x200:12 800x277:24 793x184:9", 2, 1.5f, 1, nullptr},
    {20, "800x113:26 800x189:29 800x195:30 798x144:28", 2, 1.5f, 0, nullptr},
    {21, "800x127:26 800x216:32 800x217:37 800x215:22", 2, 1.5f, 0, nullptr},
    {22, "800x159:7 800x192:33 726x176:10", 1, 1, 0, "S | S | S | addStaticBoard 446 112"},
    {23, "800x165:6 800x193:34 800x178:30 800x169:25", 1, 1, 0,
     "S | S | S | S | addWater1 556 -6 | addMoveBoard 556 86"},
    {24, "800x165:10 800x193:34 800x223:25 800x200:18", 1, 1, 0,
     "S | S | S | S | addBox1 384 128 | addBox1 384 192"},
    {25, "772x199:15 776x225:28 800x218:25 800x217:16", 1, 1, 0,
     "S | shift -25 | createBridge 96 10 | shift -20 | addStaticWood 300 130 | S | S | S"},
    {26, "800x222:12 1600x182:15 800x222:23 800x209:21", 2, 1.5f, 0, nullptr},
    {27, "800x244:14 800x265:16 800x258:14 800x244:9", 2, 1.5f, 3, nullptr},
    {28, "800x230:24 800x237:24 800x238:23 800x231:14", 2, 1.5f, 0, nullptr},
    {29, "800x234:14 800x234:23 800x216:12 800x186:14", 2, 1.5f, 0, nullptr},
    {30, "800x193:7 800x177:16 800x186:16 800x201:10", 1, 1, 0, "S | S | S | S | addStaticBoard5 1200 150"},
    {31, "800x185:22 800x149:14 800x185:25 800x203:22", 1, 1, 0,
     "S | S | S | S | addStaticBoard8 1140 90 | addStaticBoard8 1190 90 | addStaticBoard8 1240 90 | "
     "addStaticBoard8 1290 90 | addStaticBoard8 1340 90 | addStaticBoard8 1390 90 | addStaticBoard8 1440 90 "
     "| "
     "addDrum 2815 90 2"},
    {32, "769x179:18 761x165:9 800x188:21 800x201:23", 1, 1, 0,
     "S | shift -15 | createBridge 96 10 | shift -15 | S | S | S | addStaticWood2 1328 105 | addStaticWood2 "
     "1408 105 | "
     "addStaticWood2 1488 105 | addStaticWood2 1568 105 | addStaticWood2 1648 105 | addStaticBoard7 1488 "
     "150"},
    {33, "800x204:23 800x249:18 800x196:38 800x209:30", 2, 1.5f, 1, nullptr},
    {34, "800x188:9 800x160:22 800x192:16 800x184:10", 1, 1, 0, "S | S | S | S | addStaticBoard7 2000 150"},
    {35, "800x199:18 800x218:10 800x275:20 800x239:19", 2, 1.5f, 1, nullptr},
    {36, "800x187:16 800x214:16 800x275:25 800x239:11", 2, 1.5f, 4, nullptr},
    {37, "1000x431:36 49 45 40 26", 2, 1.5f, 0, nullptr},
    {38, "1000x427:41 53 62 35", 2, 1.5f, 4, nullptr},
    {39, "1000x419.5:45 57 38 52 32", 2, 1.5f, 12, nullptr},
    {40, "1000x725:38 58 29 36 27", 2, 1.5f, 6, nullptr},
    {41, "1000x705.5:28 39 31 40 31", 2, 1.5f, 6, nullptr},
    {42, "1000x736:34 31 38 38 36", 2, 1.5f, 6, nullptr},
    {43, "1000x721.5:33 29 38 17 25", 2, 1.5f, 6, nullptr},
    {44, "1000x727:18 25 34 27", 2, 1.5f, 6, nullptr},
    {45, "1000x1171:19 25 36 48 29", 2, 1.5f, 8, nullptr},
    {46, "1000x715:32 28 45 38 31", 2, 1.5f, 2, nullptr},
    {47, "1000x695.5:39 29 57 49 26", 2, 1.5f, 2, nullptr},
    {48, "1000x715:27 31 45 38 38", 2, 1.5f, 4, nullptr},
    {49, "1000x842.5:39 35 29 46 44", 2, 1.5f, 5, nullptr},
    {50, "1000x792:30 19 30 43 32", 2, 1.5f, 8, nullptr},
    {51, "1000x938.5:28 25 34 47 28", 2, 1.5f, 5, nullptr},
    {52, "1000x967:33 22 38 46 29", 2, 1.5f, 6, nullptr},
    {53, "1000x1186.5:38 32 26 42 24", 2, 1.5f, 6, nullptr},
    {54, "1000x1241:41 37 28 38 28", 2, 1.5f, 8, nullptr},
    {55, "1000x1111.5:39 40 39 48 37", 2, 1.5f, 6, nullptr},
    {56, "1000x1143.5:35 34 32 36 35", 2, 1.5f, 5, nullptr},
    {57, "1000x1231.5:30 29 42 40 32", 2, 1.5f, 3, nullptr},
    {58, "1000x1472.5:21 29 28 34", 2, 1.5f, 4, nullptr},
    {59, "1000x1187:37 46 12 14 32", 2, 1.5f, 6, nullptr},
    {60, "1000x1099:19 20 27 14 32", 2, 1.5f, 4, nullptr},
    {61, "1000x769.5:29 38 37 37 38", 2, 1.5f, 1, nullptr},
    {62, "1000x953:23 36 32 44 35", 2, 1.5f, 5, nullptr},
    {63, "1000x883:46 26 34 20 31", 2, 1.5f, 5, nullptr},
    {64, "1000x825:21 25 27 30 30", 2, 1.5f, 4, nullptr},
    {65, "1000x1248.5:24 38 33 36 24", 2, 1.5f, 5, nullptr},
    {66, "1000x790:22 41 36 31 28", 2, 1.5f, 0, nullptr},
    {67, "1000x788:25 37 41 44 31", 2, 1.5f, 4, nullptr},
    {68, "1000x955.5:26 34 43 41 36", 2, 1.5f, 1, nullptr},
    {69, "1000x1179:31 36 13 14 30", 2, 1.5f, 8, nullptr},
    {70, "1000x1140:16 20 23 21 27", 2, 1.5f, 3, nullptr},
    {71, "1000x953.5:30 32 35 42 36", 2, 1.5f, 3, nullptr},
    {72, "1000x790:26 38 30 28 22", 2, 1.5f, 7, nullptr},
    {73, "1000x1192:16 26 20 28 22", 2, 1.5f, 7, nullptr},
    {74, "1000x1205:27 31 36 35 21", 2, 1.5f, 1, nullptr},
    {75, "1000x1152:24 30 48 34 31", 2, 1.5f, 5, nullptr},
    {76, "1000x1230.5:15 33 29 38 30", 2, 1.5f, 4, nullptr},
    {77, "1000x1264:17 37 29 35 22", 2, 1.5f, 7, nullptr},
    {78, "1000x1168.5:22 36 30 37 22", 1.5f, 1.2f, 5, nullptr},
    {79, "1000x1041:31 28 25 36 18", 1.5f, 1.2f, 9, nullptr},
    {80, "1000x1294.5:27 28 25 37 19", 1.5f, 1.2f, 8, nullptr},
    {81, "1000x1173:28 20 24 37 21", 2, 1.5f, 5, nullptr},
    {82, "1000x843:21 29 26 38 29", 2, 1.5f, 5, nullptr},
    {83, "1000x918:30 32 48 46 31", 2, 1.5f, 4, nullptr},
    {84, "1000x1105.5:27 11 23 31 23", 2, 1.5f, 6, nullptr},
    {85, "1000x1235:27 21 29 38 31", 2, 1.5f, 1, nullptr},
    {86, "1000x1169:17 20 20 30 19", 2, 1.5f, 6, nullptr},
    {87, "1000x1136:20 28 30 39 20", 2, 1.5f, 7, nullptr},
    {88, "1000x913:14 40 46 35 37", 2, 1.5f, 5, nullptr},
    {89, "1000x1201.5:18 19 31 43 36", 2, 1.5f, 7, nullptr},
    {90, "1000x1432:16 18 25 22 30", 2, 1.5f, 6, nullptr},
};

// Stretches without ground, before the stretch (track pixels).
struct Hole {
    // Matched against LevelRow::level. A level missing from kHoles is expected to have no hole at
    // all.
    int level;
    // Multiplied by the row's sx before the comparison: level 19's 982 to 1153 becomes 1964 to
    // 2306 in world pixels at a stretch of 2.
    float from, to;
};
// The test pairs these by index with the holes found from the start of the line on, so several
// holes of one level would have to be listed in track order.
const Hole kHoles[] = {{19, 982, 1153}, {22, 484.5f, 687.5f}, {23, 381, 724.5f}, {26, 1327.5f, 1481.5f}};

// One parsed word of LevelRow::segments. The size is in pixels, while the points of a level file
// are in metres around the box centre.
struct Box {
    float w, h;
    int points;
};

// Turns a segments text into one Box per word. "1000x427:41 53 62 35" gives four boxes of 1000 ×
// 427 with 41, 53, 62 and 35 points.
std::vector<Box> boxesOf(const LevelRow& row) {
    std::vector<Box> out;
    std::istringstream in(row.segments);
    std::string word;
    // Declared outside the loop so that the last size read stays in force for the words that give
    // only a point count.
    float w = 0, h = 0;
    while (in >> word) {
        int points = 0;
        if (word.find('x') != std::string::npos) {
            // sscanf returns 3 only when width, height and count were all read. %f also takes the
            // half pixels of sizes such as 419.5.
            EXPECT_EQ(std::sscanf(word.c_str(), "%fx%f:%d", &w, &h, &points), 3) << word;
        } else {
            // stoi throws on a word that is no number, so a malformed table entry ends the test
            // instead of passing as zero points.
            points = std::stoi(word);
        }
        out.push_back({w, h, points});
    }
    return out;
}

// A level file's steps as the table writes them: "S" for a segment, "name args" for the rest.
std::string stepsOf(const LevelData& d) {
    // Builds the text that is compared with LevelRow::steps. A bridge step with the arguments 96
    // and 10, between two segments, comes out as "S | createBridge 96 10 | S".
    std::string out;
    for (int i = 0; i < d.stepCount; ++i) {
        const LevelStep& s = d.steps[i];
        // The stretch is left out because the test compares it on its own with sx and sy.
        if (s.kind == LevelStepKind::Scale) continue;
        std::string item;
        if (s.kind == LevelStepKind::Segment) {
            item = "S";
        } else {
            // A shift is written with a fixed word, and s.name is read only for the remaining
            // kinds.
            item = s.kind == LevelStepKind::Shift ? "shift" : s.name;
            for (int k = 0; k < s.argCount; ++k) {
                char num[32];
                // %g drops trailing zeros, so 112.0 is written as 112 and -25.0 as -25, the way
                // the table has them. The leading blank separates the argument from what precedes
                // it.
                std::snprintf(num, sizeof num, " %g", s.args[k]);
                item += num;
            }
        }
        // The separator goes in front of an item only when something is already there, so the text
        // neither starts nor ends with one.
        out += (out.empty() ? "" : " | ") + item;
    }
    return out;
}

// ---- the given levels, point for point

const std::vector<std::vector<Vec2>> kLevel1 = {
    {{-12.453125f, -0.40625f},
     {-8.71875f, -0.421875f},
     {-6.875f, -0.40625f},
     {-5.3125f, -0.40625f},
     {-3.890625f, -0.40625f},
     {-2.578125f, -0.40625f},
     {-1.8125f, -0.375f},
     {-0.9375f, -0.21875f},
     {0.265625f, 0.125f},
     {1.328125f, 0.421875f},
     {2.53125f, 0.734375f},
     {3.46875f, 0.875f},
     {4.375f, 0.859375f},
     {5.4375f, 0.765625f},
     {7.015625f, 0.53125f},
     {8.21875f, 0.28125f},
     {9.828125f, -0.046875f},
     {11.5f, -0.4375f},
     {12.484375f, -0.65625f}},
    {{-12.446875f, -0.625f},   {-11.03125f, -0.921875f}, {-9.884375f, -1.121875f}, {-8.821875f, -1.253125f},
     {-7.915625f, -1.309375f}, {-7.109375f, -1.253125f}, {-6.303125f, -1.0875f},   {-5.0f, -0.65625f},
     {-4.115625f, -0.3375f},   {-3.0875f, 0.015625f},    {-2.059375f, 0.225f},     {-1.165625f, 0.325f},
     {-0.15f, 0.29375f},       {0.9125f, 0.159375f},     {2.246875f, -0.15f},      {3.71875f, -0.46875f},
     {5.065625f, -0.703125f},  {5.928125f, -0.8f},       {6.734375f, -0.8f},       {7.740625f, -0.603125f},
     {8.6f, -0.36875f},        {9.51875f, -0.0375f},     {10.403125f, 0.25f},      {11.03125f, 0.359375f},
     {11.69375f, 0.403125f},   {12.45625f, 0.359375f}},
    {{-12.425f, 0.315625f},
     {-10.325f, 0.0375f},
     {-8.9f, -0.203125f},
     {-7.5625f, -0.459375f},
     {-6.28125f, -0.678125f},
     {-4.9f, -0.9f},
     {-3.89375f, -1.05625f},
     {-2.878125f, -1.165625f},
     {-1.884375f, -1.165625f},
     {-0.38125f, -1.065625f},
     {1.209375f, -0.95625f},
     {2.9125f, -0.84375f},
     {4.071875f, -0.8125f},
     {5.5625f, -0.821875f},
     {6.8125f, -0.8f},
     {8.05f, -0.8f},
     {12.425f, -0.821875f}},
};

// One inner list per segment, in track order; the bridge and the shifts between the first two
// segments have no entry. The lists hold 18, 9, 21 and 23 points, as the table's row for level 32
// says.
const std::vector<std::vector<Vec2>> kLevel32 = {
    {{-11.959375f, 0.253125f},
     {-5.3875f, 0.275f},
     {-0.703125f, 2.53125f},
     {0.8125f, 1.690625f},
     {1.796875f, 1.66875f},
     {1.828125f, 1.09375f},
     {2.965625f, 0.453125f},
     {3.90625f, 0.41875f},
     {3.95f, -0.078125f},
     {5.70625f, -1.059375f},
     {6.55625f, -1.315625f},
     {7.440625f, -1.359375f},
     {8.203125f, -1.19375f},
     {8.85625f, -0.8625f},
     {9.309375f, -0.3875f},
     {9.671875f, 0.265625f},
     {11.2875f, 0.253125f},
     {11.353125f, -2.728125f}},
    {{-11.246875f, -2.5125f},
     {-11.18125f, 0.490625f},
     {-8.575f, 0.459375f},
     {-6.4625f, 1.884375f},
     {-5.225f, 1.871875f},
     {-5.1375f, -0.09375f},
     {9.909375f, -0.084375f},
     {11.303125f, 1.2f},
     {11.878125f, 0.86875f}},
    {{-12.46875f, 0.453125f}, {-10.446875f, -0.696875f}, {-4.76875f, 2.6625f},    {-3.340625f, 0.275f},
     {1.14375f, 2.43125f},    {2.0375f, 2.409375f},      {2.10625f, -2.14375f},   {3.309375f, -2.14375f},
     {3.409375f, -0.771875f}, {4.3375f, -0.796875f},     {4.403125f, -2.109375f}, {5.24375f, -2.165625f},
     {5.31875f, 0.109375f},   {6.303125f, 0.14375f},     {6.36875f, -2.14375f},   {7.2875f, -2.121875f},
     {7.671875f, -1.8125f},   {7.7625f, -0.3875f},       {8.721875f, -0.409375f}, {8.765625f, -1.00625f},
     {12.478125f, 1.778125f}},
    {{-12.446875f, 1.5625f},   {-11.33125f, 2.38125f},   {-9.4625f, 2.65625f},     {-8.55625f, -2.271875f},
     {-7.771875f, -2.259375f}, {-7.684375f, -0.878125f}, {-6.75625f, -0.86875f},   {-6.65625f, -2.215625f},
     {-5.828125f, -2.159375f}, {-5.70625f, 0.15f},       {-4.746875f, 0.159375f},  {-4.678125f, -2.071875f},
     {-3.80625f, -2.05f},      {-3.728125f, -0.7125f},   {-2.778125f, -0.746875f}, {-2.725f, -1.99375f},
     {-2.071875f, -1.95f},     {-1.971875f, 0.1375f},    {-1.021875f, 0.115625f},  {-0.978125f, -1.915625f},
     {-0.746875f, -1.90625f},  {2.115625f, -0.10625f},   {12.446875f, -0.115625f}},
};

// The outline of a strip: the first ten points run to the right along the upper side, and the rest
// turn round the tip and come back underneath. The first point is not repeated at the end.
const std::vector<Vec2> kLevel17Module = {
    {-10.2375f, 0.703125f}, {-9.70625f, 0.921875f}, {-7.14375f, 1.2875f},    {-4.778125f, 1.653125f},
    {-2.2375f, 2.08125f},   {-0.66875f, 2.38125f},  {0.9125f, 2.746875f},    {2.403125f, 3.153125f},
    {3.33125f, 3.296875f},  {3.915625f, 3.2875f},   {4.19375f, 3.034375f},   {4.08125f, 2.58125f},
    {3.353125f, 2.346875f}, {1.409375f, 1.971875f}, {-1.178125f, 1.584375f}, {-3.871875f, 1.153125f},
    {-6.315625f, 0.86875f}, {-8.85625f, 0.56875f},  {-10.18125f, 0.46875f}};

// ---- building a level

std::unique_ptr<LevelData> readLevel(int n) {
    // Reads level n from the source tree and hands the caller ownership of the data.
    auto data = std::make_unique<LevelData>();
    LevelDataError error;
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros need a function returning void.
    // After a failed read the error text is reported and the data is returned all the same, so
    // further failures for that level may follow from this one.
    EXPECT_TRUE(data->readFile(kLevelDir + LevelData::fileName(n), &error)) << error.text();
    return data;
}

// Scene assembly's terrain steps, with the plank bridges' advance.
void assemble(TerrainRig& rig, const LevelData& level) {
    // The callback stands in for the scene's own handling of named steps. Only createBridge
    // matters to the ground, because it moves the place where the next segment starts; boards,
    // boxes, drums and the like leave the hill line alone.
    level.createLevel(rig, [&](const LevelStep& s) {
        if (std::string(s.name) == "createBridge") rig.hillOffsetX += 0.9f * kPlankWidth * s.args[1];
    });
    // Done after the last segment and bridge are in, so that bridge advances and seams are
    // stretched together with the ground. The capacity test relies on this when it multiplies the
    // whole unstretched length by sx.
    rig.stretchHillVertice(rig.terrainScale.x, rig.terrainScale.y);
    rig.insertSideHillVertice();
    rig.resetHillVertices3();
    // The body has to exist before createModules fills it; the capacity test later counts the
    // fixtures on it.
    rig.createModuleBody();
    level.createModules(rig);
    rig.resetBox2DBodyWhole();
}

// Runs of hill line edges without ground (both ends on or below the zero line), world pixels.
std::vector<std::pair<float, float>> holesOf(const TerrainRig& rig) {
    // Neighbouring edges without ground are merged into one run. Heights 5, 0, 0, 0, 5 at x = 10,
    // 20, 30, 40, 50 give the single hole 20 to 40.
    std::vector<std::pair<float, float>> out;
    bool open = false;
    // Stops one short of the last vertex because each step looks at the edge from i to i + 1. A
    // line of fewer than two vertices gives no holes.
    for (int i = 0; i + 1 < rig.hillVertexCount; ++i) {
        const Vec2 a = rig.hillVertices[i], b = rig.hillVertices[i + 1];
        // Both ends must be down: an edge with one end above zero is the wall of a hole and still
        // counts as ground.
        const bool hole = a.y <= 0 && b.y <= 0;
        if (hole && !open) out.push_back({a.x, b.x});
        // Stretches the current run to this edge's end. back() is valid here because the line
        // before has opened a run if none was open.
        if (hole) out.back().second = b.x;
        // Ground closes the run, so the next edge without ground starts a new entry.
        open = hole;
    }
    return out;
}

// Compares one segment or module with its given points, exactly and without tolerance: a file
// value that rounds to another float fails.
void expectPoints(const LevelData& d, const LevelShape& s, const std::vector<Vec2>& given,
                  const std::string& what) {
    // Guards the indexing of `given` below. A failed ASSERT leaves only this helper, so the
    // calling test goes on with its next shape.
    ASSERT_EQ(s.pointCount, static_cast<int>(given.size())) << what;
    for (int i = 0; i < s.pointCount; ++i) EXPECT_EQ(d.shapePoints(s)[i], given[i]) << what << " point " << i;
}

// ---- tests

TEST(LevelStructure, EveryLevelHasTheTablesBoxesPointsStretchModulesAndObjects) {
    // Counts rows only. The level numbers themselves are not checked, so a row entered twice in
    // place of another would still make 90.
    ASSERT_EQ(std::size(kTable), 90u);
    for (const LevelRow& row : kTable) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        auto d = readLevel(row.level);
        const std::vector<Box> boxes = boxesOf(row);
        // A failed ASSERT here or below ends the whole test, so the levels after it are not looked
        // at in that run.
        ASSERT_GE(boxes.size(), 3u);
        ASSERT_LE(boxes.size(), 5u);
        // Keeps boxes[k++] in range in the loop over the steps, where k advances once for each
        // segment.
        ASSERT_EQ(d->segmentCount(), static_cast<int>(boxes.size()));
        int k = 0;
        // The value for a file without a Scale step, which fits the rows with a stretch of 1, 1.
        // If a file had several, the last would count.
        rl::Vec2 scale{1, 1};
        for (int i = 0; i < d->stepCount; ++i) {
            const LevelStep& s = d->steps[i];
            if (s.kind == LevelStepKind::Scale) scale = {s.args[0], s.args[1]};
            if (s.kind != LevelStepKind::Segment) continue;
            // k is already advanced when the messages print it, so they number segments from 1.
            // The width check further down uses b.w / 64, half the box at 32 pixels a metre: 800
            // pixels allow 12.5 m to either side, plus 0.05 m of slack.
            const Box& b = boxes[k++];
            EXPECT_EQ(s.shape.size, (rl::Size{b.w, b.h})) << "segment " << k;
            EXPECT_EQ(s.shape.pointCount, b.points) << "segment " << k;
            // Metres around the box centre: every point lies across the box.
            for (int p = 0; p < s.shape.pointCount; ++p)
                EXPECT_LE(std::abs(d->shapePoints(s.shape)[p].x), b.w / 64 + 0.05f)
                    << "segment " << k << " point " << p;
        }
        EXPECT_EQ(scale, (Vec2{row.sx, row.sy}));

        // EXPECT lets the loop below still examine the modules the file does have when their
        // number is wrong.
        EXPECT_EQ(d->moduleCount, row.modules);
        for (int m = 0; m < d->moduleCount; ++m) {
            const LevelShape& mod = d->modules[m];
            EXPECT_GE(mod.pointCount, 4) << "module " << m + 1;
            EXPECT_LE(mod.pointCount, 65) << "module " << m + 1;
            EXPECT_EQ(mod.textureIndex, 2) << "module " << m + 1;
            // A module must carry the exact size of one of its level's segment boxes. Level 17's
            // strip is 800 × 276, the same as that level's third segment.
            bool levelBox = false;
            for (const Box& b : boxes) levelBox = levelBox || mod.size == rl::Size{b.w, b.h};
            EXPECT_TRUE(levelBox) << "module " << m + 1 << " has a box of its level";
        }

        // The placed objects, in their order among the segments; no other level places any.
        std::string expected = row.steps ? row.steps : "";
        // Without a steps text the level must consist of segments alone: level 1 with its three
        // boxes is expected to read "S | S | S".
        if (!row.steps)
            for (std::size_t i = 0; i < boxes.size(); ++i) expected += i ? " | S" : "S";
        // One comparison covers the names, arguments, order and number of the steps, so an object
        // added to a level file needs its table entry changed too.
        EXPECT_EQ(stepsOf(*d), expected);
    }
}

// The table test checks only point counts and widths; here each coordinate of the three given
// shapes is compared.
TEST(LevelStructure, LevelsOneAndThirtyTwoAndSeventeensStripHoldTheirGivenPoints) {
    // These pointers own the data for the whole test; the tuples below only borrow it through
    // get().
    auto one = readLevel(1);
    auto thirtyTwo = readLevel(32);
    auto seventeen = readLevel(17);
    for (auto [data, given, name] :
         {std::tuple{one.get(), &kLevel1, "level 1"}, std::tuple{thirtyTwo.get(), &kLevel32, "level 32"}}) {
        // Counts segments apart from the step index i, because level 32 also has shifts, a bridge
        // and boards among its steps.
        int k = 0;
        for (int i = 0; i < data->stepCount; ++i)
            if (data->steps[i].kind == LevelStepKind::Segment) {
                // Stops a file with too many segments before the given list is read past its end.
                ASSERT_LT(k, static_cast<int>(given->size())) << name;
                expectPoints(*data, data->steps[i].shape, (*given)[k],
                             std::string(name) + " segment " + std::to_string(k + 1));
                ++k;
            }
        // Catches the opposite case: a file with too few segments passes every comparison in the
        // loop and is found only here.
        EXPECT_EQ(k, static_cast<int>(given->size())) << name;
        EXPECT_EQ(data->moduleCount, 0) << name;
    }
    // An ASSERT because modules[0] is read straight after it.
    ASSERT_EQ(seventeen->moduleCount, 1);
    EXPECT_EQ(seventeen->modules[0].size, (rl::Size{800, 276}));
    EXPECT_EQ(seventeen->modules[0].position, (Vec2{1600, 0}));
    expectPoints(*seventeen, seventeen->modules[0], kLevel17Module, "level 17 module");
}

// Builds each level in a fresh rig and checks the result against values worked out separately from
// the file's steps: track length, vertex and fixture counts, border strip size and holes.
TEST(LevelStructure, EveryLevelBuildsWithinTheTerrainsCapacitiesAndHasOnlyItsHoles) {
    for (const LevelRow& row : kTable) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        auto d = readLevel(row.level);
        // The narrowest window subdivides most: a 4:3 screen at the design height of 320.
        TerrainRig rig({320.0f * 4 / 3, 320});
        // Everything below reads the finished, already stretched line, so expected values in track
        // pixels must be multiplied by sx first.
        assemble(rig, *d);

        // The track: its end where the boxes, seams, moves and bridges put it, stretched.
        float end = 0;
        // Adds up the unstretched length, with 2 pixels for the seam after each segment. Level 32:
        // 771 - 15 + 576 - 15 + 763 + 802 + 802 = 3684. Level 1: 1602 + 802 + 800 = 3204, which
        // its stretch of 2 makes 6408.
        for (int i = 0; i < d->stepCount; ++i) {
            const LevelStep& s = d->steps[i];
            if (s.kind == LevelStepKind::Segment) end += s.shape.size.width + 2;
            if (s.kind == LevelStepKind::Shift) end += s.args[0];
            if (s.kind == LevelStepKind::Call && std::string(s.name) == "createBridge")
                end += 0.9f * kPlankWidth * s.args[1];
        }
        // The tolerance grows with the stretch because rounding errors in the unstretched sum are
        // multiplied by sx as well.
        EXPECT_NEAR(rig.hillOffsetX, end * row.sx, 0.01f * row.sx);
        EXPECT_EQ(rig.hillVertices[rig.hillVertexCount - 1].x, rig.hillOffsetX);

        // Far within the 1000 points of the line (the game's levels need a few hundred).
        EXPECT_LT(rig.hillVertexCount, 500);
        int modulePoints = 0;
        for (int m = 0; m < d->moduleCount; ++m) modulePoints += d->modules[m].pointCount;
        // One fixture is expected for each module point, summed over the modules: level 17's
        // single strip of 19 points gives 19, and a level without modules gives 0.
        EXPECT_EQ(rig.fixtureCount(rig.moduleBody), modulePoints);
        EXPECT_GT(rig.fixtureCount(rig.groundEdgeBody), 0);

        // The drawn window along the whole track, zoomed out as far as the camera goes.
        rig.layer->setScale(0.75f);
        // Slides the view from 100 pixels before the start to the end of the track. The step of 97
        // makes 68 positions on level 1's 6408 pixels. viewLeftX is set before each rebuild so
        // that the strip is made for that position.
        for (float x = -100; x < rig.hillOffsetX; x += 97) {
            rig.viewLeftX = x;
            rig.resetHillVertices3();
            EXPECT_LT(rig.borderStripCount, HillTerrain::kMaxBorderStripVertices) << "at " << x;
        }

        // Holes only where the table puts them.
        std::vector<std::pair<float, float>> expected;
        // For a level without an entry this list stays empty, and the size check below then
        // demands that no hole was found.
        for (const Hole& h : kHoles)
            if (h.level == row.level) expected.push_back({h.from * row.sx, h.to * row.sx});
        const auto holes = holesOf(rig);
        // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(holes.size(), expected.size());
        for (std::size_t i = 0; i < holes.size(); ++i) {
            // A wall's foot is stored a pixel on, so each end may be a pixel or two out.
            EXPECT_NEAR(holes[i].first, expected[i].first, 3 * row.sx);
            // With a stretch of 2 the margin is 6 world pixels, so level 19's hole may end
            // anywhere from 2300 to 2312.
            EXPECT_NEAR(holes[i].second, expected[i].second, 3 * row.sx);
        }
    }
}

}  // namespace
