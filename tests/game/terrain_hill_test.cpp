// The hill line: segment placement, seams, subdivision, capacity, stretch and closing, the edge
// body (holes, both edge directions), the drawn window and its band, and terrain modules.
//
// Sections: building the line · edge body · drawn window · band · modules
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "terrain_rig.h"

namespace {

using rl::Vec2;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// ---- building the line

struct SegmentCase {
    const char* name;
    std::vector<Vec2> verts;   // metres around the box centre
    std::vector<Vec2> stored;  // pixels, from index 1 on
};

std::vector<Vec2> spaced(Vec2 from, Vec2 to, int n) {  // from excluded, to included
    std::vector<Vec2> v;
    // Multiplying before dividing brings the last point exactly onto the end (61 * 3 / 3 is 61
    // again), which the exact comparison of the last vertex needs. From 400 to 461 in 3 pieces
    // gives x 420.33, 440.67 and 461.
    for (int j = 1; j <= n; ++j)
        v.push_back({from.x + (to.x - from.x) * j / n, from.y + (to.y - from.y) * j / n});
    return v;
}

std::vector<Vec2> concat(std::vector<Vec2> a, const std::vector<Vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Points are metres around the box centre, stored at 32 pixels to the metre. The box is 800 by
// 120, so its centre is (400, 60) and {6.25, 1} is stored at (600, 92). A depth of -3 gives 60 -
// 96 = -36: the track's first point keeps that, a later one becomes 0.
TEST(TerrainHills, SegmentPointsAreStoredAsTheRulesSay) {
    // Window 480 wide: steps over 60 pixels are cut into pieces of at most 30.
    const SegmentCase cases[] = {
        {"one point at the box centre", {{0, 0}}, {{400, 60}}},
        {"the track's first point keeps its depth", {{0, -3}}, {{400, -36}}},
        {"a later point below zero is lifted to zero", {{0, 0}, {1, -3}}, {{400, 60}, {432, 0}}},
        {"a vertical step leans by a pixel", {{0, 0}, {0, 1}}, {{400, 60}, {401, 92}}},
        {"a step backwards is kept", {{0, 0}, {-1, 0}}, {{400, 60}, {368, 60}}},
        {"a 60-pixel step stays one point", {{0, 0}, {1.875f, 0}}, {{400, 60}, {460, 60}}},
        {"a 61-pixel step becomes 3 points",
         {{0, 0}, {61 / 32.0f, 0}},
         concat({{400, 60}}, spaced({400, 60}, {461, 60}, 3))},
        {"a 200-pixel slope becomes 7 points",
         {{0, 0}, {6.25f, 1}},
         concat({{400, 60}}, spaced({400, 60}, {600, 92}, 7))},
        {"no points", {}, {}},
    };
    for (const SegmentCase& c : cases) {
        TerrainRig rig;
        rig.generateHillsFromVerts(c.verts.data(), static_cast<int>(c.verts.size()), {800, 120});
        EXPECT_FLOAT_EQ(rig.hillOffsetX, 802) << c.name;
        // Index 0 is kept for the start of the line, which insertSideHillVertice writes when the
        // line is closed; a box without points therefore leaves a count of 1.
        ASSERT_EQ(rig.hillVertexCount, 1 + static_cast<int>(c.stored.size())) << c.name;
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            expectNear(rig.hillVertices[i + 1], c.stored[i], std::string(c.name) + " #" + std::to_string(i));
        // The last subdivided point is the input point itself, not a rounding of it.
        if (!c.stored.empty()) {
            EXPECT_EQ(rig.hillVertices[rig.hillVertexCount - 1], c.stored.back()) << c.name;
        }
    }
}

// The second box's centre lies at x 802 + 50 = 852 and at half its height, 25. From 400 that is a
// step of 452 pixels: 452 / 30 = 15.07, rounded up to 16 pieces of 28.25 pixels.
TEST(TerrainHills, SegmentsLieEdgeToEdgeWithATwoPixelSeamAndAFilledGap) {
    TerrainRig rig;
    const Vec2 centre{0, 0};
    rig.generateHillsFromVerts(&centre, 1, {800, 120});
    rig.generateHillsFromVerts(&centre, 1, {100, 50});
    EXPECT_FLOAT_EQ(rig.hillOffsetX, 802 + 102);
    // The second box starts at 802: its centre point at 852. The 452-pixel gap is cut into 16.
    ASSERT_EQ(rig.hillVertexCount, 1 + 1 + 16);
    EXPECT_EQ(rig.hillVertices[rig.hillVertexCount - 1], (Vec2{852, 25}));
    for (int i = 2; i < rig.hillVertexCount; ++i)
        EXPECT_LE(rig.hillVertices[i].x - rig.hillVertices[i - 1].x, 30.0f + 1e-3f) << i;
}

TEST(TerrainHills, TheLineNeverHoldsMoreThanItsCapacity) {
    TerrainRig rig;
    std::vector<Vec2> many;
    // Half a metre is 16 pixels, too short to be cut, so each point asks for exactly one slot.
    for (int i = 0; i < 1200; ++i) many.push_back({i * 0.5f - 300, 0});
    rig.generateHillsFromVerts(many.data(), static_cast<int>(many.size()), {800, 120});
    EXPECT_EQ(rig.hillVertexCount, HillTerrain::kMaxHillVertices);
    EXPECT_FLOAT_EQ(rig.hillOffsetX, 802);  // the box still counts
    const Vec2 last = rig.hillVertices[999];
    rig.insertSideHillVertice();  // no free slot: only vertex 0 changes
    EXPECT_EQ(rig.hillVertexCount, HillTerrain::kMaxHillVertices);
    EXPECT_EQ(rig.hillVertices[999], last);
    EXPECT_EQ(rig.hillVertices[0], (Vec2{0, rig.hillVertices[1].y}));

    // A subdivided step stops at the capacity too.
    TerrainRig nearlyFull;
    std::vector<Vec2> line;
    for (int i = 0; i < 999; ++i) line.push_back({static_cast<float>(i), 60});
    nearlyFull.setLine(line);
    const Vec2 far{100, 0};  // 7 pieces would be needed
    nearlyFull.generateHillsFromVerts(&far, 1, {800, 120});
    EXPECT_EQ(nearlyFull.hillVertexCount, HillTerrain::kMaxHillVertices);
    // The target is at x 400 + 100 * 32 = 3600. Only the first piece of the step finds a slot, so
    // the line must end short of it.
    EXPECT_LT(nearlyFull.hillVertices[999].x, 400 + 3200);
}

// The points are stored at (400, 60) and (432, 92). The stretch multiplies x by 2 and y by 1.5,
// and the offset by 2: 802 * 2 = 1604. Closing then puts a vertex at x 0 with the first point's
// height and one at the offset with the last point's height.
TEST(TerrainHills, StretchThenCloseMakesTheLineRunFromZeroToTheTrackEnd) {
    TerrainRig rig;
    const Vec2 verts[] = {{0, 0}, {1, 1}};
    rig.generateHillsFromVerts(verts, 2, {800, 120});
    rig.stretchHillVertice(2, 1.5f);
    EXPECT_FLOAT_EQ(rig.hillOffsetX, 1604);
    rig.insertSideHillVertice();
    const std::vector<Vec2> expected = {{0, 90}, {800, 90}, {864, 138}, {1604, 138}};
    ASSERT_EQ(rig.line().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expectNear(rig.hillVertices[i], expected[i], std::to_string(i));
}

// ---- edge body

TEST(TerrainHills, EdgeBodyHasAFixtureForEveryEdgeWithGroundOnly) {
    struct Case {
        const char* name;
        std::vector<Vec2> line;
        int fixtures;
    };
    // An edge has ground when at least one end lies above zero; with both ends at or below zero it
    // gets no fixture. In the last case the middle one of three edges is such a hole, so two
    // fixtures remain.
    const Case cases[] = {
        {"both ends on the zero line: a hole", {{100, 0}, {200, 0}}, 0},
        {"one end above zero", {{100, 0}, {200, 5}}, 1},
        {"the track's first point below zero", {{0, -36}, {100, 0}}, 0},
        {"ground, hole, ground", {{0, 10}, {100, 0}, {200, 0}, {300, 5}}, 2},
    };
    for (const Case& c : cases) {
        TerrainRig rig;
        rig.setLine(c.line);
        rig.resetBox2DBodyWhole();
        ASSERT_NE(rig.groundEdgeBody, nullptr);
        EXPECT_EQ(rig.fixtureCount(rig.groundEdgeBody), c.fixtures) << c.name;
    }

    TerrainRig rig;
    rig.setLine({{32, 64}, {96, 0}});
    rig.resetBox2DBodyWhole();
    rig.resetBox2DBodyWhole();  // rebuilding replaces the body
    // A count of 2 would mean that the old body, with its fixtures, still stands in the world.
    EXPECT_EQ(rig.world.GetBodyCount(), 1);
    b2Body* body = rig.groundEdgeBody;
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(0, 0));
    EXPECT_EQ(body->GetUserData().pointer, 0u);
    b2Fixture* f = body->GetFixtureList();
    ASSERT_EQ(f->GetType(), b2Shape::e_edge);
    const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
    EXPECT_EQ(edge->m_vertex1, b2Vec2(1, 2));
    EXPECT_EQ(edge->m_vertex2, b2Vec2(3, 0));
    // A two-sided edge stops bodies coming from either side, so a line running right to left still
    // carries weight; the ball tests below depend on it.
    EXPECT_FALSE(edge->m_oneSided);
    EXPECT_FLOAT_EQ(f->GetFriction(), 1.0f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0.0f);
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0001);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    EXPECT_EQ(f->GetUserData().pointer, 0u);
}

// A ball of radius 0.5 m dropped from 6 m over x = 10 m; returns where it is after 3 s.
float dropBall(TerrainRig& rig) {
    // Only the height is returned, in metres: on ground at 2 m the ball's centre rests at 2.5. The
    // ball stays in the rig's world, so each drop needs a rig of its own.
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(10, 6);
    b2Body* ball = rig.world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1.0f);
    rig.run(3);
    return ball->GetPosition().y;
}

