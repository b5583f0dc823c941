// The filled polygon and its triangulator: ear clipping of either winding, degenerate input, the
// ground window with holes along the zero line, texture coordinates, the border band and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "terrain/Triangulate.h"
#include "terrain_rig.h"

namespace {

using rl::Vec2;

std::vector<Vector2d> toContour(const std::vector<Vec2>& p) {
    std::vector<Vector2d> c;
    for (Vec2 v : p) c.push_back({v.x, v.y});
    return c;
}

double areaOf(const std::vector<Vector2d>& triangles) {
    std::vector<Vec2> v;
    for (const Vector2d& p : triangles) v.push_back({p.x, p.y});
    return triangleArea(v.data(), static_cast<int>(v.size()));
}

struct Shape {
    const char* name;
    std::vector<Vec2> outline;
};

// Simple shapes the ground produces: convex and concave outlines, narrow pits, a hill window.
const Shape kShapes[] = {
    {"square", {{0, 0}, {64, 0}, {64, 64}, {0, 64}}},
    {"L shape", {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}}},
    {"pits",
     {{0, 0},
      {300, 0},
      {300, 60},
      {250, 60},
      {250, 10},
      {220, 10},
      {220, 60},
      {150, 60},
      {150, 10},
      {120, 10},
      {120, 60},
      {0, 60}}},
    {"hill window", {{0, 0}, {400, 0}, {400, 50}, {300, 80}, {200, 40}, {120, 90}, {60, 55}, {0, 50}}},
};

// Fills of drawn windows with holes: the hole's points lie on the zero line that closes the outline
// (as the window builds them: the line left to right between its two zero-line ends).
const Shape kTouchingShapes[] = {
    {"hole in the middle", {{0, 0}, {0, 50}, {100, 50}, {150, 0}, {250, 0}, {300, 50}, {400, 50}, {400, 0}}},
    {"window starting in a hole", {{0, 0}, {100, 0}, {160, 0}, {260, 40}, {260, 0}}},
    {"window ending in a hole", {{0, 0}, {0, 40}, {100, 0}, {200, 0}}},
    {"two holes", {{0, 0}, {0, 30}, {50, 0}, {80, 0}, {120, 30}, {160, 0}, {200, 0}, {240, 30}, {240, 0}}},
};

TEST(TerrainTriangulate, FillsEveryShapeCompletelyInEitherWinding) {
    for (const Shape& s : kShapes) {
        const std::vector<Vector2d> ccw = toContour(s.outline);
        const std::vector<Vector2d> cw(ccw.rbegin(), ccw.rend());
        std::vector<Vector2d> a, b;
        EXPECT_TRUE(Triangulate::Process(ccw, a)) << s.name;
        EXPECT_TRUE(Triangulate::Process(cw, b)) << s.name;
        EXPECT_NEAR(areaOf(a), polygonArea(s.outline), 1e-3) << s.name;
        EXPECT_EQ(a, b) << s.name << ": the clockwise twin gives the same triangles";
        for (std::size_t i = 0; i + 2 < a.size(); i += 3) {
            const std::vector<Vector2d> tri(a.begin() + i, a.begin() + i + 3);
            EXPECT_GT(Triangulate::Area(tri.data(), 3), 0) << s.name << ": counter-clockwise triangles";
        }
    }
}

bool insideOutline(const std::vector<Vec2>& p, Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    return in;
}

TEST(TerrainPolygon, FillsWindowsWithHolesWithoutCoveringTheHole) {
    for (const Shape& s : kTouchingShapes) {
        std::vector<Vec2> reversed(s.outline.rbegin(), s.outline.rend());
        for (const std::vector<Vec2>* outline :
             {&s.outline, static_cast<const std::vector<Vec2>*>(&reversed)}) {
            PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(
                outline->data(), static_cast<int>(outline->size()), nullptr);
            const std::string what = std::string(s.name) + (outline == &reversed ? " reversed" : "");
            EXPECT_NEAR(triangleArea(p->getTriangleVertices(), p->getVertexCount()), polygonArea(s.outline),
                        1e-3)
                << what;
            // No fill over the hole: every triangle lies inside the outline.
            const Vec2* v = p->getTriangleVertices();
            for (int i = 0; i + 2 < p->getVertexCount(); i += 3)
                EXPECT_TRUE(insideOutline(s.outline, (v[i] + v[i + 1] + v[i + 2]) * (1 / 3.0f))) << what;
        }
    }
    rl::AutoreleasePool::drain();
}

