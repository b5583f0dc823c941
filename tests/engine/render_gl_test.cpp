// The GL renderer on a real context without a display (SDL_VIDEODRIVER=offscreen), on both the
// desktop GL 2.1 and the GLES 2 path: known quads are drawn and their pixels read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Files.h"
#include "director/Director.h"
#include "platform/SdlPlatform.h"
#include "render/GlRenderer.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"

namespace rl {
namespace {

using Pref = SdlPlatform::ContextPreference;

// A 80x40 drawable with a 40x40 design: a 20-pixel black bar each side, 1 pixel per point.
constexpr int kW = 80, kH = 40;
constexpr Size kDesign{40, 40};

// Signed ints leave room for the -1 that marks a failed read, which no real channel can match.
struct Rgb {
    int r, g, b;
};

// Each test gets a window and context of its own, once for each kind of GL in the parameter list.
// Tests draw a frame through gl_, then compare single pixels in design coordinates.
class GlRendererTest : public ::testing::TestWithParam<Pref> {
protected:
    void SetUp() override {
        // Must be set before the platform is created, because SDL picks its video driver when
        // video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowConfig cfg;
        cfg.width = kW;
        cfg.height = kH;
        cfg.visible = false;
        platform_ = SdlPlatform::create(cfg, GetParam());
        // Skipping here keeps the test body from running with a null gl_. TearDown still runs, and
        // resetting an empty platform_ does nothing.
        if (!platform_) GTEST_SKIP() << "the offscreen driver could not create this kind of GL context";
        gl_ = platform_->glRenderer();
        ASSERT_EQ(platform_->isGles(), GetParam() == Pref::Gles2);
        ASSERT_EQ(platform_->drawableWidth(), kW);
    }
    void TearDown() override {
        // The cached textures go first, while the context that holds their GL objects still
        // exists.
        TextureCache::instance().removeAll();
        platform_.reset();
    }

    // Pixel at design point (x, y) (origin bottom left) of the last frame.
    Rgb at(float x, float y) {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(gl_->readPixels(w, h, px));
        // A frame of another size would make the index below wrong, so it gives a colour that
        // fails the comparison.
        if (w != kW || h != kH) return {-1, -1, -1};
        Viewport vp = gl_->viewport();
        // The rows read back start at the top, so y is flipped. With the viewport at x = 20,
        // design (20, 20) is column 40, row 19. A negative x reaches the left bar: -15 is column
        // 5.
        int col = vp.x + static_cast<int>(x), row = kH - 1 - (vp.y + static_cast<int>(y));
        const uint8_t* p = &px[(static_cast<std::size_t>(row) * w + col) * 4];
        return {p[0], p[1], p[2]};
    }

    // Two levels of slack cover the rounding of blending, which may differ between GL
    // implementations.
    static void expectNear(Rgb got, Rgb want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 2) << what;
        EXPECT_NEAR(got.g, want.g, 2) << what;
        EXPECT_NEAR(got.b, want.b, 2) << what;
    }

    // Corners go bottom left, bottom right, top left, top right. v is 1 at the bottom because the
    // first row of pixels is the top of the picture. A u1 above 1 runs past the texture's edge,
    // for wrapping.
    static void rect(Vertex q[4], float x0, float y0, float x1, float y1, Color4B c, float u1 = 1) {
        q[0] = {{x0, y0}, {0, 1}, c};
        q[1] = {{x1, y0}, {u1, 1}, c};
        q[2] = {{x0, y1}, {0, 0}, c};
        q[3] = {{x1, y1}, {u1, 0}, c};
    }

    // Takes straight-alpha RGBA, four bytes a pixel, first row on top. The cache keeps the texture
    // under its key until TearDown, so tests do not release it.
    Texture* pixels(const char* key, int w, int h, std::vector<uint8_t> rgba, TexParams p = {}) {
        Texture* t = TextureCache::instance().addPixels(key, w, h, rgba.data(), 1);
        t->setTexParameters(p);
        return t;
    }

