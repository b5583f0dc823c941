// Pictures too large to decode are refused from their header, before any memory is taken for
// them, with the file and the size in one line; pictures within the limits load as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Log.h"
#include "render/NullRenderer.h"
#include "render/PictureLimits.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace rl {
namespace {

// The signature and the IHDR chunk of a PNG of w × h pixels, and nothing after it.
void writePngHeader(const std::string& path, uint32_t w, uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift));
    for (unsigned char c : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(c);  // RGBA, 8 bits; the CRC
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

TEST(PictureLimits, SizesBeyondTheLimitsAreRefused) {
    const struct {
        long long w, h;
        bool allowed;
    } cases[] = {
        {1440, 800, true}, {4096, 4096, true},  {8192, 2048, true},    {8193, 1, false},
        {1, 8193, false},  {4097, 4096, false}, {20000, 20000, false}, {0, 10, false},
    };
    setLogSink([](const std::string&) {});
    for (const auto& c : cases)
        EXPECT_EQ(pictureSizeAllowed("x.png", c.w, c.h), c.allowed) << c.w << "x" << c.h;
    setLogSink(nullptr);
}

TEST(PictureLimits, AHugePictureIsRefusedFromItsHeaderWithAClearLine) {
    const std::string dir = std::filesystem::temp_directory_path() / "rl-picture-cap";
    std::filesystem::create_directories(dir);
    const std::string huge = dir + "/huge.png", small = dir + "/small.png";
    writePngHeader(huge, 20000, 20000);
    ASSERT_TRUE(writePng(small, 8, 8, std::vector<uint8_t>(8 * 8 * 4, 200)));

    NullRenderer renderer;
    TextureCache::instance().setRenderer(&renderer);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(TextureCache::instance().addImage(huge), nullptr);
    Texture* ok = TextureCache::instance().addImage(small);
    setLogSink(nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->pixelsWide(), 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "texture: " + huge +
                  " is 20000x20000 pixels, more than a picture may be (8192 a side, 16777216 in all)");
    TextureCache::instance().removeAll();
    TextureCache::instance().setRenderer(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rl
