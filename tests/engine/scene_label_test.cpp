// TrueType labels: size in points at any pixel density, and drawing the text again only when needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "scene/LabelTTF.h"

using namespace rl;

namespace {

// The tests that draw text load this one file, and expected sizes are kept loose because glyph
// widths depend on the font installed.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelTest : public ::testing::Test {
protected:
    // Opening the font first turns a machine without it into a skip instead of a row of failures.
    // GTEST_SKIP leaves SetUp() at once, so the cache is then not given the renderer, yet
    // TearDown() still runs and has to cope with that.
    void SetUp() override {
        if (FILE* f = std::fopen(kFont, "rb")) {
            std::fclose(f);
        } else {
            GTEST_SKIP() << "no test font at " << kFont;
        }
        TextureCache::instance().setRenderer(&renderer);
    }
    // The director and the cache outlive each test, so the scale goes back to 1 and the cache lets
    // go of the renderer, which dies with the fixture. The pool is drained before that, while the
    // cache still has the renderer the labels were drawn with.
    void TearDown() override {
        Director::shared()->setContentScaleFactor(1);
        AutoreleasePool::drain();
        TextureCache::instance().setRenderer(nullptr);
    }
    test::RecordingRenderer renderer;
};

}  // namespace

// The scale doubles between the two creations, so the labels differ in pixels but have to agree in
// points: a text 60 points wide takes about 120 pixels at scale 2.
TEST_F(LabelTest, ContentSizeStaysInPointsAtEveryScale) {
    LabelTTF* one = LabelTTF::create("Score:120", kFont, 12);
    Director::shared()->setContentScaleFactor(2);
    LabelTTF* two = LabelTTF::create("Score:120", kFont, 12);
    ASSERT_NE(one->getTexture(), nullptr);
    ASSERT_NE(two->getTexture(), nullptr);
    Size a = one->getContentSize(), b = two->getContentSize();
    // Loose lower bounds that rule out an empty or tiny picture without tying the test to exact
    // glyph widths.
    EXPECT_GT(a.width, 30);
    EXPECT_GT(a.height, 8);
    // Drawn with twice the pixels, within a pixel or two of rounding.
    EXPECT_NEAR(b.width, a.width, 2);
    EXPECT_NEAR(b.height, a.height, 2);
    // Exact on purpose: the width in points is the pixel width halved, so 121 pixels give 60.5
    // points and doubling gives 121 again.
    EXPECT_EQ(two->getTexture()->pixelsWide(), static_cast<int>(b.width * 2));
}

TEST_F(LabelTest, RasterisesOnlyWhenTheTextOrSizeChanges) {
    LabelTTF* l = LabelTTF::create("12", kFont, 20);
    EXPECT_EQ(l->rasterizeCount(), 1);
    // Setting the value a label already has must not count as a change, so the counter stays at
    // the 1 from create().
    l->setString("12");
    l->setFontSize(20);
    EXPECT_EQ(l->rasterizeCount(), 1);
    float narrow = l->getContentSize().width;
    l->setString("1234");
    EXPECT_EQ(l->rasterizeCount(), 2);
    EXPECT_GT(l->getContentSize().width, narrow);
    l->setFontSize(40);
    EXPECT_EQ(l->rasterizeCount(), 3);
}

// Text, font and size together decide whether pixels are shared. The second label finds those of
// the first and counts 0, while size 24 needs a picture of its own.
TEST_F(LabelTest, LabelsShowingTheSameTextShareItsPixels) {
    LabelTTF* first = LabelTTF::create("+5 COINS", kFont, 20);
    LabelTTF* again = LabelTTF::create("+5 COINS", kFont, 20);
    LabelTTF* bigger = LabelTTF::create("+5 COINS", kFont, 24);
    EXPECT_EQ(first->rasterizeCount(), 1);
    EXPECT_EQ(again->rasterizeCount(), 0) << "a message shown again is not rasterised again";
    EXPECT_EQ(again->getTexture(), first->getTexture());
    EXPECT_NE(bigger->getTexture(), first->getTexture());
}

TEST_F(LabelTest, EmptyTextAndMissingFontGiveEmptyLabels) {
    LabelTTF* empty = LabelTTF::create("", kFont, 12);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize().width, 0);

    std::string logged;
    // The sink writes into a local string by reference, so it is taken away again right after the
    // one call under test.
    setLogSink([&](const std::string& line) { logged += line; });
    LabelTTF* bad = LabelTTF::create("x", "no-such-font.ttf", 12);
    setLogSink(nullptr);
    // A font that cannot be opened still yields a label, just one without a texture; the failure
    // shows in the log, which has to name the file.
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getTexture(), nullptr);
    EXPECT_NE(logged.find("no-such-font.ttf"), std::string::npos);
}