    std::unique_ptr<SdlPlatform> platform_;
    GlRenderer* gl_ = nullptr;
};

TEST_P(GlRendererTest, PremultipliedQuadOverTheClearColourWithBlackBars) {
    // Straight red at half alpha; uploaded premultiplied, blended (ONE, ONE_MINUS_SRC_ALPHA).
    Texture* red = pixels("red", 1, 1, {255, 0, 0, 128});
    gl_->beginFrame(kW, kH, kDesign, {0, 0, 1, 1});
    Vertex q[4];
    rect(q, 0, 0, 40, 40, {255, 255, 255, 255});
    gl_->drawQuad(red, q, BlendMode::Premultiplied);
    gl_->endFrame();
    // Premultiplied red is 255 * 128 / 255 = 128, and the blue below keeps 255 * (1 - 128 / 255) =
    // 127.
    expectNear(at(20, 20), {128, 0, 127}, "red at half alpha over blue");

    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(gl_->readPixels(w, h, px));
    // Column 5 lies in the left bar, columns 0 to 19. The blue clear colour must not show there.
    const uint8_t* bar = &px[(20 * w + 5) * 4];
    EXPECT_EQ(bar[0] + bar[1] + bar[2], 0) << "letterbox bars are black";
    EXPECT_EQ(bar[3], 255);
    EXPECT_EQ(gl_->lastFrameStats().drawCalls, 1);
    EXPECT_EQ(gl_->lastFrameStats().vertices, 4);

    // The offscreen surface keeps its pixels after the swap.
    platform_->swap();
    expectNear(at(20, 20), {128, 0, 127}, "after the swap");
}

// Drawing over the bars keeps the design-to-pixel mapping, reaches past the design area, and the
// clipping comes back when it is turned off.
TEST_P(GlRendererTest, DrawingOverTheBarsReachesThemAndClipsAgainAfter) {
    Texture* green = pixels("green-bars", 1, 1, {0, 255, 0, 255});
    Texture* red = pixels("red-bars", 1, 1, {255, 0, 0, 255});
    gl_->beginFrame(kW, kH, kDesign, {0, 0, 1, 1});
    Vertex q[4];
    // Design x from -20 to 10: the left bar and the left quarter of the design area.
    rect(q, -20, 0, 10, 40, {255, 255, 255, 255});
    // With one pixel a point and the design area starting at column 20, this covers columns 0 to
    // 30.
    gl_->drawOverBars(green, q);
    // The same reach afterwards is clipped to the design area again.
    rect(q, 30, 0, 60, 40, {255, 255, 255, 255});
    // Covers columns 50 to 80 unclipped; the design area ends at column 60, so the rest must be
    // cut off.
    gl_->drawQuad(red, q, BlendMode::Premultiplied);
    gl_->endFrame();
    expectNear(at(5, 20), {0, 255, 0}, "inside the design area");
    expectNear(at(-15, 20), {0, 255, 0}, "in the left bar");
    expectNear(at(20, 20), {0, 0, 255}, "untouched: the clear colour");
    expectNear(at(35, 20), {255, 0, 0}, "clipped quad inside");
    expectNear(at(50, 20), {0, 0, 0}, "clipped quad kept out of the right bar");
}

TEST_P(GlRendererTest, BlendModesTexEnvsAndFlatQuads) {
    Texture* green = pixels("green", 1, 1, {0, 255, 0, 255});
    // 0.2 is level 51, the grey that the blended results below start from.
    gl_->beginFrame(kW, kH, kDesign, {0.2f, 0.2f, 0.2f, 1});
    Vertex q[4];
    // Left quarter: flat additive red.
    rect(q, 0, 0, 10, 40, {100, 0, 0, 255});
    gl_->drawQuad(nullptr, q, BlendMode::Additive);
    // Second quarter: flat premultiplied half-transparent white (vertex colour premultiplied).
    rect(q, 10, 0, 20, 40, {128, 128, 128, 128});
    gl_->drawQuad(nullptr, q, BlendMode::Premultiplied);
    // Third quarter: Replace ignores the black vertex colour; fourth: Modulate keeps it.
    Vertex tri[6];
    rect(q, 20, 0, 30, 40, {0, 0, 0, 255});
    // Two triangles that share the diagonal between corners 1 and 2.
    int order[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) tri[i] = q[order[i]];
    gl_->drawTriangles(green, tri, 6, TexEnv::Replace, BlendMode::Premultiplied);
    // Moves the same six vertices one quarter to the right, so only the texture environment
    // differs between the two lists.
    for (Vertex& v : tri) v.pos.x += 10;
    gl_->drawTriangles(green, tri, 6, TexEnv::Modulate, BlendMode::Premultiplied);
    gl_->endFrame();
    // Additive adds the source to what is there: 51 + 100 = 151 in red, and 51 stays in the
    // others.
    expectNear(at(5, 20), {151, 51, 51}, "additive");
    // 128 + 51 * 127 / 255 is about 153.
    expectNear(at(15, 20), {153, 153, 153}, "premultiplied white at half alpha over grey");
    expectNear(at(25, 20), {0, 255, 0}, "replace");
    expectNear(at(35, 20), {0, 0, 0}, "modulate by black");
    // The flat quads differ in blend mode and take one call each. The change from Replace to
    // Modulate does not split the third batch.
    EXPECT_EQ(gl_->lastFrameStats().drawCalls, 3) << "the two triangle lists of one texture share a call";
}

TEST_P(GlRendererTest, PicturesOfAnAtlasPageAndItsWhiteDrawInOneCall) {
    // A 4x1 page: half-transparent red, opaque blue, white, and a texel nobody may sample.
    // (Nearest: one texel a picture has no border to filter into; real pages extrude their pictures.)
    Texture* page = pixels("page", 4, 1, {255, 0, 0, 128, 0, 0, 255, 255, 255, 255, 255, 255, 0, 255, 0, 255},
                           {TexFilter::Nearest, TexFilter::Nearest, TexWrap::Clamp, TexWrap::Clamp});
    // The middle of the third of four texels, (2 + 0.5) / 4 across. Untextured drawing samples
    // this point while the page is in use, so it need not switch to another texture.
    page->setWhiteUV({2.5f / 4, 0.5f});
    auto* red = new Texture("red", 1, 1, 1, 0);
    // A region is given in fractions of the page: a quarter of the width is one texel here. Quads
    // for the picture still use u and v from 0 to 1.
    red->setAtlasRegion(page, Rect{0, 0, 0.25f, 1});
    auto* blue = new Texture("blue", 1, 1, 1, 0);
    blue->setAtlasRegion(page, Rect{0.25f, 0, 0.25f, 1});
    // Sharing the page's handle is what lets different pictures join one batch.
    EXPECT_EQ(red->handle(), page->handle());
    // Linear filtering on the shared page would bleed neighbouring pictures into each other, so
    // this request must have no effect on it.
    blue->setTexParameters({TexFilter::Linear, TexFilter::Linear, TexWrap::Repeat, TexWrap::Repeat});
    EXPECT_EQ(page->params().minFilter, TexFilter::Nearest)
        << "a picture cannot change its page's parameters";

    gl_->beginFrame(kW, kH, kDesign, {0, 1, 0, 1});
    Vertex q[4];
    rect(q, 0, 0, 10, 40, {255, 255, 255, 255});
    gl_->drawQuad(red, q, BlendMode::Premultiplied);
    rect(q, 10, 0, 20, 40, {255, 255, 255, 255});
    gl_->drawQuad(blue, q, BlendMode::Premultiplied);
    rect(q, 20, 0, 30, 40, {128, 0, 0, 128});
    gl_->drawQuad(nullptr, q, BlendMode::Premultiplied);
    // A width of 4 about x = 35 covers 33 to 37, clear of the flat quad that ends at 30.
    Vec2 line[2] = {{35, 0}, {35, 40}};
    gl_->drawLineStrip(line, 2, 4, {0, 0, 0, 1});
    gl_->endFrame();
    expectNear(at(5, 20), {128, 127, 0}, "premultiplied red at half alpha over green");
    expectNear(at(15, 20), {0, 0, 255}, "blue, nothing of its neighbours");
    expectNear(at(25, 20), {128, 127, 0}, "a flat colour from the page's white");
    expectNear(at(35, 20), {0, 0, 0}, "a line from the page's white");
    // Two pictures, a flat quad and a line share one handle and one blend mode, so nothing forces
    // a flush.
    EXPECT_EQ(gl_->lastFrameStats().drawCalls, 1);
    // Created with new, so the test gives up its own references; the page belongs to the cache.
    red->release();
    blue->release();
}

TEST_P(GlRendererTest, RepeatWrappingTilesAPowerOfTwoTexture) {
    TexParams p{TexFilter::Nearest, TexFilter::Nearest, TexWrap::Repeat, TexWrap::Repeat};
    // GLES 2 allows repeat wrapping only for power-of-two sizes, which 2×1 meets. Nearest
    // filtering keeps the stripes hard-edged.
    Texture* stripes = pixels("stripes", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, p);
    gl_->beginFrame(kW, kH, kDesign, {0, 0, 0, 1});
    Vertex q[4];
    // Four texels across 40 points make each stripe 10 wide, and the samples below sit in the
    // middle of each.
    rect(q, 0, 0, 40, 40, {255, 255, 255, 255}, 2);  // u from 0 to 2: the texture twice
    gl_->drawQuad(stripes, q, BlendMode::Premultiplied);
    gl_->endFrame();
    expectNear(at(5, 10), {255, 0, 0}, "first red");
    expectNear(at(15, 10), {0, 255, 0}, "first green");
    expectNear(at(25, 10), {255, 0, 0}, "second red");
    expectNear(at(35, 10), {0, 255, 0}, "second green");
}

TEST_P(GlRendererTest, LineStripsAndClipping) {
    gl_->beginFrame(kW, kH, kDesign, {0, 0, 0, 1});
    Vec2 line[3] = {{0, 20}, {20, 20}, {40, 20}};
    // The middle point lies on a straight line, so the two segments meet at x = 20. The line
    // covers y from 18 to 22.
    gl_->drawLineStrip(line, 3, 4, {1, 1, 1, 0.5f});
    // Applies to what is drawn from here on; the line already submitted keeps its pixels outside
    // this rectangle.
    gl_->setClip(Rect{0, 30, 40, 10});
    Vertex q[4];
    rect(q, 0, 0, 40, 40, {0, 0, 255, 255});
    gl_->drawQuad(nullptr, q, BlendMode::Premultiplied);
    // An empty rectangle turns clipping off.
    gl_->setClip(Rect{});
    gl_->endFrame();
    expectNear(at(10, 20), {128, 128, 128}, "half-transparent white line");
    // If the segments overlapped here, the second half-transparent layer would raise 128 to about
    // 191.
    expectNear(at(20, 20), {128, 128, 128}, "no double blending at the joint");
    expectNear(at(10, 25), {0, 0, 0}, "beside the line");
    expectNear(at(10, 35), {0, 0, 255}, "inside the clip");
    expectNear(at(10, 5), {0, 0, 0}, "outside the clip");
}

TEST_P(GlRendererTest, PicturesFromFilesArePremultipliedOnUpload) {
    char tmpl[] = "/tmp/rl-gltest-XXXXXX";
    // mkdtemp writes the unique name into tmpl itself, which is why it is a writable array and not
    // a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl, oldRoot = FileUtils::assetRoot();
    ASSERT_TRUE(writePng(root + "/half.png", 1, 1, {0, 255, 0, 64}));
    // The picture is looked up by its bare name under this root. The setting is global, so the old
    // root is put back at the end.
    FileUtils::setAssetRoot(root);
    Texture* t = TextureCache::instance().addImage("half.png");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->handle(), 0u);
    gl_->beginFrame(kW, kH, kDesign, {1, 1, 1, 1});
    Vertex q[4];
    rect(q, 0, 0, 40, 40, {255, 255, 255, 255});
    gl_->drawQuad(t, q, BlendMode::Premultiplied);
    gl_->endFrame();
    // Premultiplied green is 64 and the white below keeps 191 / 255: 191 in red and blue, 64 + 191
    // = 255 in green.
    expectNear(at(20, 20), {191, 255, 191}, "a quarter green over white");

