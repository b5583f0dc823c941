// Texture cache: 2x preference at content scale factor 2, sizes in points, the missing-file log
// line, label pixels, reload after a lost context. Small pictures are written to a temp folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Log.h"
#include "director/Director.h"
#include "render/AtlasIndex.h"
#include "render/NullRenderer.h"
#include "render/PngHeader.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace rl {
namespace {

// Fills a w × h picture with one colour, four bytes a pixel in the order red, green, blue, alpha,
// which writePng, addPixels and addText are given here.
std::vector<uint8_t> solid(int w, int h, Color4B c) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

// The cache, the director and the asset root are shared by the whole process, so the fixture
// points them at its own folder and renderer and puts the old root and scale back afterwards.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/rl-texcache-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        std::filesystem::create_directory(root_ + "/2x");
        // The two files named pic.png differ in size, 4 × 2 and 8 × 4, so the width of a loaded
        // texture tells which one was read.
        ASSERT_TRUE(writePng(root_ + "/pic.png", 4, 2, solid(4, 2, {255, 0, 0, 255})));
        ASSERT_TRUE(writePng(root_ + "/2x/pic.png", 8, 4, solid(8, 4, {0, 255, 0, 255})));
        ASSERT_TRUE(writePng(root_ + "/only1x.png", 6, 6, solid(6, 6, {0, 0, 255, 128})));
        oldRoot_ = FileUtils::assetRoot();
        FileUtils::setAssetRoot(root_);
        // Textures left by an earlier test would answer for the same names, so the cache is
        // emptied before this renderer is put in.
        TextureCache::instance().removeAll();
        TextureCache::instance().setRenderer(&renderer_);
        oldScale_ = Director::shared()->getContentScaleFactor();
    }
    void TearDown() override {
        // The sinks in these tests hold references to local vectors that are gone by now, so the
        // sink is cleared before anything below could log.
        setLogSink(nullptr);
        // The renderer is a member and dies with the fixture. The shared cache therefore has to
        // give up its textures first and then its pointer to the renderer.
        TextureCache::instance().removeAll();
        TextureCache::instance().setRenderer(nullptr);
        Director::shared()->setContentScaleFactor(oldScale_);
        FileUtils::setAssetRoot(oldRoot_);
        std::filesystem::remove_all(root_);
    }

    std::string root_, oldRoot_;
    float oldScale_ = 1;
    NullRenderer renderer_;
};

TEST_F(TextureCacheTest, PrefersThe2xPictureAtScaleFactor2AndKeepsPoints) {
    struct Case {
        float scale;
        const char* name;
        int pixelsWide;
        float fileScale;
        Size points;
    };
    // Points are pixels divided by the file's scale: 4 / 1 and 8 / 2 both give 4, so a layout
    // stays the same whichever file is used.
    const Case cases[] = {
        {1, "pic.png", 4, 1, {4, 2}},
        {2, "pic.png", 8, 2, {4, 2}},
        {2, "only1x.png", 6, 1, {6, 6}},  // no 2x file: the 1x picture, at its own size
    };
    for (const Case& c : cases) {
        // Without this the second case would get the texture cached by the first under the same
        // name, and the new scale factor would have no effect on it.
        TextureCache::instance().removeAll();
        Director::shared()->setContentScaleFactor(c.scale);
        Texture* t = TextureCache::instance().addImage(c.name);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->pixelsWide(), c.pixelsWide) << c.name << " at " << c.scale;
        EXPECT_EQ(t->fileScale(), c.fileScale);
        EXPECT_EQ(t->contentSize(), c.points);
        EXPECT_EQ(t->name(), c.name);
    }
}

TEST_F(TextureCacheTest, SameNameSameTexture) {
    Texture* a = TextureCache::instance().addImage("pic.png");
    Texture* b = TextureCache::instance().addImage("pic.png");
    EXPECT_EQ(a, b);
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    // The renderer's own count shows that the second call was answered from the cache and did not
    // upload the picture again.
    EXPECT_EQ(renderer_.texturesCreated(), 1);
}