TEST_F(LabelTest, TextSurvivesAReloadOfAllTextures) {
    LabelTTF* l = LabelTTF::create("Time out!", kFont, 16);
    // The Texture object must stay the same across the reload because labels hold on to it; what
    // changes is the GPU handle inside it.
    Texture* t = l->getTexture();
    ASSERT_NE(t, nullptr);
    unsigned before = t->handle();
    Size size = l->getContentSize();
    TextureCache::instance().reloadAll();
    EXPECT_EQ(l->getTexture(), t);
    EXPECT_NE(t->handle(), before);  // a new GPU texture from the kept pixels
    EXPECT_EQ(l->getContentSize(), size);
}

// An outlined label draws its own texture in the rim colour at eight offsets around the text, then
// the text on top.
TEST_F(LabelTest, AnOutlineDrawsTheTextDarkAroundItBeforeTheText) {
    LabelTTF* l = LabelTTF::create("+5 COINS", kFont, 20);
    ASSERT_NE(l->getTexture(), nullptr);
    l->setColor({255, 226, 4});
    l->setOpacity(128);
    l->setPosition(100, 50);
    l->visit(renderer, Affine::identity(), 255);
    ASSERT_EQ(renderer.quads.size(), 1u) << "no outline by default";
    // A copy, not a reference, since the recorder's list is cleared before the outlined draw. It
    // gives the corner and colour the later quads are measured against.
    const test::RecordingRenderer::Quad text = renderer.quads[0];

    renderer.quads.clear();
    l->setOutline({40, 20, 0}, 2);
    l->visit(renderer, Affine::identity(), 255);
    ASSERT_EQ(renderer.quads.size(), 9u);
    for (size_t i = 0; i < 8; ++i) {
        const test::RecordingRenderer::Quad& q = renderer.quads[i];
        // The rim draws the label's own texture again, so an outline needs no second picture. Its
        // colour in whole numbers: 128 * 128 / 255 = 64 for alpha, then 40 * 64 / 255 = 10 and 20
        // * 64 / 255 = 5.
        EXPECT_EQ(q.texture, l->getTexture());
        // The rim fades with the square of the opacity (128 → 64).
        EXPECT_EQ(q.color(), (Color4B{40 * 64 / 255, 20 * 64 / 255, 0, 64})) << i;
        // The same corner is compared in both draws, so the difference is the pure offset. A
        // diagonal one of about (1.41, 1.41) has length 2 just like a straight one of (2, 0).
        const Vec2 d = q.v[0].pos - text.v[0].pos;
        EXPECT_NEAR(d.length(), 2, 0.01f) << i;
    }
    EXPECT_EQ(renderer.quads[8].color(), text.color()) << "the text last, as before";
    EXPECT_EQ(renderer.quads[8].v[0].pos, text.v[0].pos);
    // Width 0 takes the rim off again, which brings the draw back to a single quad.
    l->setOutline({}, 0);
    renderer.quads.clear();
    l->visit(renderer, Affine::identity(), 255);
    EXPECT_EQ(renderer.quads.size(), 1u);
}

TEST_F(LabelTest, AGlyphRunLaysOutNumbersFromCharactersRasterisedOnce) {
    LabelTTF* whole = LabelTTF::create("1230", kFont, 20);
    LabelTTF* run = LabelTTF::create("0", kFont, 20);
    run->setGlyphRun(true);
    run->warmGlyphs("0123456789-");
    // The warmed string has 11 different characters, and the 0 from create() is among them. The
    // bound is an upper one because a character whose picture already exists need not be drawn
    // again.
    const int warmed = run->rasterizeCount();
    EXPECT_LE(warmed, 11);
    // These texts vary in length and include the minus sign, yet use warmed characters alone, so
    // the counter must stand still.
    for (const char* text : {"57", "1230", "-20", "9"}) run->setString(text);
    EXPECT_EQ(run->rasterizeCount(), warmed) << "a changing number rasterises nothing more";
    // Laid out as the whole text would be, within a pixel or two.
    run->setString("1230");
    EXPECT_NEAR(run->getContentSize().width, whole->getContentSize().width, 2);
    EXPECT_FLOAT_EQ(run->getContentSize().height, whole->getContentSize().height);

    // One quad a character, from the characters' own pictures.
    renderer.beginFrame(200, 100, Size{200, 100}, Color4F{});
    run->setPosition(100, 50);
    run->visit(renderer, Affine::identity(), 255);
    renderer.endFrame();
    ASSERT_EQ(renderer.quads.size(), 4u);
    // Characters are handed over from left to right, so each quad has to start further right than
    // the one before it.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_GT(renderer.quads[i].v[0].pos.x, renderer.quads[i - 1].v[0].pos.x);
    // Quad 3 is the final 0 of "1230". A separate label of "0" in the same font and size shares
    // its picture, so the two texture pointers are equal.
    EXPECT_EQ(renderer.quads[3].texture, LabelTTF::create("0", kFont, 20)->getTexture())
        << "a character's picture is the label of that character alone";

    // Text that cannot be a run (not ASCII, or boxed) is rasterised whole.
    run->setString("\xc3\xa9t\xc3\xa9");
    // Bytes above 0x7f are not ASCII, so the run falls back to one picture of the whole text: one
    // more rasterisation, and a texture of its own again.
    EXPECT_EQ(run->rasterizeCount(), warmed + 1);
    ASSERT_NE(run->getTexture(), nullptr);
}