    // A lost context: the renderer forgets its objects, the cache uploads the file again.
    gl_->contextLost();
    // Order matters: the old objects are forgotten before new ones are made. The file must still
    // be on disk, so the folder is removed last. The Texture object stays the same, so t remains
    // usable.
    TextureCache::instance().reloadAll();
    EXPECT_NE(t->handle(), 0u);
    gl_->beginFrame(kW, kH, kDesign, {1, 1, 1, 1});
    gl_->drawQuad(t, q, BlendMode::Premultiplied);
    gl_->endFrame();
    expectNear(at(20, 20), {191, 255, 191}, "after the reload");
    FileUtils::setAssetRoot(oldRoot);
    std::filesystem::remove_all(root);
}

TEST_P(GlRendererTest, KeptFrameIsTheFinishedOneEvenWhileTheNextIsDrawn) {
    // Has to be on before the frame that is to be kept is drawn.
    gl_->setKeepLastFrame(true);
    gl_->beginFrame(kW, kH, kDesign, {1, 0, 0, 1});
    gl_->endFrame();
    gl_->willSwap(false);  // as a real window would: the back buffer is gone after this
    gl_->beginFrame(kW, kH, kDesign, {0, 1, 0, 1});
    // Read between beginFrame and endFrame: the frame under way is cleared to green, so red can
    // only come from the finished one.
    expectNear(at(20, 20), {255, 0, 0}, "the kept frame");
    gl_->endFrame();
}