TEST_F(TextureCacheTest, MissingPictureLogsOneLineNamingItAndReturnsNull) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(TextureCache::instance().addImage("nothere.png"), nullptr);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothere.png"), std::string::npos) << lines[0];
    // A failed load must leave no entry behind under the name.
    EXPECT_EQ(TextureCache::instance().count(), 0u);
}

TEST_F(TextureCacheTest, UndecodablePictureIsLoggedNotCrashed) {
    FILE* f = std::fopen((root_ + "/broken.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(TextureCache::instance().addImage("broken.png"), nullptr);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.png"), std::string::npos) << lines[0];
}

TEST_F(TextureCacheTest, PixelTexturesAreReplacedUnderTheSameKey) {
    auto px = solid(3, 2, {255, 255, 255, 200});
    Texture* first = TextureCache::instance().addPixels("label:1", 3, 2, px.data(), 2);
    ASSERT_NE(first, nullptr);
    // At scale 2 the 3 × 2 pixels measure 1.5 × 1 points; the half point is kept and not rounded.
    EXPECT_EQ(first->contentSize(), (Size{1.5f, 1}));
    first->retain();  // a label still showing it
    Texture* second = TextureCache::instance().addPixels("label:1", 3, 2, px.data(), 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    // The one reference left is the test's own retain, so replacing the entry released the cache's
    // reference without pulling the texture from under its user.
    EXPECT_EQ(first->referenceCount(), 1u) << "the cache let go of the old one";
    first->release();
    // An empty label is still a valid texture.
    EXPECT_NE(TextureCache::instance().addPixels("label:empty", 0, 0, nullptr, 1), nullptr);
}

TEST_F(TextureCacheTest, ReloadAllRecreatesEveryTextureKeepingParameters) {
    Texture* pic = TextureCache::instance().addImage("pic.png");
    auto px = solid(2, 2, {1, 2, 3, 4});
    TextureCache::instance().addPixels("label", 2, 2, px.data(), 1);
    TexParams repeat{TexFilter::Nearest, TexFilter::Nearest, TexWrap::Repeat, TexWrap::Repeat};
    pic->setTexParameters(repeat);
    // Counted after both textures exist, so the rise of 2 below comes from the reload alone: one
    // for the picture file and one for the label, whose pixels are not passed in again.
    int before = renderer_.texturesCreated();
    TextureCache::instance().reloadAll();
    EXPECT_EQ(renderer_.texturesCreated(), before + 2);
    // The same Texture object is read after the reload: pointers held elsewhere stay valid, and
    // the wrap mode set earlier is still there.
    EXPECT_EQ(pic->params().wrapS, TexWrap::Repeat);
    EXPECT_EQ(pic->pixelsWide(), 4);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesInUse) {
    Texture* kept = TextureCache::instance().addImage("pic.png");
    TextureCache::instance().addImage("only1x.png");
    // This extra reference is what marks the texture as in use. The other picture is held by the
    // cache alone and goes.
    kept->retain();
    TextureCache::instance().removeUnused();
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    // Getting the same pointer back shows that the entry survived and was not loaded afresh.
    EXPECT_EQ(TextureCache::instance().addImage("pic.png"), kept);
    // Unlike removeUnused, this drops the entry although it is still in use. The object lives on
    // through the test's reference until the release below.
    TextureCache::instance().removeTexture(kept);
    EXPECT_EQ(TextureCache::instance().count(), 0u);
    kept->release();
}

TEST_F(TextureCacheTest, WritePngRefusesBadInput) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    // A 4 × 4 picture needs 64 bytes and gets 10. The next call has enough bytes but no folder to
    // write to; each refusal logs one line.
    EXPECT_FALSE(writePng(root_ + "/x.png", 4, 4, std::vector<uint8_t>(10)));
    EXPECT_FALSE(writePng(root_ + "/no/such/dir/x.png", 1, 1, std::vector<uint8_t>(4)));
    setLogSink(nullptr);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(TextureCacheTest, PngSizesComeFromTheHeaderWithoutDecoding) {
    // A renderer that shows no pixel gets the size alone.
    const int decoded = TextureCache::instance().decodedCount();
    Texture* pic = TextureCache::instance().addImage("pic.png");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->pixelsWide(), 4);
    EXPECT_EQ(pic->pixelsHigh(), 2);
    EXPECT_EQ(TextureCache::instance().decodedCount(), decoded);

    // Returns the full path so that the table below can write each file while it is being built.
    // The bytes travel as a string with a length, since they contain zeros.
    auto write = [&](const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((root_ + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return root_ + "/" + name;
    };
    // Eight bytes of signature, four of chunk length and the four letters IHDR. The explicit 16 is
    // needed because the text would otherwise end at its first zero byte.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width and height follow as four bytes each, highest first: 00 01 00 00 reads as 65536. A
    // width of ff ff ff ff does not fit an int and comes back as 0x7fffffff, not as a negative
    // number; a zero side or a header cut short is refused.
    struct Case {
        std::string path;
        bool ok;
        int w, h;
    } cases[] = {
        {root_ + "/2x/pic.png", true, 8, 4},
        {write("wide.png", png + std::string("\0\x01\0\0\0\0\0\x03", 8)), true, 65536, 3},
        {write("huge.png", png + std::string("\xff\xff\xff\xff\0\0\0\x01", 8)), true, 0x7fffffff, 1},
        {write("zero.png", png + std::string("\0\0\0\0\0\0\0\x01", 8)), false, 0, 0},
        {write("short.png", png.substr(0, 10)), false, 0, 0},
        {write("text.png", "not a picture at all, just words"), false, 0, 0},
        {root_ + "/missing.png", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(readPngSize(c.path, w, h), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.path;
            EXPECT_EQ(h, c.h) << c.path;
        }
    }
    // A claim past the size limits is refused without decoding, as a drawn run refuses it.
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(TextureCache::instance().addImage("huge.png"), nullptr);
    setLogSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(TextureCacheTest, PackedPicturesAreRegionsOfTheirPageUnderTheirOwnNames) {
    // An 8 × 8 page: a.png and b.png side by side on top, white below left, text room below right.
    ASSERT_TRUE(writePng(root_ + "/atlas-race-0.png", 8, 8, solid(8, 8, {9, 9, 9, 255})));
    {
        // Each rectangle is x, y, width and height in page pixels, so b.png is the top right 4 × 2
        // of the page. The index has to be on disk before the first addImage below, which already
        // looks names up in it.
        FILE* f = std::fopen((root_ + "/atlas.txt").c_str(), "w");
        std::fputs(
            "version 1\npage atlas-race-0.png 8 8\nwhite 0 2 2 2\ntext 4 2 4 4\n"
            "frame a.png 0 0 4 2\nframe b.png 4 0 4 2\n",
            f);
        std::fclose(f);
    }
    Texture* a = TextureCache::instance().addImage("a.png");
    Texture* b = TextureCache::instance().addImage("b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(a->isPacked());
    EXPECT_EQ(a->name(), "a.png");
    EXPECT_EQ(a->pixelsWide(), 4);
    EXPECT_EQ(a->contentSize(), (Size{4, 2}));
    EXPECT_EQ(a->drawTexture(), b->drawTexture());
    // Corners of the picture are mapped into the page: b.png starts at x 4 of 8, giving 0.5, and
    // ends at x 8 and y 2, giving 1 and 0.25.
    EXPECT_EQ(b->drawUV({0, 0}), (Vec2{0.5f, 0}));
    EXPECT_EQ(b->drawUV({1, 1}), (Vec2{1, 0.25f}));
    EXPECT_TRUE(a->page()->hasWhite());
    // This is the middle of the white patch, (1, 3) on a page of 8, which lies a whole pixel away
    // from the patch's edges.
    EXPECT_EQ(a->page()->whiteUV(), (Vec2{0.125f, 0.375f}));
    // A name the index does not hold is the loose file, as before.
    EXPECT_FALSE(TextureCache::instance().addImage("pic.png")->isPacked());
    // With pages off every picture is its own file.
    TextureCache::instance().removeAll();
    // There is no loose a.png in the folder, so the lookup fails with pages off. The setting is
    // put back at once because later tests share the cache.
    TextureCache::instance().setAtlasEnabled(false);
    EXPECT_EQ(TextureCache::instance().addImage("a.png"), nullptr);
    TextureCache::instance().setAtlasEnabled(true);
    // Text goes to the page's text room while it fits (a 2 × 1 label with its border of one).
    const std::vector<uint8_t> px = solid(2, 1, {255, 255, 255, 255});
    // With its border the label takes 4 × 3 and fits the 4 × 4 room. The 6 × 6 one further down
    // cannot, even without a border.
    Texture* text = TextureCache::instance().addText("#text/x", 2, 1, px.data(), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isPacked());
    // A known key returns the existing texture, whereas addPixels replaces what it holds under the
    // key.
    EXPECT_EQ(TextureCache::instance().addText("#text/x", 2, 1, px.data(), 1), text) << "shared by its key";
    Texture* big = TextureCache::instance().addText("#text/y", 6, 6, solid(6, 6, {}).data(), 1);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->isPacked()) << "too large for the room: a texture of its own";
}

TEST_F(TextureCacheTest, ASceneChangeDropsThePicturesOnlyTheSceneBeforeUsed) {
    Director* director = Director::shared();
    // Clears whatever an earlier test left in the shared director, so that the first scene here
    // really is the first.
    director->reset();
    Scene* first = Scene::create();
    first->addChild(Sprite::create("pic.png"));
    director->runWithScene(first);
    director->mainLoop();
    Scene* second = Scene::create();
    second->addChild(Sprite::create("only1x.png"));
    director->replaceScene(second);
    // The replacement is followed by a pass of the main loop before the cache is checked; by then
    // the old scene's picture must be gone and the new one's kept.
    director->mainLoop();
    // find only looks; addImage would load the picture again and hide that it had been dropped.
    EXPECT_EQ(TextureCache::instance().find("pic.png"), nullptr);
    EXPECT_NE(TextureCache::instance().find("only1x.png"), nullptr);
    // Ends the second scene while the fixture's renderer still exists, before TearDown empties the
    // cache.
    director->reset();
}

}  // namespace
}  // namespace rl

// An index that holds nothing but its comment (cut right after it) is said to be broken, not taken
// silently as no index; the pictures stay loose files.
TEST(AtlasIndexTest, AnIndexCutBeforeItsVersionLineIsSaidToBeBroken) {
    // The process id keeps test runs going on at the same time out of each other's folder. mkdir
    // fails if the folder is already there, and the test then stops.
    const std::string dir = ::testing::TempDir() + "/rl_atlas_cut_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    {
        FILE* f = std::fopen((dir + "/atlas.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("# pages of packed pictures\n", f);
        std::fclose(f);
    }
    std::vector<std::string> lines;
    rl::setLogSink([&](const std::string& l) { lines.push_back(l); });
    rl::AtlasIndex index;
    index.load(dir);
    rl::setLogSink(nullptr);
    EXPECT_EQ(index.find("coin1.png"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    // The message has to carry the file name and line number as well as the reason; the comment is
    // the file's only line, hence the 1.
    EXPECT_NE(lines[0].find("atlas.txt:1: no \"version 1\" line"), std::string::npos) << lines[0];
    // rmdir removes only an empty folder, so the file goes first.
    std::remove((dir + "/atlas.txt").c_str());
    rmdir(dir.c_str());
}