// A label keeps the quads of its last draw while it neither moves nor changes: a new text, colour
// or rim shows in the next frame exactly as on a label made afresh that way.
TEST_F(LabelTest, KeptQuadsFollowEveryChangeOfTheLabel) {
    // The change is a plain function pointer, which lambdas without captures convert to, so the
    // same change can be applied to the kept label and to the fresh one.
    struct Case {
        const char* what;
        void (*change)(LabelTTF*);
    };
    const Case cases[] = {
        {"text", [](LabelTTF* l) { l->setString("88"); }},
        {"colour",
         [](LabelTTF* l) {
             l->setColor({10, 200, 30});
         }},
        {"rim",
         [](LabelTTF* l) {
             l->setOutline({40, 20, 0}, 2);
         }},
        {"opacity", [](LabelTTF* l) { l->setOpacity(90); }},
        {"position", [](LabelTTF* l) { l->setPosition(120, 60); }},
    };
    for (bool glyphs : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (glyphs ? ", glyph run" : ", whole text"));
            auto make = [&] {
                LabelTTF* l = LabelTTF::create("57", kFont, 20);
                l->setGlyphRun(glyphs);
                l->setPosition(100, 50);
                return l;
            };
            LabelTTF* kept = make();
            // The first draw builds the quads and the second reuses them, so the change that
            // follows meets a label that really has something kept.
            for (int i = 0; i < 2; ++i) {
                renderer.quads.clear();
                kept->visit(renderer, Affine::identity(), 255);
            }
            c.change(kept);
            renderer.quads.clear();
            kept->visit(renderer, Affine::identity(), 255);
            // Copied because the recorder is cleared and filled again by the fresh label.
            const auto got = renderer.quads;
            LabelTTF* fresh = make();
            c.change(fresh);
            renderer.quads.clear();
            fresh->visit(renderer, Affine::identity(), 255);
            // The count comes first and stops the test on a mismatch, as the loop below indexes
            // both lists. With the rim the label draws more quads than without.
            ASSERT_EQ(got.size(), renderer.quads.size());
            for (std::size_t q = 0; q < got.size(); ++q) {
                EXPECT_EQ(got[q].texture, renderer.quads[q].texture);
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(got[q].v[i].pos, renderer.quads[q].v[i].pos);
                    EXPECT_EQ(got[q].v[i].color, renderer.quads[q].v[i].color);
                }
            }
        }
    }
}

// A label keeps its quads with texture coordinates in the page its text is packed into: when the
// text moves in the page (the text room packed again), what it draws follows.
TEST_F(LabelTest, KeptQuadsFollowTheTextMovingInItsPage) {
    LabelTTF* l = LabelTTF::create("moved 42", kFont, 20);
    Texture* text = l->getTexture();
    ASSERT_NE(text, nullptr);
    std::vector<uint8_t> px(256 * 256 * 4, 255);
    Texture* page = TextureCache::instance().addPixels("label-test/page", 256, 256, px.data(), 1);
    // The region is given in fractions of the page: half of 256 by a quarter of 256 puts the text
    // in 128 × 64 pixels at the page's origin.
    text->setAtlasRegion(page, Rect{0, 0, 0.5f, 0.25f});
    for (int i = 0; i < 2; ++i) {
        renderer.quads.clear();
        l->visit(renderer, Affine::identity(), 255);
    }
    text->setAtlasRegion(page, Rect{0.5f, 0.5f, 0.5f, 0.25f});
    renderer.quads.clear();
    l->visit(renderer, Affine::identity(), 255);
    ASSERT_EQ(renderer.quads.size(), 1u);
    // Coordinates left from the old place would lie in 0..0.5 across and 0..0.25 down and fail
    // here; the new place starts at 0.5 both ways and ends at 0.75 down.
    for (const Vertex& v : renderer.quads[0].v) {
        EXPECT_GE(v.uv.x, 0.5f - 1e-5f);
        EXPECT_GE(v.uv.y, 0.5f - 1e-5f);
        EXPECT_LE(v.uv.y, 0.75f + 1e-5f);
    }
    // The text is detached from the page before the page is removed, so its region does not refer
    // to a texture that has gone.
    text->setAtlasRegion(nullptr, {});
    TextureCache::instance().removeTexture(page);
}