TEST(TerrainHills, GroundHoldsABallFromAboveWhateverTheEdgeDirection) {
    struct Case {
        const char* name;
        std::vector<Vec2> line;
        float restY;  // metres; below zero: fell through
    };
    // 64 pixels are 2 m, so the centre rests at 2.5. In the last case the line turns back above
    // itself at 96 pixels, and the ball lands on that upper edge, which runs right to left: 3 +
    // 0.5 = 3.5.
    const Case cases[] = {
        {"edge left to right", {{0, 64}, {640, 64}}, 2.5f},
        {"edge right to left", {{640, 64}, {0, 64}}, 2.5f},
        {"a step backwards in the line", {{0, 64}, {640, 64}, {641, 96}, {0, 96}}, 3.5f},
    };
    for (const Case& c : cases) {
        TerrainRig rig;
        rig.setLine(c.line);
        rig.resetBox2DBodyWhole();
        EXPECT_NEAR(dropBall(rig), c.restY, 0.05) << c.name;
    }
    TerrainRig hole;
    hole.setLine({{0, 0}, {640, 0}});
    hole.resetBox2DBodyWhole();
    EXPECT_LT(dropBall(hole), 0) << "a hole lets the ball fall";
}

TEST(TerrainHills, ModulesHoldABallFromAboveInEitherWinding) {
    const std::vector<Vec2> ccw = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    for (const auto* verts : {&ccw, &cw}) {
        TerrainRig rig;
        // The module's edges become fixtures of this body, so it is made first. The box centre
        // (32, 32) moved by {288, 0} puts the square over x 288 to 352, that is 9 to 11 m, with
        // the ball at 10 m above its middle.
        rig.createModuleBody();
        // A 2 m square whose top is at 2 m, under the ball.
        rig.addDynamicModule(verts->data(), 4, {64, 64}, {288, 0}, 2);
        EXPECT_NEAR(dropBall(rig), 2.5f, 0.05) << (verts == &ccw ? "counter-clockwise" : "clockwise");
    }
}

