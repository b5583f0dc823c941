// Sprite batching, draw-call counting and the letterboxed viewport (null renderer: no GPU).
#include <gtest/gtest.h>

#include <string>

#include "render/NullRenderer.h"
#include "render/Texture.h"

namespace rl {
namespace {

void quadAt(float x, Vertex q[4]) {
    q[0] = {{x, 0}, {0, 1}, {}};
    q[1] = {{x + 1, 0}, {1, 1}, {}};
    q[2] = {{x, 1}, {0, 0}, {}};
    q[3] = {{x + 1, 1}, {1, 0}, {}};
}

struct BatchCase {
    const char* ops;  // a b c: quad of that texture; A: texture a, additive; -: flat quad;
                      // T: triangles of texture a; L: line strip; |: clip change; p: texture a's parameters
    int drawCalls;
    int vertices;
};

class Batching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(Batching, CountsOneDrawCallPerTextureOrBlendChange) {
    const BatchCase& c = GetParam();
    auto* a = new Texture("a", 4, 4, 1, 0);
    auto* b = new Texture("b", 4, 4, 1, 0);
    auto* t3 = new Texture("c", 4, 4, 1, 0);
    NullRenderer r;
    r.beginFrame(100, 100, {100, 100}, {});
    Vertex q[4];
    Vertex tri[6];
    for (int i = 0; i < 6; ++i) tri[i] = q[i % 4];
    Vec2 line[3] = {{0, 0}, {10, 0}, {10, 10}};
    float x = 0;
    for (const char* op = c.ops; *op; ++op) {
        quadAt(x++, q);
        switch (*op) {
            case 'a':
                r.drawQuad(a, q, BlendMode::Premultiplied);
                break;
            case 'b':
                r.drawQuad(b, q, BlendMode::Premultiplied);
                break;
            case 'c':
                r.drawQuad(t3, q, BlendMode::Premultiplied);
                break;
            case 'A':
                r.drawQuad(a, q, BlendMode::Additive);
                break;
            case '-':
                r.drawQuad(nullptr, q, BlendMode::Premultiplied);
                break;
            case 'T':
                r.drawTriangles(a, tri, 6, TexEnv::Replace, BlendMode::Premultiplied);
                break;
            case 'L':
                r.drawLineStrip(line, 3, 2, {});
                break;
            case '|':
                r.setClip(Rect{0, 0, 50, 50});
                break;
            case 'p':
                r.updateTextureParams(a->handle(), TexParams{});
                break;
        }
    }
    EXPECT_EQ(r.lastFrameStats().drawCalls, 0) << "nothing finished yet";
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, c.drawCalls) << c.ops;
    EXPECT_EQ(r.lastFrameStats().vertices, c.vertices) << c.ops;
    a->release();
    b->release();
    t3->release();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Batching,
    ::testing::Values(BatchCase{"", 0, 0},
                      BatchCase{"aaaabbbbcccc", 3, 48},   // sorted by texture: one call each
                      BatchCase{"abcabcabcabc", 12, 48},  // alternating: a call per quad
                      BatchCase{"aaAAaa", 3, 24},         // blend change splits the batch
                      BatchCase{"aaTaa", 1, 16 + 8},      // triangles of the same texture join (4 a triangle)
                      BatchCase{"aTbTa", 3, 12 + 16},     // ... and break where the texture changes
                      BatchCase{"aaLaa", 3, 16 + 16},     // a line (4 triangles) on white texels
                      BatchCase{"--a--", 3, 20},          // flat quads share the white texture
                      BatchCase{"aa|aa", 2, 16},          // a clip change flushes
                      BatchCase{"aapaa", 2, 16},          // so does a texture parameter change
                      BatchCase{"TT", 1, 16}));

TEST(Batching, FlushesWhenTheBatchIsFull) {
    auto* a = new Texture("a", 4, 4, 1, 0);
    NullRenderer r;
    r.beginFrame(100, 100, {100, 100}, {});
    Vertex q[4];
    quadAt(0, q);
    for (int i = 0; i < BatchRenderer::kMaxBatchQuads + 1; ++i) r.drawQuad(a, q, BlendMode::Premultiplied);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
    EXPECT_EQ(r.lastFrameStats().vertices, (BatchRenderer::kMaxBatchQuads + 1) * 4);
    a->release();
}

TEST(Batching, AViewCullsInItsOwnSpaceAndStartsABatchOfItsOwn) {
    auto* a = new Texture("a", 4, 4, 1, 0);
    NullRenderer r;
    r.beginFrame(100, 100, {100, 100}, {});
    Vertex q[4];
    quadAt(0, q);
    r.drawQuad(a, q, BlendMode::Premultiplied);
    EXPECT_FALSE(r.isVisible(Rect{1000, 0, 10, 10}));
    r.pushView(Affine{2, 0, 0, 2, -2000, 0});  // the design area is 1000..1050 × 0..50 in the view
    EXPECT_TRUE(r.isVisible(Rect{1000, 0, 10, 10}));
    EXPECT_FALSE(r.isVisible(Rect{0, 0, 10, 10}));
    r.drawQuad(a, q, BlendMode::Premultiplied);  // same texture, but another transform: a new batch
    r.drawQuad(a, q, BlendMode::Premultiplied);
    r.popView();
    EXPECT_TRUE(r.isVisible(Rect{0, 0, 10, 10}));
    r.drawQuad(a, q, BlendMode::Premultiplied);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 3);
    a->release();
}

