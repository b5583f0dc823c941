// The built atlas pages: every frame of the index holds exactly its loose picture's pixels, with the
// picture's outermost pixels repeated around it (so filtering at a sprite's edge reads the sprite,
// as clamping to its own texture did), at 1x and at 2x; and what a race must draw repeating (the
// ground's fills and bands) stays a loose file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/AtlasIndex.h"
#include "render/PictureFile.h"

namespace {

const std::string kAssets = std::string(RL_BUILD_DIR) + "/assets";
constexpr int kExtrude = 2;  // the packer's border

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

Image load(const std::string& path) {
    Image i;
    if (!rl::decodePicture(path, i.w, i.h, i.rgba)) i = {};
    return i;
}

// The names of the index's frames, from its text (the index class looks names up, not lists them).
std::vector<std::string> frameNames(const std::string& dir) {
    std::vector<std::string> names;
    std::ifstream in(dir + "/atlas.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name;
        if (words >> kind >> name && kind == "frame") names.push_back(name);
    }
    return names;
}

TEST(AtlasPages, EveryFrameIsItsPictureWithItsEdgesRepeatedAround) {
    for (const std::string& dir : {kAssets, kAssets + "/2x"}) {
        rl::AtlasIndex index;
        index.load(dir);
        const std::vector<std::string> names = frameNames(dir);
        ASSERT_GT(names.size(), 100u) << dir << ": the pictures of the race and the menus";
        std::vector<Image> pages;
        for (const auto& p : index.pages()) pages.push_back(load(dir + "/" + p.file));
        for (const std::string& name : names) {
            const rl::AtlasIndex::Frame* f = index.find(name);
            ASSERT_NE(f, nullptr) << name;
            const Image& page = pages[static_cast<std::size_t>(f->page)];
            const Image pic = load(dir + "/" + name);
            ASSERT_EQ(pic.w, f->rect.w) << name;
            ASSERT_EQ(pic.h, f->rect.h) << name;
            int wrong = 0;
            for (int y = -kExtrude; y < pic.h + kExtrude; ++y) {
                for (int x = -kExtrude; x < pic.w + kExtrude; ++x) {
                    const uint8_t* want = pic.at(std::clamp(x, 0, pic.w - 1), std::clamp(y, 0, pic.h - 1));
                    wrong += !std::equal(want, want + 4, page.at(f->rect.x + x, f->rect.y + y));
                }
            }
            EXPECT_EQ(wrong, 0) << dir << "/" << name << ": pixels differ from the loose picture";
        }
        for (const char* repeating : {"terrain1.png", "terrain2.png"})
            EXPECT_EQ(index.find(repeating), nullptr) << repeating << " repeats: it cannot live on a page";
    }
}

}  // namespace