// ---- drawn window

std::vector<Vec2> flatLine(float step, float length, float y) {
    std::vector<Vec2> v;
    // The end is included when length is a multiple of step: 30 over 6000 gives 201 vertices,
    // vertex i at x 30 * i.
    for (float x = 0; x <= length; x += step) v.push_back({x, y});
    return v;
}

TEST(TerrainWindow, RebuildsOnlyWhenTheWindowMoved) {
    TerrainRig rig;
    rig.setLine(flatLine(30, 6000, 50));
    rig.viewLeftX = 10;
    EXPECT_TRUE(rig.resetHillVertices3());
    // The near edge lies left of vertex 0; the far edge, 10 + 960 = 970, falls between vertex 32
    // at 960 and vertex 33 at 990.
    EXPECT_EQ(rig.windowFrom, 0);
    EXPECT_EQ(rig.windowTo, 32);  // the last vertex short of 10 + 2 * 480
    PRFilledPolygon* fill = rig.fillPolygon;
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getParent(), rig.layer);
    EXPECT_EQ(fill->getZOrder(), -1);

    EXPECT_FALSE(rig.resetHillVertices3()) << "same camera";
    rig.viewLeftX = 20;
    EXPECT_FALSE(rig.resetHillVertices3()) << "moved less than a vertex";
    rig.viewLeftX = 500;
    EXPECT_TRUE(rig.resetHillVertices3());
    EXPECT_EQ(rig.fillPolygon, fill) << "later rebuilds reuse the polygon";
    EXPECT_EQ(rig.layer->childrenCount(), 1u);
}