TEST(Batching, DrawingOverTheBarsCullsAgainstTheWholeDrawable) {
    NullRenderer r;
    r.beginFrame(200, 100, {100, 100}, {});  // bars 50 points wide left and right
    const Rect inLeftBar{-40, 10, 10, 10}, pastTheBars{-70, 10, 10, 10};
    EXPECT_FALSE(r.isVisible(inLeftBar));
    r.setDrawOverBars(true);
    EXPECT_TRUE(r.isVisible(inLeftBar));
    EXPECT_FALSE(r.isVisible(pastTheBars));
    r.pushView(Affine{1, 0, 0, 1, -1000, 0});  // and so does a view pushed meanwhile
    EXPECT_TRUE(r.isVisible(Rect{960, 10, 10, 10}));
    r.popView();
    r.setDrawOverBars(false);
    EXPECT_FALSE(r.isVisible(inLeftBar));
    r.endFrame();
}

TEST(Batching, EachFrameCountsAfresh) {
    NullRenderer r;
    Vertex q[4];
    quadAt(0, q);
    r.beginFrame(100, 100, {100, 100}, {});
    r.drawQuad(nullptr, q, BlendMode::Premultiplied);
    r.drawQuad(nullptr, q, BlendMode::Additive);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2);
    r.beginFrame(100, 100, {100, 100}, {});
    EXPECT_EQ(r.lastFrameStats().drawCalls, 2) << "the finished frame stays readable while drawing";
    r.drawQuad(nullptr, q, BlendMode::Premultiplied);
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1);
    EXPECT_EQ(r.lastFrameStats().vertices, 4);
    EXPECT_EQ(r.framesDrawn(), 2);
}

TEST(LineStrip, MitredJointsKeepTheWidth) {
    // A right-angle turn: the outer corner of a 2-point line sits at (half, half) from the joint.
    Vec2 pts[3] = {{0, 0}, {10, 0}, {10, 10}};
    std::vector<Vertex> v;
    BatchRenderer::tessellateLineStrip(pts, 3, 2, Color4B{}, v);
    ASSERT_EQ(v.size(), 12u);
    bool outer = false, inner = false;
    for (const Vertex& x : v) {
        outer |= std::abs(x.pos.x - 11) < 1e-4f && std::abs(x.pos.y + 1) < 1e-4f;
        inner |= std::abs(x.pos.x - 9) < 1e-4f && std::abs(x.pos.y - 1) < 1e-4f;
    }
    EXPECT_TRUE(outer);
    EXPECT_TRUE(inner);
    // Degenerate input draws nothing rather than garbage.
    BatchRenderer::tessellateLineStrip(pts, 1, 2, Color4B{}, v);
    EXPECT_TRUE(v.empty());
    Vec2 same[2] = {{3, 3}, {3, 3}};
    BatchRenderer::tessellateLineStrip(same, 2, 2, Color4B{}, v);
    EXPECT_TRUE(v.empty());
}

struct LetterboxCase {
    int dw, dh;
    Size design;
    Viewport expected;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, KeepsTheAspectAndCentres) {
    const LetterboxCase& c = GetParam();
    Viewport v = BatchRenderer::letterbox(c.dw, c.dh, c.design);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
    NullRenderer r;
    r.beginFrame(c.dw, c.dh, c.design, {});
    EXPECT_EQ(r.viewport().width, c.expected.width);
    r.endFrame();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Letterbox,
    ::testing::Values(LetterboxCase{1136, 640, {568, 320}, {0, 0, 1136, 640}},     // exact fit
                      LetterboxCase{1280, 720, {568, 320}, {1, 0, 1278, 720}},     // a pixel column each side
                      LetterboxCase{1000, 1000, {500, 250}, {0, 250, 1000, 500}},  // bars above and below
                      LetterboxCase{1600, 600, {400, 300}, {400, 0, 800, 600}},    // bars left and right
                      LetterboxCase{640, 960, {568, 320}, {0, 299, 640, 361}},     // portrait window
                      LetterboxCase{300, 200, {0, 0}, {0, 0, 300, 200}},           // no design: the drawable
                      LetterboxCase{0, 0, {568, 320}, {0, 0, 0, 0}}));             // minimised

TEST(Letterbox, ClipRectanglesMapToPixelsInsideTheViewport) {
    // Records the scissor the base class computes.
    struct Recorder : NullRenderer {
        Viewport last;
        void onScissor(const Viewport& s) override { last = s; }
    } r;
    r.beginFrame(1000, 1000, {500, 250}, {});
    r.setClip(Rect{10, 20, 100, 50});
    EXPECT_EQ(r.last.x, 20);
    EXPECT_EQ(r.last.y, 250 + 40);
    EXPECT_EQ(r.last.width, 200);
    EXPECT_EQ(r.last.height, 100);
    r.setClip(Rect{-100, -100, 1000, 1000});  // clamped to the design area
    EXPECT_EQ(r.last.x, 0);
    EXPECT_EQ(r.last.y, 250);
    EXPECT_EQ(r.last.width, 1000);
    EXPECT_EQ(r.last.height, 500);
    r.setClip(Rect{});  // off: the whole viewport again
    EXPECT_EQ(r.last.height, 500);
    r.endFrame();
}

}  // namespace
}  // namespace rl