TEST_P(GlRendererTest, CountsTheSameDrawCallsAsTheNullRenderer) {
    Texture* tex[3] = {pixels("t0", 1, 1, {255, 0, 0, 255}), pixels("t1", 1, 1, {0, 255, 0, 255}),
                       pixels("t2", 1, 1, {0, 0, 255, 255})};
    NullRenderer null;
    // The same drawing code runs through the common interface, so a difference in the counts can
    // only come from the renderers.
    Renderer* both[2] = {gl_, &null};
    for (Renderer* r : both) {
        r->beginFrame(kW, kH, kDesign, {0, 0, 0, 1});
        Vertex q[4];
        for (int i = 0; i < 30; ++i) {
            rect(q, static_cast<float>(i), 0, static_cast<float>(i + 1), 10, {255, 255, 255, 255});
            r->drawQuad(tex[i / 10], q, BlendMode::Premultiplied);  // sorted: 3 batches
        }
        // The run above ended with texture 2 and this one starts with 0, so all six quads change
        // texture: 3 + 6 = 9 calls. q still holds the last rectangle, since only the counts
        // matter.
        for (int i = 0; i < 6; ++i) r->drawQuad(tex[i % 3], q, BlendMode::Premultiplied);  // 6 more
        r->endFrame();
    }
    EXPECT_EQ(gl_->lastFrameStats().drawCalls, 9);
    EXPECT_EQ(null.lastFrameStats().drawCalls, 9);
    EXPECT_EQ(gl_->lastFrameStats().vertices, null.lastFrameStats().vertices);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest, ::testing::Values(Pref::Desktop21, Pref::Gles2),
                         [](const ::testing::TestParamInfo<Pref>& i) {
                             // Test names may hold only letters, digits and underscores, so each
                             // context gets a plain word.
                             return i.param == Pref::Gles2 ? std::string("Gles2") : std::string("Desktop21");
                         });