TEST(TerrainWindow, SpansFromAnEighthScreenLeftToTwoScreensRightOfTheCamera) {
    struct Case {
        float viewLeftX, zoom;
    };
    // The window is measured on the screen, so zoom divides it: at 1000 with zoom 0.5 the edges
    // are 880 and 2920, giving vertex 29 at 870 and vertex 97 at 2910. In the last two cases the
    // far edge lies past the line, and the window stops at the last vertex.
    const Case cases[] = {{0, 1}, {1000, 1}, {1000, 0.5f}, {3000, 2}, {5500, 1}, {5990, 0.7f}};
    const auto line = flatLine(30, 6000, 50);
    const int n = static_cast<int>(line.size());
    for (const Case& c : cases) {
        TerrainRig rig;
        rig.setLine(line);
        rig.viewLeftX = c.viewLeftX;
        rig.layer->setScale(c.zoom);
        rig.resetHillVertices3();
        const float left = c.viewLeftX - 60 / c.zoom, right = c.viewLeftX + 960 / c.zoom;
        const auto& v = rig.hillVertices;
        const std::string at = "at " + std::to_string(c.viewLeftX) + " zoom " + std::to_string(c.zoom);
        EXPECT_TRUE(rig.windowFrom == 0 || v[rig.windowFrom].x < left) << at;
        EXPECT_GE(v[rig.windowFrom + 1].x, left) << at;
        EXPECT_TRUE(rig.windowTo == n - 1 || v[rig.windowTo + 1].x >= right) << at;
        EXPECT_LT(v[rig.windowTo].x, right) << at;
    }
}

TEST(TerrainWindow, FollowsACameraThatJumpsBackThirtyTwoVerticesAFrame) {
    TerrainRig rig;
    rig.setLine(flatLine(30, 6000, 50));
    rig.viewLeftX = 5000;
    rig.resetHillVertices3();
    const int from = rig.windowFrom;
    ASSERT_GT(from, 64);
    rig.viewLeftX = 0;
    rig.resetHillVertices3();
    // One call gives back at most 32 vertices, so a jump back is caught up over several frames:
    // 164, 132, 100, 68, 36, 4, 0.
    EXPECT_EQ(rig.windowFrom, from - 32);
    for (int i = 0; i < 10; ++i) rig.resetHillVertices3();
    EXPECT_EQ(rig.windowFrom, 0);
    // The far edge is 960 and the comparison is strict: vertex 32, at exactly 960, stays out.
    EXPECT_EQ(rig.windowTo, 31);
}

// The window's ends found vertex by vertex, as a camera sees them frame after frame: the ends slide
// back 32 vertices, then step on while the next vertex lies short of the edge; the far end takes
// one more unless it is the rightmost vertex stepped on.
struct WalkedWindow {
    int from = 0, to = 0;
    // The ends carry over from the call before, which is what makes them lag behind a camera that
    // jumps far back. For a camera at rest on a line running right, the steps forward undo the
    // slide back.
    void follow(const std::vector<Vec2>& v, float left, float right) {
        const int n = static_cast<int>(v.size());
        from = std::max(0, from - 32);
        to = std::max(0, to - 32);
        while (from < n - 1 && v[from + 1].x < left) ++from;
        // maxX is the rightmost x stepped on in this call. With no step made it stays 0, so an end
        // at any other x takes one more vertex. If the line last stepped back, say 900 then 890,
        // the end's x differs from maxX and it takes one more too.
        float maxX = 0;
        while (to < n - 1 && v[to + 1].x < right) maxX = std::max(maxX, v[++to].x);
        if (v[to].x != maxX && to < n - 1) ++to;
    }
};

