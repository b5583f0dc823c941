// Level files and the hill lines they build: levels 1 and 32 and level 17's module read from
// game/levels, the segment boxes and track end of level 1, the bridge and objects of level 32, the
// capacities of the terrain over whole tracks, and the reader's errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "levels/LevelData.h"
#include "terrain_rig.h"

namespace {

using rl::Vec2;

// RL_SOURCE_DIR has to come from the build as a string literal. The trailing slash lets a bare
// file name be appended directly.
const std::string kLevelDir = std::string(RL_SOURCE_DIR) + "/game/levels/";

// A failed read is recorded with EXPECT rather than ASSERT, because gtest's fatal macros return
// without a value and so need a void function. The caller still gets a non-null LevelData, which
// is why several tests assert the counts before they index into it.
std::unique_ptr<LevelData> readLevel(int n) {
    auto data = std::make_unique<LevelData>();
    LevelDataError error;
    EXPECT_TRUE(data->readFile(kLevelDir + LevelData::fileName(n), &error)) << error.text();
    return data;
}

// Scene assembly's terrain steps; a plank bridge of 10 planks 64 pixels wide is 576 long.
void assemble(TerrainRig& rig, const LevelData& level, std::vector<std::string>* calls = nullptr) {
    // The callback moves hillOffsetX while createLevel is still running, so segments laid after a
    // bridge start beyond it.
    level.createLevel(rig, [&](const LevelStep& s) {
        if (calls)
            calls->push_back(std::string(s.name) + "@" + std::to_string(static_cast<int>(rig.hillOffsetX)));
        // The second argument is the plank count, and planks advance by nine tenths of their
        // width: 0.9 * 64 * 10 = 576.
        if (std::string(s.name) == "createBridge") rig.hillOffsetX += 0.9f * 64 * s.args[1];
    });
    // Stretching has to wait until createLevel is done, since that call fills in terrainScale and
    // lays the line in unstretched units. The side vertices come after it, so that they meet the
    // stretched ends of the track.
    rig.stretchHillVertice(rig.terrainScale.x, rig.terrainScale.y);
    rig.insertSideHillVertice();
    rig.resetHillVertices3();
    rig.createModuleBody();
    level.createModules(rig);
    rig.resetBox2DBodyWhole();
}

// Linear search with a tolerance of 0.01 on both axes, since the positions looked for are float
// sums that may differ in the last digits from those the terrain computed.
bool contains(const TerrainRig& rig, Vec2 p) {
    for (int i = 0; i < rig.hillVertexCount; ++i)
        if (std::abs(rig.hillVertices[i].x - p.x) < 1e-2 && std::abs(rig.hillVertices[i].y - p.y) < 1e-2)
            return true;
    return false;
}

// A segment moves the offset on by its box width plus 2: 0 + 1600 + 2 = 1602, then 1602 + 800 + 2
// = 2404, then 2404 + 798 + 2 = 3204. The horizontal scale of 2 turns that end into 6408.
TEST(TerrainLevels, LevelOneHasItsBoxesAt0And1602And2404AndEndsAt6408) {
    auto level = readLevel(1);
    ASSERT_EQ(level->segmentCount(), 3);
    ASSERT_EQ(level->moduleCount, 0);
    const struct {
        rl::Size box;
        int points;
        float boxStart;
    } expected[] = {{{1600, 240}, 19, 0}, {{800, 120}, 26, 1602}, {{798, 119}, 17, 2404}};
    for (int i = 0; i < 3; ++i) {
        const LevelShape& s = level->steps[i].shape;
        EXPECT_EQ(s.size, expected[i].box) << i;
        EXPECT_EQ(s.pointCount, expected[i].points) << i;
    }

    TerrainRig rig({568, 320});
    // With no callback the segments are still laid and the scale is still recorded, but nothing is
    // stretched yet. The checks down to the stretch call therefore use unscaled coordinates.
    level->createLevel(rig, nullptr);
    EXPECT_FLOAT_EQ(rig.hillOffsetX, 3204);
    EXPECT_EQ(rig.terrainScale, (Vec2{2, 1.5f}));
    // Each segment's first point sits at its box start + w/2 + 32·x (all above zero in level 1).
    for (int i = 0; i < 3; ++i) {
        const LevelShape& s = level->steps[i].shape;
        const Vec2 first = level->shapePoints(s)[0];
        // Shape points are measured from the centre of the box in units of 32 pixels. In the 1600
        // by 240 box starting at 0, a point (-25, 0) would land at 0 + 800 - 800 = 0 across and
        // 120 up.
        const Vec2 at{expected[i].boxStart + s.size.width / 2 + 32 * first.x,
                      s.size.height / 2 + 32 * first.y};
        EXPECT_TRUE(contains(rig, at)) << "segment " << i + 1 << " at " << at.x << "," << at.y;
    }
    rig.stretchHillVertice(rig.terrainScale.x, rig.terrainScale.y);
    // Stretching scales the running offset together with the vertices, 3204 * 2, so hillOffsetX
    // remains the track's end afterwards.
    EXPECT_FLOAT_EQ(rig.hillOffsetX, 6408);
    rig.insertSideHillVertice();
    // The two outermost vertices are compared exactly, without a tolerance: the line has to run
    // from 0 to the very end of the track.
    EXPECT_EQ(rig.hillVertices[rig.hillVertexCount - 1].x, 6408);
    EXPECT_EQ(rig.hillVertices[0].x, 0);
}

TEST(TerrainLevels, LevelThirtyTwoLaysItsBridgeBetweenTheBanksAndPlacesItsObjects) {
    auto level = readLevel(32);
    ASSERT_EQ(level->segmentCount(), 4);
    TerrainRig rig({568, 320});
    std::vector<std::string> calls;
    // Segments and shifts are handled inside createLevel and do not reach this callback, so the
    // recorded names are the bridge and the objects alone, in file order.
    level->createLevel(rig, [&](const LevelStep& s) {
        calls.push_back(s.name);
        if (std::string(s.name) == "createBridge") {
            EXPECT_FLOAT_EQ(rig.hillOffsetX, 771 - 15) << "the bridge starts 15 back over the near bank";
            EXPECT_EQ(s.args[0], 96);
            EXPECT_EQ(s.args[1], 10);
            // The test adds the bridge's length itself, as createLevel leaves that to its
            // callback. Without it the far bank would start 576 too early and the position checks
            // below would fail.
            rig.hillOffsetX += 576;
        }
    });
    const std::vector<std::string> expected = {"createBridge",   "addStaticWood2", "addStaticWood2",
                                               "addStaticWood2", "addStaticWood2", "addStaticWood2",
                                               "addStaticBoard7"};
    EXPECT_EQ(calls, expected);
    // The second segment's box starts 15 back under the bridge's far end.
    const float secondBox = 771 - 15 + 576 - 15;
    // Step indexes count shifts and objects as well as segments, so the second segment is found at
    // index 4 and not at 1.
    const LevelShape& second = level->steps[4].shape;
    ASSERT_EQ(second.pointCount, 9);
    const Vec2 first = level->shapePoints(second)[0];
    // Dividing by 2.0f keeps the half pixel of the odd sizes: 761 / 2 is 380.5, where integer
    // division would give 380.
    EXPECT_TRUE(contains(rig, {secondBox + 761 / 2.0f + 32 * first.x, 165 / 2.0f + 32 * first.y}));
    // The second box starts at 1317, and the three remaining segments add their widths plus 2,
    // which puts the end at 1317 + 763 + 802 + 802 = 3684.
    EXPECT_FLOAT_EQ(rig.hillOffsetX, secondBox + 763 + 802 + 802);
    EXPECT_EQ(rig.terrainScale, (Vec2{1, 1}));
}

TEST(TerrainLevels, LevelSeventeensModuleIsAStretchedBorderedStrip) {
    auto level = readLevel(17);
    ASSERT_EQ(level->moduleCount, 1);
    const LevelShape& m = level->modules[0];
    EXPECT_EQ(m.size, (rl::Size{800, 276}));
    EXPECT_EQ(m.position, (Vec2{1600, 0}));
    EXPECT_EQ(m.textureIndex, 2);
    ASSERT_EQ(m.pointCount, 19);

    TerrainRig rig({568, 320});
    assemble(rig, *level);
    // The outline is a closed loop, so its 19 points give 19 edges, with one fixture for each.
    ASSERT_EQ(rig.fixtureCount(rig.moduleBody), 19);
    PRFilledPolygon* strip = nullptr;
    // The layer also holds the hill's own fill polygon, so the module's strip is picked out as the
    // child that is not that one. The cast relies on the remaining child being a PRFilledPolygon.
    for (rl::Node* n : rig.layer->getChildren())
        if (n != rig.fillPolygon) strip = static_cast<PRFilledPolygon*>(n);
    ASSERT_NE(strip, nullptr);
    // Grass on the edges that face up, not along the strip's underside.
    EXPECT_GT(strip->getBorderCount(), 0);
    EXPECT_LT(strip->getBorderCount(), 9 * 19);
    // A simple polygon of n points splits into n - 2 triangles, here 19 - 2 = 17 with three
    // vertices each. A smaller count would mean that part of the strip was left unfilled.
    EXPECT_EQ(strip->getVertexCount(), 3 * 17) << "the whole strip is filled";
    // Stretched by (2, 1.5): its first point.
    const Vec2 p0 = level->shapePoints(m)[0];
    // The module's position is added to half its box before scaling, so the position is stretched
    // too. A point (0, 0) would end up at (1600 + 400) * 2 = 4000 across and 138 * 1.5 = 207 up.
    const Vec2 expected{(1600 + 400 + 32 * p0.x) * 2, (138 + 32 * p0.y) * 1.5f};
    bool found = false;
    // The triangulation may list the outline's points in another order, so all triangle vertices
    // are searched.
    for (int i = 0; i < strip->getVertexCount(); ++i)
        found = found || strip->getTriangleVertices()[i] == expected;
    EXPECT_TRUE(found);
}

TEST(TerrainLevels, ARaceTerrainLeavesNothingBehind) {
    auto level = readLevel(17);
    // The count is taken after the level is read and before the rig exists. The inner scope
    // destroys the rig before the second count, so a difference can come only from what the
    // terrain created.
    const long before = rl::Ref::liveObjects();
    {
        TerrainRig rig({568, 320});
        assemble(rig, *level);
        // Scrolling rebuilds the visible terrain at ten positions, so objects that a rebuild
        // failed to let go would show up in the final count.
        for (float x = 0; x < 3000; x += 300) {
            rig.viewLeftX = x;
            rig.resetHillVertices3();
        }
        // Released while the rig is still alive, to show that the call itself drops the sprite and
        // the texture and does not leave that to the destructor.
        rig.releaseHillTerrain();
        EXPECT_FALSE(rig.borderSprite);
        EXPECT_FALSE(rig.fillTexture);
    }
    EXPECT_EQ(rl::Ref::liveObjects(), before);
}

// Every window along the track: within the capacities, and the fill complete over it.
TEST(TerrainLevels, WholeTracksStayWithinTheCapacitiesAndFillEveryWindow) {
    for (int n : {1, 32}) {
        for (rl::Size win : {rl::Size{480, 320}, rl::Size{568, 320}, rl::Size{1280, 720}}) {
            auto level = readLevel(n);
            TerrainRig rig(win);
            assemble(rig, *level);
            const std::string what =
                "level " + std::to_string(n) + " window " + std::to_string(int(win.width));
            EXPECT_LT(rig.hillVertexCount, 300) << what;  // far below the 1000 of the array
            // At half scale the same window covers twice the length of track, which puts the most
            // vertices into the border strip and the fill.
            for (float zoom : {1.0f, 0.5f}) {
                rig.layer->setScale(zoom);
                // Starting at -200 places the window's left edge before the track begins, and the
                // loop runs on until that edge reaches the track's end, so both ends are covered.
                for (float x = -200; x < rig.hillOffsetX; x += 37) {
                    rig.viewLeftX = x;
                    if (!rig.resetHillVertices3()) continue;
                    EXPECT_LT(rig.borderStripCount, HillTerrain::kMaxBorderStripVertices) << what;
                    // The fill pieces drawn span the window and fill their stretch of the line.
                    EXPECT_LE(rig.fillFrom, rig.windowFrom) << what << " at " << x;
                    EXPECT_GE(rig.fillTo, rig.windowTo) << what << " at " << x;
                    std::vector<Vec2> outline;
                    const auto& v = rig.hillVertices;
                    // The outline is closed down to the ground line at y = 0. An end vertex
                    // already at 0 gets no extra point, as that would repeat it. For (0,0),
                    // (10,5), (20,5) only (20,0) is added, and the area is 25 + 50 = 75.
                    if (v[rig.fillFrom].y != 0) outline.push_back({v[rig.fillFrom].x, 0});
                    for (int i = rig.fillFrom; i <= rig.fillTo; ++i) outline.push_back(v[i]);
                    if (v[rig.fillTo].y != 0) outline.push_back({v[rig.fillTo].x, 0});
                    const PRFilledPolygon* fill = rig.fillPolygon;
                    const double want = polygonArea(outline);
                    // Comparing areas reveals gaps without depending on how the fill is cut into
                    // triangles. The tolerance is relative, one part in a thousand, because the
                    // area grows with the window: 40 for an area of 40000.
                    EXPECT_NEAR(triangleArea(fill->getTriangleVertices(), fill->getVertexCount()), want,
                                1e-3 * want)
                        << what << " at " << x;
                }
            }
        }
    }
}

TEST(TerrainLevelData, ReadsCommentsBlankLinesAndWindowsLineEnds) {
    LevelData data;
    LevelDataError error;
    const char* text =
        "ridgeline-level 1\r\n"
        "# a comment\r\n"
        "\r\n"
        "segment 800 120   # box\r\n"
        "0 0\r\n"
        "+1.5 -2e-1\r\n"
        "shift -20\r\n"
        "addDrum 2815 90 2\r\n"
        "module 800 276 1600 0 2\r\n"
        "0 0\r\n1 0\r\n1 1\r\n"
        "scale 2 1.5";
    ASSERT_TRUE(data.parse(text, "inline", &error)) << error.text();
    // The segment, shift, addDrum and scale lines are steps. The module is kept in its own list
    // and does not count here.
    ASSERT_EQ(data.stepCount, 4);
    EXPECT_EQ(data.steps[0].shape.pointCount, 2);
    EXPECT_EQ(data.shapePoints(data.steps[0].shape)[1], (Vec2{1.5f, -0.2f}));
    EXPECT_EQ(data.steps[1].args[0], -20);
    EXPECT_STREQ(data.steps[2].name, "addDrum");
    EXPECT_EQ(data.steps[2].argCount, 3);
    // Comments and blank lines count towards line numbers, so an error can name the line an editor
    // shows: the header is 1, the segment 4 and addDrum 8.
    EXPECT_EQ(data.steps[2].line, 8);
    EXPECT_EQ(data.steps[3].kind, LevelStepKind::Scale);
    EXPECT_EQ(data.moduleCount, 1);
    EXPECT_EQ(data.modules[0].pointCount, 3);
}

TEST(TerrainLevelData, ReportsErrorsWithFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    // A shape with too few points is blamed on the line that opened it, not on the line that ended
    // it. Other keywords close a shape, so a point after a shift is outside. Points are checked in
    // pixels: 26 * 32 = 832 exceeds a width of 800. Values such as 3e38 still fit a float but
    // would overflow once multiplied by 32. An overlong keyword is cut to 40 characters in the
    // message.
    const Case cases[] = {
        {"", 1, "expected 'ridgeline-level 1' on the first line"},
        {"# comment first\nridgeline-level 1\n", 1, "on the first line"},
        {"ridgeline-level 2\n", 1, "unsupported version 2"},
        {"ridgeline-level 1\nsegmnet 800 120\n", 2, "unknown keyword 'segmnet'"},
        {"ridgeline-level 1\n0 0\n", 2, "point outside a segment or module"},
        {"ridgeline-level 1\nsegment 800 120\n0 0 0\n", 3, "expected a point 'x y'"},
        {"ridgeline-level 1\nsegment 800 120\n0 nan\n", 3, "expected a point"},
        {"ridgeline-level 1\nsegment 800\n", 2, "expected 'segment WIDTH HEIGHT'"},
        {"ridgeline-level 1\nsegment 800 -1\n0 0\n", 2, "positive size"},
        {"ridgeline-level 1\nsegment 800 120\nshift 5\n", 2, "segment needs at least 1 point"},
        {"ridgeline-level 1\nsegment 800 120\n0 0\nshift 5\n1 1\n", 5, "point outside"},
        {"ridgeline-level 1\nmodule 800 120 0 0 2\n0 0\n1 1\n", 2, "module needs at least 3 points"},
        {"ridgeline-level 1\nmodule 800 120 0 0 x\n", 2, "bad number 'x'"},
        {"ridgeline-level 1\nmodule 800 120 0 0 2.5\n", 2, "module texture must be a whole number"},
        {"ridgeline-level 1\ncreateBridge 96 2.5\n", 2, "expected a whole number"},
        {"ridgeline-level 1\naddStaticBoard 446\n", 2, "expected 'addStaticBoard X Y'"},
        {"ridgeline-level 1\nscale 0 1\n", 2, "scale must be positive"},
        {"ridgeline-level 1\nshift 1x\n", 2, "bad number '1x'"},
        // Every number within what its structure allows.
        {"ridgeline-level 1\nsegment 1e30 120\n0 0\n", 2,
         "number '1e30' in 'segment WIDTH HEIGHT' is out of range"},
        {"ridgeline-level 1\nsegment 800 120\n0 3e38\n", 3, "point '0 3e38' lies more than its box's size"},
        {"ridgeline-level 1\nsegment 800 120\n26 0\n", 3, "lies more than its box's size"},
        {"ridgeline-level 1\nmodule 800 120 1e30 0 2\n", 2, "number '1e30' in 'module"},
        {"ridgeline-level 1\nmodule 800 120 0 0 100000\n", 2, "out of range (1 to 99)"},
        {"ridgeline-level 1\nshift -1e38\n", 2, "number '-1e38' in 'shift DX' is out of range"},
        {"ridgeline-level 1\nscale 1e38 1\n", 2, "out of range (0.25 to 8)"},
        {"ridgeline-level 1\ncreateBridge 96 100000\n", 2,
         "number '100000' in 'createBridge Y COUNT' is out of range (1 to 64)"},
        {"ridgeline-level 1\naddStaticWood2 1e37 105\n", 2, "out of range (-262144 to 262144)"},
        {"ridgeline-level 1\naddReward 100 100 5\n", 2, "out of range (1 to 4)"},
        {"ridgeline-level 1\naddStone 100 100 0\n", 2, "out of range (1 to 8)"},
        {"ridgeline-level 1\naddPumpkin 100 1e9 1\n", 2, "out of range (-4096 to 4096)"},
        {"ridgeline-level 1\nfoo123456789012345678901234567890123456789012345678901234567890\n", 2,
         "unknown keyword 'foo1234567890123456789012345678901234567...'"},
    };
    for (const Case& c : cases) {
        LevelData data;
        LevelDataError error;
        EXPECT_FALSE(data.parse(c.text, "level99.txt", &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
        // Searching with rfind from position 0 can match only at the start, so this checks that
        // the text begins with the file name and the line.
        EXPECT_EQ(error.text().rfind("level99.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error.text();
        // This holds even where valid steps came before the bad line, so a caller never finds half
        // a level after a failure.
        EXPECT_EQ(data.stepCount + data.moduleCount + data.pointCount, 0)
            << "a bad file leaves the level empty";
    }

    // A track far longer than any level (its coins and trees would fill the memory).
    std::string longTrack = "ridgeline-level 1\n";
    // Each segment adds 4000 + 2, so twenty of them reach 80040. The limit applies to the whole
    // track, which is why the message names the file without a line.
    for (int i = 0; i < 20; ++i) longTrack += "segment 4000 120\n0 0\n";
    LevelData data;
    LevelDataError error;
    EXPECT_FALSE(data.parse(longTrack, "level99.txt", &error));
    EXPECT_EQ(error.text(), "level99.txt: the track is 80040 points long, longer than 65536");

    EXPECT_FALSE(data.readFile(kLevelDir + "no-such-level.txt", &error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.text().find("no-such-level.txt: cannot open"), std::string::npos) << error.text();
}

TEST(TerrainLevelData, CapacitiesAreErrorsNotOverruns) {
    std::string many = "ridgeline-level 1\n";
    for (int i = 0; i <= LevelData::kMaxSteps; ++i) many += "shift 1\n";
    LevelData data;
    LevelDataError error;
    EXPECT_FALSE(data.parse(many, "many", &error));
    EXPECT_EQ(error.line, LevelData::kMaxSteps + 2);
    EXPECT_NE(error.message.find("too many steps"), std::string::npos);

    std::string points = "ridgeline-level 1\nsegment 800 120\n";
    // Again one more than fits, all in a single segment, so the limit reached is that of the
    // points and not that of the steps. The LevelData that failed above is used again for this
    // parse.
    for (int i = 0; i <= LevelData::kMaxPoints; ++i) points += "0 0\n";
    EXPECT_FALSE(data.parse(points, "points", &error));
    EXPECT_NE(error.message.find("too many points"), std::string::npos);
}

}  // namespace
