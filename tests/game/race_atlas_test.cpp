// The race's pictures come from atlas pages, and packing and culling change no pixel: every picture
// a race's scene holds is a region of a page (the ground's repeating fills and bands excepted), and
// a race frame drawn from the pages with culling matches the frame drawn from the loose files with
// nothing culled.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/RandomSeed.h"
#include "hud/mainSceneHud.h"
#include "platform/SdlPlatform.h"
#include "race_rig.h"
#include "render/GlRenderer.h"
#include "render/TextureCache.h"
#include "scene/LabelTTF.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Every picture under `node` that is not on an atlas page, by name; counts those that are.
void loosePictures(rl::Node* node, std::vector<std::string>& out, int& packed) {
    if (auto* s = dynamic_cast<rl::Sprite*>(node); s && s->getTexture()) {
        if (s->getTexture()->isPacked())
            ++packed;
        else
            out.push_back(s->getTexture()->name());
    }
    for (rl::Node* c : node->getChildren()) loosePictures(c, out, packed);
}

TEST_F(RaceTest, EveryPictureARaceShowsIsOnAnAtlasPage) {
    for (int level = 1; level <= GameManager::kLevelCount; ++level) {
        start(level);
        fixture->holdThrottle();
        frames(30);
        std::vector<std::string> loose;
        int packed = 0;
        rl::Node* scene = rl::Director::shared()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        loosePictures(scene, loose, packed);
        EXPECT_TRUE(loose.empty()) << "level " << level << ": " << ::testing::PrintToString(loose);
        EXPECT_GT(packed, 30) << "level " << level << ": bike, rider, HUD, scenery and track objects";
    }
}

// A GL renderer that draws everything it is given, seen or not.
class UnculledRenderer : public rl::GlRenderer {
public:
    UnculledRenderer() { culls_ = false; }
};

class RacePixels : public RaceTest {
protected:
    // The frame after `n` frames on the throttle of `level`, on a 960 × 640 offscreen surface.
    std::vector<uint8_t> frame(int level, int n, bool atlas, bool cull) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        rl::WindowConfig cfg;
        cfg.width = 960;
        cfg.height = 640;
        cfg.visible = false;
        auto platform = rl::SdlPlatform::create(cfg);
        if (!platform) return {};
        UnculledRenderer unculled;
        rl::GlRenderer* gl = platform->glRenderer();
        if (!cull) {
            if (!unculled.init(platform->isGles() ? rl::GlRenderer::Api::Gles2
                                                  : rl::GlRenderer::Api::Desktop21))
                return {};
            gl = &unculled;
        }
        rl::TextureCache::instance().setAtlasEnabled(atlas);
        rl::setFixedRandomSeed(7);
        rl::seedRandomFromTime();
        RaceSetup s = setupFor(level);
        s.surfaceWidth = cfg.width;
        s.surfaceHeight = cfg.height;
        s.renderer = gl;
        start(s);
        fixture->holdThrottle();
        frames(n);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(gl->readPixels(w, h, rgba));
        fixture.reset();
        rl::TextureCache::instance().removeAll();
        rl::TextureCache::instance().setRenderer(nullptr);
        rl::TextureCache::instance().setAtlasEnabled(true);
        rl::setFixedRandomSeed(std::nullopt);
        if (const char* dir = std::getenv("RL_RACE_PIXELS_DIR"))
            rl::writePng(
                std::string(dir) + "/level" + std::to_string(level) + (atlas ? "-atlas" : "-loose") + ".png",
                w, h, rgba);
        return rgba;
    }
};

TEST_F(RacePixels, PagesAndCullingDrawTheSameRaceFrameAsLooseFiles) {
    for (auto [level, n] : {std::pair{1, 150}, std::pair{39, 420}}) {
        const std::vector<uint8_t> loose = frame(level, n, false, false);
        const std::vector<uint8_t> packed = frame(level, n, true, true);
        if (loose.empty()) GTEST_SKIP() << "no offscreen GL surface";
        ASSERT_EQ(loose.size(), packed.size());
        int differ = 0, worst = 0;
        for (std::size_t i = 0; i < loose.size(); ++i) {
            const int d = std::abs(int{loose[i]} - int{packed[i]});
            worst = std::max(worst, d);
            differ += d > 2;
        }
        EXPECT_EQ(differ, 0) << "level " << level << ": " << differ << " channels differ, by up to " << worst;
    }
}

}  // namespace