TEST(TerrainWindow, FindsTheEndsAVertexByVertexWalkFindsOnLinesThatStepBack) {
    std::srand(7);
    for (int line = 0; line < 20; ++line) {
        // Steps of -20 to 60 pixels: backward steps and overhangs here and there.
        std::vector<Vec2> v;
        float x = 0;
        const int n = 2 + std::rand() % 900;
        for (int i = 0; i < n; ++i, x += static_cast<float>(std::rand() % 81 - 20))
            v.push_back({x, static_cast<float>(std::rand() % 100)});
        TerrainRig rig;
        rig.setLine(v);
        // rig and walked both live through all 200 frames, because the ends depend on the frames
        // before; a fresh pair for each frame would never show the lag.
        WalkedWindow walked;
        float camera = 0;
        for (int frame = 0; frame < 200; ++frame) {
            // Mostly forward, sometimes a jump either way.
            camera += std::rand() % 10 == 0 ? static_cast<float>(std::rand() % 4000 - 2000)
                                            : static_cast<float>(std::rand() % 40 - 5);
            rig.viewLeftX = camera;
            rig.resetHillVertices3();
            walked.follow(v, camera - 60, camera + 960);
            ASSERT_EQ(rig.windowFrom, walked.from) << "line " << line << " frame " << frame;
            ASSERT_EQ(rig.windowTo, walked.to) << "line " << line << " frame " << frame;
        }
    }
}

// On a flat line of 30-pixel edges every vertex ends a piece cleanly: the pieces that hold the
// first window (edges 0 .. 31) end at this vertex.
constexpr int kPiecesEnd =
    (31 + HillTerrain::kFillPieceEdges - 1) / HillTerrain::kFillPieceEdges * HillTerrain::kFillPieceEdges;

TEST(TerrainWindow, FillCoversTheVisibleStretchDownToTheZeroLine) {
    // The fill is in pixels of the content scale, so its area grows with the square of it: at
    // scale 2 the same stretch has four times the area.
    for (float csf : {1.0f, 2.0f}) {
        TerrainRig rig({480, 320}, csf);
        rig.setLine(flatLine(30, 6000, 50));
        rig.resetHillVertices3();  // vertices 0 .. 31, x 0 .. 930
        const PRFilledPolygon* fill = rig.fillPolygon;
        ASSERT_NE(fill, nullptr);
        // The pieces from 0 that hold the window's 31 edges.
        EXPECT_EQ(rig.fillFrom, 0);
        // The fill is made of whole pieces, so it ends at the window's last vertex, 31, rounded up
        // to a multiple of kFillPieceEdges.
        EXPECT_EQ(rig.fillTo, kPiecesEnd);
        EXPECT_NEAR(triangleArea(fill->getTriangleVertices(), fill->getVertexCount()),
                    30.0 * kPiecesEnd * 50 * csf * csf, 1e-3 * 30 * kPiecesEnd * 50 * csf * csf)
            << "content scale " << csf;
        EXPECT_EQ(fill->getTexture(), rl::TextureCache::instance().addImage("terrain2.png"));
        EXPECT_EQ(rig.fillTexture.get(), fill->getTexture());
    }
}

// ---- band