TEST(SdlPlatformTest, HiddenWindowReportsItsSizeAndAContext) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowConfig cfg;
    cfg.width = 320;
    cfg.height = 200;
    cfg.visible = false;
    auto p = Platform::createWindowed(cfg);
    if (!p) GTEST_SKIP() << "no GL context on the offscreen driver";
    EXPECT_EQ(p->drawableWidth(), 320);
    EXPECT_EQ(p->drawableHeight(), 200);
    ASSERT_NE(p->renderer(), nullptr);
    // Creating the platform also hands its renderer to the texture cache.
    EXPECT_EQ(TextureCache::instance().renderer(), p->renderer());
    double t0 = p->nowSeconds();
    // A short sleep, so that the clock must have moved on when it is read again.
    p->sleepSeconds(0.002);
    EXPECT_GT(p->nowSeconds(), t0);
    DeviceEvent e;
    // Empties whatever the new window queued; the test passes only if poll reports the end of the
    // queue.
    while (p->poll(e)) {
    }
    p.reset();
    EXPECT_EQ(TextureCache::instance().renderer(), nullptr) << "a dead renderer is not left in the cache";
}

TEST(HeadlessPlatformTest, NullRendererAndNoEvents) {
    auto p = Platform::createHeadless(1280, 720);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->renderer()->name(), "null");
    EXPECT_EQ(p->drawableWidth(), 1280);
    DeviceEvent e;
    EXPECT_FALSE(p->poll(e));
    int w, h;
    std::vector<uint8_t> px;
    // The null renderer only counts and has no picture to give back, so a caller must check the
    // result before using the pixels.
    EXPECT_FALSE(p->renderer()->readPixels(w, h, px));
}

}  // namespace
}  // namespace rl