TEST(TerrainTriangulate, DegenerateInputGivesNoTriangles) {
    const std::vector<std::vector<Vector2d>> cases = {
        {},
        {{0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {20, 0}},              // collinear
        {{0, 0}, {10, 10}, {20, 20}, {30, 30}},  // collinear, diagonal
        {{5, 5}, {5, 5}, {5, 5}},                // one point thrice
    };
    for (const auto& c : cases) {
        std::vector<Vector2d> out;
        EXPECT_FALSE(Triangulate::Process(c, out)) << c.size() << " points";
        EXPECT_TRUE(out.empty()) << c.size() << " points";
    }
}

TEST(TerrainTriangulate, ABowTieKeepsTheTrianglesFoundBeforeItGivesUp) {
    const std::vector<Vector2d> bowTie = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    std::vector<Vector2d> out;
    Triangulate::Process(bowTie, out);  // no crash, whatever it finds
    EXPECT_EQ(out.size() % 3, 0u);
}

TEST(TerrainPolygon, UnitSquareHasSixVerticesWithCoordinatesInTheTexture) {
    ScopedTestTexture picture("terrain-test-64.png", 64);
    rl::Texture* tex = picture.texture;
    const Vec2 square[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(square, 4, tex);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getVertexCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const Vec2 uv = p->getTextureCoordinates()[i];
        EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1) << i;
        EXPECT_EQ(uv, p->getTriangleVertices()[i] * (1 / 64.0f)) << i;
    }
    const rl::TexParams& fill = tex->params();
    EXPECT_EQ(fill.minFilter, rl::TexFilter::Nearest);
    EXPECT_EQ(fill.magFilter, rl::TexFilter::Nearest);
    EXPECT_EQ(fill.wrapS, rl::TexWrap::Repeat);
    EXPECT_EQ(fill.wrapT, rl::TexWrap::Repeat);
    EXPECT_EQ(p->getBlendFunc(), rl::BlendMode::Premultiplied);
    EXPECT_EQ(p->getBorderCount(), 0) << "no band unless asked for";
    rl::AutoreleasePool::drain();
}

TEST(TerrainPolygon, BandHasNineVerticesPerPointAndClosesTheOutline) {
    TerrainTestTextures textures;
    std::vector<std::string> lines;
    rl::setLogSink([&](const std::string& l) { lines.push_back(l); });
    const Vec2 square[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}, {-10, 30}};
    for (int n : {4, 5, 2}) {
        PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(square, n, nullptr, true);
        EXPECT_EQ(p->getBorderCount(), 9 * n) << n << " points";
    }
    rl::setLogSink(nullptr);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("border count:36"), std::string::npos) << lines[0];

    PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(square, 4, nullptr, true);
    const rl::TexParams& band = p->getBorderTexture()->params();
    EXPECT_EQ(band.minFilter, rl::TexFilter::Linear);
    EXPECT_EQ(band.wrapS, rl::TexWrap::Repeat);
    EXPECT_EQ(band.wrapT, rl::TexWrap::Clamp);
    // The last point's joint, then the closing joint from the first edge's top, then its quad.
    const Vec2* v = p->getBorderVertices();
    EXPECT_EQ(v[27], (Vec2{0, 18}));  // first edge's top: 18 along the left normal of (0,0)→(64,0)
    EXPECT_NEAR(v[28].x, 18, 1e-4);   // the last edge (0,64)→(0,0) runs down: its normal points right
    EXPECT_NEAR(v[28].y, 0, 1e-4);
    EXPECT_EQ(v[29], (Vec2{0, 0}));
    EXPECT_EQ(p->getBorderTexCoords()[29], (Vec2{0, 18 / 64.0f}));

    // Without the band's picture (no texture period) there is no band rather than endless coordinates.
    Vec2 bandV[40], bandUv[40];
    EXPECT_EQ(PRFilledPolygon::buildBorder(square, 4, 0, 1, bandV, bandUv), 0);

    // New points replace the old ones.
    p->setPoints(square, 3);
    EXPECT_EQ(p->getVertexCount(), 3);
    EXPECT_EQ(p->getBorderCount(), 27);
    rl::AutoreleasePool::drain();
}