TEST(TerrainBand, CountsFixturesAndBandVerticesEdgeByEdge) {
    struct Case {
        const char* name;
        std::vector<Vec2> line;
        int fixtures, bandVertices;
    };
    // A hole gets neither band nor fixture, but the edge after it still gets its joint: the second
    // case has 6 for the falling edge and 3 + 6 for the rising one. Without any ground the window
    // is still built and true returned, with an empty band.
    const Case cases[] = {
        // 6 per edge with ground, 3 for the joint before every such edge but the window's first.
        {"three edges", {{0, 50}, {100, 50}, {200, 50}, {300, 50}}, 3, 6 * 3 + 3 * 2},
        {"a hole in the middle", {{0, 50}, {100, 0}, {200, 0}, {300, 50}}, 2, 6 + 3 + 6},
        {"one edge rising from zero", {{100, 0}, {200, 5}}, 1, 6},
        {"one edge on the zero line", {{100, 0}, {200, 0}}, 0, 0},
        {"all on the zero line", {{0, 0}, {100, 0}, {200, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        TerrainRig rig;
        rig.setLine(c.line);
        rig.resetBox2DBodyWhole();
        EXPECT_TRUE(rig.resetHillVertices3()) << c.name;
        EXPECT_EQ(rig.fixtureCount(rig.groundEdgeBody), c.fixtures) << c.name;
        EXPECT_EQ(rig.borderStripCount, c.bandVertices) << c.name;
    }
}

TEST(TerrainBand, LiesAlongTheLeftNormalWithTheTextureRunningAlongTheEdge) {
    TerrainRig rig;
    rig.setLine({{0, 50}, {100, 50}, {100 + 60, 50 + 80}});
    rig.resetHillVertices3();
    ASSERT_EQ(rig.borderStripCount, 6 + 3 + 6);
    const Vec2* v = rig.borderStripVertices;
    const Vec2* uv = rig.borderStripTexCoords;
    // T is how many pixels one texture unit covers. Along the first edge the texture runs to 100 /
    // 64 = 1.5625, and across the band from 0 on the outer side to 18 / 64 = 0.28125 on the line.
    const float T = 64, t = 18 / T;
    // First edge: the quad 18 above.
    const Vec2 quad[6] = {{0, 68}, {100, 68}, {0, 50}, {100, 68}, {100, 50}, {0, 50}};
    const Vec2 quadUv[6] = {{0, 0}, {100 / T, 0}, {0, t}, {100 / T, 0}, {100 / T, t}, {0, t}};
    for (int i = 0; i < 6; ++i) {
        expectNear(v[i], quad[i], "quad " + std::to_string(i));
        expectNear(uv[i], quadUv[i], "quad uv " + std::to_string(i));
    }
    // Second edge (3-4-5 triangle, 100 long) starts with the joint to the first edge's top.
    const Vec2 top{100 - 18 * 0.8f, 50 + 18 * 0.6f};
    // The edge runs along (0.6, 0.8), so its left normal is (-0.8, 0.6), and 18 pixels along that
    // from the corner (100, 50) is (85.6, 60.8). The joint is the triangle between this point, the
    // last edge's top and the corner.
    expectNear(v[6], top, "joint: this edge's top");
    expectNear(v[7], {100, 68}, "joint: the last edge's top");
    expectNear(v[8], {100, 50}, "joint: the corner");
    // Vertex 9 starts this edge's quad, so 10 is its far top corner. Its texture x is the near top
    // corner's x plus the edge's length: 185.6 / 64 = 2.9.
    expectNear(uv[10], {(top.x + 100) / T, 0}, "texture runs the edge's length");

    // A right-to-left edge carries its band below.
    TerrainRig back;
    back.setLine({{100, 50}, {0, 50}});
    back.resetHillVertices3();
    ASSERT_EQ(back.borderStripCount, 6);
    // Left of an edge running towards smaller x is down: 50 - 18 = 32.
    EXPECT_NEAR(back.borderStripVertices[0].y, 32, 1e-3);
}

TEST(TerrainBand, PositionsAreInPixelsOfTheContentScale) {
    TerrainRig rig({480, 320}, 2);
    rig.setLine({{0, 50}, {100, 50}});
    rig.resetHillVertices3();
    ASSERT_EQ(rig.borderStripCount, 6);
    expectNear(rig.borderStripVertices[1], {200, 136}, "position × 2");
    expectNear(rig.borderStripTexCoords[1], {100 / 64.0f, 0}, "texture coordinates unscaled");
}

TEST(TerrainBand, StopsAtItsCapacity) {
    TerrainRig rig;
    rig.setLine(flatLine(4, 3996, 50));  // 1000 vertices
    ASSERT_EQ(rig.hillVertexCount, 1000);
    rig.layer->setScale(0.1f);  // the whole line in the window
    rig.resetHillVertices3();
    EXPECT_EQ(rig.windowTo - rig.windowFrom, 999);
    // 999 edges with their joints would take 6 * 999 + 3 * 998 = 8988 vertices. 3999 is 3 * 1333,
    // so the cut falls between two triangles.
    EXPECT_EQ(rig.borderStripCount, 3999);  // whole triangles only
}

TEST(TerrainBand, IsDrawnByTheLayerBetweenTheFillAndTheObjectsInFront) {
    TerrainRig rig;
    rig.setLine({{0, 50}, {100, 50}, {200, 60}});
    rig.resetHillVertices3();
    PRFilledPolygon* front =
        PRFilledPolygon::filledPolygonWithPoints(std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}}.data(), 3,
                                                 rl::TextureCache::instance().addImage("terrain2.png"));
    rig.layer->addChild(front, 0);  // a bridge plank's place
    rig.layer->setPosition(-50, 0);

    RecordingRenderer r;
    // The layer draws its children below z 0, then its own band, then the children from z 0 on;
    // the three calls are checked in that order.
    rig.layer->visit(r, rl::Affine::identity(), 255);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].texture, rig.fillTexture.get()) << "fill first";
    EXPECT_EQ(r.calls[1].texture, rig.borderSprite->getTexture()) << "then the band";
    EXPECT_TRUE(textureAlone(r.calls[0]) && textureAlone(r.calls[1]));
    EXPECT_EQ(static_cast<int>(r.calls[1].vertices.size()), rig.borderStripCount);
    EXPECT_EQ(r.calls[1].vertices[0].pos, (Vec2{-50, 68})) << "through the layer's transform";
    EXPECT_EQ(r.calls[2].vertices.size(), 3u) << "children at z 0 last";
}

