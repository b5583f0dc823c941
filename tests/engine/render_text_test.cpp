// Text rasterising with SDL_ttf: image sizes, wrapping, alignment, CJK line breaks, missing fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Log.h"
#include "render/TextRasterizer.h"

namespace rl {
namespace {

// The game font is built from this one; tests use the installed file directly.
const char* kSlab = "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf";
// Only the Chinese test needs this font, so that test checks for it itself and the rest run
// without it.
const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Mean x of the covered pixels, as a fraction of the width.
double inkCentre(const TextImage& img) {
    double sum = 0, weight = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Alpha, the fourth byte of a pixel, is the weight, so soft edges count less than
            // solid strokes. The cast comes first so that the whole index is worked out in size_t.
            double a = img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3];
            sum += a * x;
            weight += a;
        }
    // A picture without ink gives -1, below each range the alignment test accepts, so blank output
    // fails there instead of dividing by zero.
    return weight > 0 ? sum / weight / img.width : -1;
}

bool rowHasInk(const TextImage& img, int y) {
    for (int x = 0; x < img.width; ++x)
        if (img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] > 0) return true;
    return false;
}

// Counts the runs of inked rows, which stand for lines of text: rows blank, ink, ink, blank, ink
// give 2. Lines whose ink touched or overlapped vertically would count as one.
int inkBands(const TextImage& img) {
    int bands = 0;
    bool in = false;
    for (int y = 0; y < img.height; ++y) {
        bool ink = rowHasInk(img, y);
        if (ink && !in) ++bands;
        in = ink;
    }
    return bands;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so a machine without the
        // font reports skips and not failures.
        if (!FileUtils::exists(kSlab)) GTEST_SKIP() << "fonts-roboto-slab is not installed";
    }
};

TEST_F(TextTest, SizesTheImageToOneLineOfWhiteText) {
    TextImage img;
    ASSERT_TRUE(rasterizeText(kSlab, 20, "Score:120", img));
    EXPECT_GT(img.width, 40);
    EXPECT_GE(img.height, 20);
    EXPECT_LT(img.height, 40);
    ASSERT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width) * img.height * 4);
    bool ink = false, white = true;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        ink |= img.rgba[i + 3] > 128;
        white &= img.rgba[i] == 255 && img.rgba[i + 1] == 255 && img.rgba[i + 2] == 255;
    }
    EXPECT_TRUE(ink);
    EXPECT_TRUE(white) << "colour comes from the label's tint";

    TextImage bigger;
    ASSERT_TRUE(rasterizeText(kSlab, 40, "Score:120", bigger));
    // The tolerance is a whole number of pixels: a first width of 90 accepts 162 to 198 around the
    // doubled 180.
    EXPECT_NEAR(bigger.width, 2 * img.width, img.width / 5);
}

TEST_F(TextTest, WrapsToTheWidthBetweenWords) {
    TextImage one, wrapped;
    ASSERT_TRUE(rasterizeText(kSlab, 16, "Time out! Try again", one));
    // A height of 0 leaves the height to the text, while the width is kept exactly, even where the
    // words fill less of it.
    ASSERT_TRUE(rasterizeText(kSlab, 16, "Time out! Try again", wrapped, Size{70, 0}, TextAlign::Left));
    EXPECT_EQ(wrapped.width, 70);
    EXPECT_GE(wrapped.height, 2 * one.height);
    EXPECT_GE(inkBands(wrapped), 2);
    // Explicit newlines always break.
    TextImage lines;
    ASSERT_TRUE(rasterizeText(kSlab, 16, "A\nB\nC", lines));
    EXPECT_EQ(inkBands(lines), 3);
}

TEST_F(TextTest, AlignsWithinTheGivenWidth) {
    struct Case {
        TextAlign align;
        double lo, hi;
    };
    for (Case c : {Case{TextAlign::Left, 0.0, 0.25}, Case{TextAlign::Center, 0.4, 0.6},
                   Case{TextAlign::Right, 0.75, 1.0}}) {
        TextImage img;
        ASSERT_TRUE(rasterizeText(kSlab, 16, "Hi", img, Size{200, 30}, c.align));
        EXPECT_EQ(img.width, 200);
        EXPECT_EQ(img.height, 30);
        double centre = inkCentre(img);
        EXPECT_GT(centre, c.lo);
        EXPECT_LT(centre, c.hi);
    }
}

TEST_F(TextTest, ChineseBreaksBetweenCharacters) {
    if (!FileUtils::exists(kCjk)) GTEST_SKIP() << "no CJK font installed";
    TextImage one, wrapped;
    const std::string text = "\u4f60\u597d\u4e16\u754c\u4f60\u597d\u4e16\u754c";  // no spaces to break at
    ASSERT_TRUE(rasterizeText(kCjk, 20, text, one));
    // Half the one-line width holds four of the eight characters, and 4 pixels of slack keep
    // rounding from pushing the fourth down: a line of 160 wraps at 84.
    ASSERT_TRUE(rasterizeText(kCjk, 20, text, wrapped, Size{one.width / 2.0f + 4, 0}, TextAlign::Left));
    EXPECT_EQ(inkBands(wrapped), 2);
}

TEST_F(TextTest, EmptyTextAndMissingFonts) {
    TextImage img;
    // Empty text counts as success with a picture of no width, unlike a missing font, which
    // returns false and logs one line.
    EXPECT_TRUE(rasterizeText(kSlab, 20, "", img));
    EXPECT_EQ(img.width, 0);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(rasterizeText("no-such-font.ttf", 20, "x", img));
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no-such-font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace rl