// A floating piece of ground has grass on top only: its underside and steep sides show the fill.
TEST(TerrainPolygon, UpperEdgesOnlyLeavesUndersidesAndCliffsBare) {
    TerrainTestTextures textures;
    // Clockwise, as the modules run: up the left side, along the top, down the right, back below.
    const Vec2 box[] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(box, 4, nullptr, true, true);
    ASSERT_EQ(p->getBorderCount(), 6) << "the top edge's quad alone, no joints";
    for (int i = 0; i < 6; ++i) EXPECT_GE(p->getBorderVertices()[i].y, 64) << i;
    EXPECT_EQ(PRFilledPolygon::filledPolygonWithPoints(box, 4, nullptr, true)->getBorderCount(), 36)
        << "every edge without the flag";
    // The same box the other way round: its top edge still, whose band then lies inside.
    const Vec2 reversed[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    p = PRFilledPolygon::filledPolygonWithPoints(reversed, 4, nullptr, true, true);
    ASSERT_EQ(p->getBorderCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_GE(p->getBorderVertices()[i].y, 64 - 18) << i;

    struct Edge {
        Vec2 p, q;
        bool upper;
    } edges[] = {
        {{0, 0}, {10, 0}, true},    {{0, 0}, {10, 10}, true}, {{0, 0}, {10, -10}, true},
        {{0, 0}, {10, 28}, false},  {{0, 0}, {0, 10}, false}, {{0, 0}, {-10, 0}, false},
        {{0, 0}, {-10, -1}, false}, {{0, 0}, {10, 17}, true},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(PRFilledPolygon::isUpperEdge(e.p, e.q), e.upper) << e.q.x << "," << e.q.y;
    // A joint only where two grassy edges meet: a roof of two slopes gets one between them.
    const Vec2 roof[] = {{0, 0}, {0, 20}, {40, 40}, {80, 20}, {80, 0}};
    EXPECT_EQ(PRFilledPolygon::filledPolygonWithPoints(roof, 5, nullptr, true, true)->getBorderCount(), 15);
    rl::AutoreleasePool::drain();
}

TEST(TerrainPolygon, DrawsTheFillAloneThenTheBandThroughItsTransform) {
    ScopedTestTexture picture("terrain-test-32.png", 32);
    rl::Texture* tex = picture.texture;
    TerrainTestTextures textures;
    const Vec2 square[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(square, 4, tex, true);
    p->setPosition(10, 20);
    RecordingRenderer r;
    p->visit(r, rl::Affine::identity(), 255);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].texture, tex);
    EXPECT_TRUE(textureAlone(r.calls[0]));
    ASSERT_EQ(r.calls[0].vertices.size(), 6u);
    EXPECT_EQ(r.calls[0].vertices[0].pos, (p->getTriangleVertices()[0] + Vec2{10, 20}));
    EXPECT_TRUE(textureAlone(r.calls[1])) << "the band modulated by white";
    EXPECT_EQ(r.calls[1].vertices.size(), 36u);
    rl::AutoreleasePool::drain();
}

TEST(TerrainPolygon, ANewOutlineOrTextureShowsInTheNextDraw) {
    ScopedTestTexture small("terrain-test-32.png", 32), large("terrain-test-64.png", 64);
    TerrainTestTextures textures;
    const Vec2 square[] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    const Vec2 moved[] = {{100, 0}, {164, 0}, {164, 32}, {100, 32}};
    PRFilledPolygon* p = PRFilledPolygon::filledPolygonWithPoints(square, 4, small.texture, true);
    auto draw = [&] {
        RecordingRenderer r;
        p->visit(r, rl::Affine::identity(), 255);
        return r.calls;
    };
    auto expectShows = [&](const std::vector<RecordingRenderer::Call>& calls, const std::string& what) {
        ASSERT_EQ(calls.size(), 2u) << what;
        ASSERT_EQ(static_cast<int>(calls[0].vertices.size()), p->getVertexCount()) << what;
        for (int i = 0; i < p->getVertexCount(); ++i) {
            EXPECT_EQ(calls[0].vertices[i].pos, p->getTriangleVertices()[i]) << what << " #" << i;
            EXPECT_EQ(calls[0].vertices[i].uv, p->getTextureCoordinates()[i]) << what << " #" << i;
        }
        ASSERT_EQ(static_cast<int>(calls[1].vertices.size()), p->getBorderCount()) << what;
        for (int i = 0; i < p->getBorderCount(); ++i)
            EXPECT_EQ(calls[1].vertices[i].pos, p->getBorderVertices()[i]) << what << " #" << i;
    };
    expectShows(draw(), "first draw");
    p->setPoints(moved, 4);
    expectShows(draw(), "new outline");
    EXPECT_GE(draw()[0].vertices[0].pos.x, 100);
    p->setTexture(large.texture);
    expectShows(draw(), "new texture");
    rl::AutoreleasePool::drain();
}

}  // namespace