// What the layer hands the renderer after every move of the window and of the layer: the fill
// and the band of the window as they are now, through the layer's transform.
TEST(TerrainBand, EveryDrawShowsTheWindowAsItIsNowThroughTheLayer) {
    TerrainRig rig;
    std::vector<Vec2> line;
    for (int i = 0; i <= 200; ++i) line.push_back({30.0f * i, 50.0f + 10 * (i % 3)});
    rig.setLine(line);
    // The steps go forward, back, move the layer alone under a resting camera, and jump. The last
    // jump, from 3000 to 20, is longer than 32 vertices, so the window has not caught up; the
    // drawing must match the rig's arrays even then.
    const struct {
        float viewLeftX, layerX;
    } steps[] = {{0, 0}, {700, 0}, {1400, 0}, {650, 0}, {650, -40}, {3000, -40}, {20, 0}};
    for (const auto& s : steps) {
        rig.viewLeftX = s.viewLeftX;
        rig.resetHillVertices3();
        rig.layer->setPosition(s.layerX, 0);
        // No view is set, so no piece is left out and the calls can be compared with the whole
        // arrays.
        RecordingRenderer r;
        rig.layer->visit(r, rl::Affine::identity(), 255);
        const std::string at = "at " + std::to_string(s.viewLeftX) + " layer " + std::to_string(s.layerX);
        ASSERT_EQ(r.calls.size(), 2u) << at;
        const PRFilledPolygon* fill = rig.fillPolygon;
        ASSERT_EQ(static_cast<int>(r.calls[0].vertices.size()), fill->getVertexCount()) << at;
        for (int i = 0; i < fill->getVertexCount(); ++i)
            ASSERT_EQ(r.calls[0].vertices[i].pos, (fill->getTriangleVertices()[i] + Vec2{s.layerX, 0}))
                << at << " #" << i;
        ASSERT_EQ(static_cast<int>(r.calls[1].vertices.size()), rig.borderStripCount) << at;
        for (int i = 0; i < rig.borderStripCount; ++i) {
            ASSERT_EQ(r.calls[1].vertices[i].pos, (rig.borderStripVertices[i] + Vec2{s.layerX, 0}))
                << at << " #" << i;
            ASSERT_EQ(r.calls[1].vertices[i].uv, rig.borderStripTexCoords[i]) << at << " #" << i;
        }
    }
}

TEST(TerrainBand, LeavesOutThePiecesOutsideTheViewAndDrawsAllInIt) {
    TerrainRig rig;
    rig.setLine(flatLine(30, 6000, 50));
    rig.viewLeftX = 1500;
    rig.resetHillVertices3();  // the window holds the pieces from 1440 to 2880
    RecordingRenderer r;
    r.setView(rl::Rect{1500, 0, 480, 320});
    rig.layer->visit(r, rl::Affine::identity(), 255);
    ASSERT_EQ(r.calls.size(), 2u);
    for (const auto& call : r.calls) {
        // x0 and x1 become the ends of what one call draws. They must enclose the view, 1500 to
        // 1980, while x1 stays short of the window's far edge at 1500 + 960 = 2460.
        float x0 = 1e9f, x1 = -1e9f;
        for (const rl::Vertex& v : call.vertices) {
            x0 = std::min(x0, v.pos.x);
            x1 = std::max(x1, v.pos.x);
        }
        EXPECT_LE(x0, 1500);
        EXPECT_GE(x1, 1980);
        EXPECT_LE(x1, 2400) << "the piece past the view is left out";
    }
    EXPECT_LT(static_cast<int>(r.calls[1].vertices.size()), rig.borderStripCount);

    RecordingRenderer away;
    // This view ends at -4520, left of the whole line, so not even an empty call may be made.
    away.setView(rl::Rect{-5000, 0, 480, 320});
    rig.layer->visit(away, rl::Affine::identity(), 255);
    EXPECT_TRUE(away.calls.empty());
}

