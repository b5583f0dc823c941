// Texture cache: 2x preference at content scale factor 2, sizes in points, the missing-file log
// line, label pixels, reload after a lost context. Small pictures are written to a temp folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Log.h"
#include "director/Director.h"
#include "render/NullRenderer.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace rl {
namespace {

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

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rl-texcache-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        std::filesystem::create_directory(root_ + "/2x");
        ASSERT_TRUE(writePng(root_ + "/pic.png", 4, 2, solid(4, 2, {255, 0, 0, 255})));
        ASSERT_TRUE(writePng(root_ + "/2x/pic.png", 8, 4, solid(8, 4, {0, 255, 0, 255})));
        ASSERT_TRUE(writePng(root_ + "/only1x.png", 6, 6, solid(6, 6, {0, 0, 255, 128})));
        oldRoot_ = FileUtils::assetRoot();
        FileUtils::setAssetRoot(root_);
        TextureCache::instance().removeAll();
        TextureCache::instance().setRenderer(&renderer_);
        oldScale_ = Director::shared()->getContentScaleFactor();
    }
    void TearDown() override {
        setLogSink(nullptr);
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
    const Case cases[] = {
        {1, "pic.png", 4, 1, {4, 2}},
        {2, "pic.png", 8, 2, {4, 2}},
        {2, "only1x.png", 6, 1, {6, 6}},  // no 2x file: the 1x picture, at its own size
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(renderer_.texturesCreated(), 1);
}

TEST_F(TextureCacheTest, MissingPictureLogsOneLineNamingItAndReturnsNull) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(TextureCache::instance().addImage("nothere.png"), nullptr);
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothere.png"), std::string::npos) << lines[0];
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
    EXPECT_EQ(first->contentSize(), (Size{1.5f, 1}));
    first->retain();  // a label still showing it
    Texture* second = TextureCache::instance().addPixels("label:1", 3, 2, px.data(), 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(TextureCache::instance().count(), 1u);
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
    int before = renderer_.texturesCreated();
    TextureCache::instance().reloadAll();
    EXPECT_EQ(renderer_.texturesCreated(), before + 2);
    EXPECT_EQ(pic->params().wrapS, TexWrap::Repeat);
    EXPECT_EQ(pic->pixelsWide(), 4);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesInUse) {
    Texture* kept = TextureCache::instance().addImage("pic.png");
    TextureCache::instance().addImage("only1x.png");
    kept->retain();
    TextureCache::instance().removeUnused();
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    EXPECT_EQ(TextureCache::instance().addImage("pic.png"), kept);
    TextureCache::instance().removeTexture(kept);
    EXPECT_EQ(TextureCache::instance().count(), 0u);
    kept->release();
}

TEST_F(TextureCacheTest, WritePngRefusesBadInput) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(writePng(root_ + "/x.png", 4, 4, std::vector<uint8_t>(10)));
    EXPECT_FALSE(writePng(root_ + "/no/such/dir/x.png", 1, 1, std::vector<uint8_t>(4)));
    setLogSink(nullptr);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace rl