TEST(TerrainWindow, ALineChangedAfterItsFirstWindowIsFilledAnew) {
    TerrainRig rig;
    rig.setLine(flatLine(30, 3000, 50));
    ASSERT_TRUE(rig.resetHillVertices3());
    // The camera rests, so the window's ends stay the same and only the change of the line can
    // cause the rebuild. Triangles kept from the old line would give a height of 50 instead of 80,
    // and a band top at 68 instead of 98.
    rig.setLine(flatLine(30, 3000, 80));
    EXPECT_TRUE(rig.resetHillVertices3()) << "the same window, a new line";
    const PRFilledPolygon* fill = rig.fillPolygon;
    EXPECT_NEAR(triangleArea(fill->getTriangleVertices(), fill->getVertexCount()), 30.0 * kPiecesEnd * 80, 1);
    ASSERT_GT(rig.borderStripCount, 0);
    EXPECT_NEAR(rig.borderStripVertices[0].y, 98, 1e-3);
}

// ---- modules

TEST(TerrainModules, ATriangleGetsThreeEdgesAndABorderedFill) {
    TerrainRig rig;
    rig.terrainScale = {2, 1.5f};
    rig.createModuleBody();
    // Around the box centre (32, 32) the corners are (0, 0), (64, 0) and (32, 64) pixels. The
    // scale {2, 1.5} makes them (0, 0), (128, 0) and (64, 96), which is (0, 0), (4, 0) and (2, 3)
    // in metres.
    const Vec2 verts[] = {{-1, -1}, {1, -1}, {0, 1}};
    PRFilledPolygon* node = rig.addDynamicModule(verts, 3, {64, 64}, {0, 0}, 2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), rig.layer);
    EXPECT_EQ(node->getZOrder(), -1);
    EXPECT_TRUE(node->getHasBorder());
    EXPECT_EQ(node->getVertexCount(), 3);
    EXPECT_EQ(node->getBorderCount(), 15) << "grass on the two slopes and their joint, none below";
    EXPECT_NEAR(triangleArea(node->getTriangleVertices(), 3), 0.5 * 128 * 96, 1e-3);

    // Stretched edges in metres, every one a fixture.
    ASSERT_EQ(rig.fixtureCount(rig.moduleBody), 3);
    // Box2D puts each new fixture at the head of the body's list, so the corners are searched for
    // in any order instead of compared by index.
    std::vector<b2Vec2> ends;
    for (const b2Fixture* f = rig.moduleBody->GetFixtureList(); f; f = f->GetNext())
        ends.push_back(static_cast<const b2EdgeShape*>(f->GetShape())->m_vertex1);
    for (b2Vec2 expected : {b2Vec2(0, 0), b2Vec2(4, 0), b2Vec2(2, 3)})
        EXPECT_NE(std::find(ends.begin(), ends.end(), expected), ends.end())
            << expected.x << "," << expected.y;

    // Only the edge running right over more than 24 pixels is decorated.
    ASSERT_EQ(rig.decorated.size(), 1u);
    // The bottom edge runs right over 128 pixels; the two slopes run left.
    EXPECT_EQ(rig.decorated[0].first, (Vec2{0, 0}));
    EXPECT_EQ(rig.decorated[0].second, (Vec2{128, 0}));
}

TEST(TerrainModules, NoPointsAddNothing) {
    TerrainRig rig;
    rig.createModuleBody();
    // With a count of 0 the points may be null; the result is null too, and body and layer stay
    // empty.
    EXPECT_EQ(rig.addDynamicModule(nullptr, 0, {64, 64}, {0, 0}, 2), nullptr);
    EXPECT_EQ(rig.fixtureCount(rig.moduleBody), 0);
    EXPECT_EQ(rig.layer->childrenCount(), 0u);
}

}  // namespace
