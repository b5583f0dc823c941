// A frame of 1000 sprites over 4 textures through the GL renderer on a hidden (offscreen) window:
// every sprite moves and turns, then the frame is drawn and finished on the GPU.
//
// Cases: sprites sorted by texture (4 draw calls) and interleaved (a draw call per texture change).
// Counters: draw_calls, texture_changes, vertices, frame_ms. Output: one line per case.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/Ref.h"
#include "platform/SdlPlatform.h"
#include "render/GlRenderer.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kTextures = 4;
constexpr rl::Size kDesign{568, 320};

// A round, soft-edged 64x64 picture in one colour per texture.
rl::Texture* ballTexture(int index) {
    const rl::Color4B colours[kTextures] = {
        {230, 60, 40, 255}, {40, 200, 60, 255}, {50, 90, 230, 255}, {240, 220, 30, 255}};
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f);
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = colours[index].r;
            p[1] = colours[index].g;
            p[2] = colours[index].b;
            p[3] = static_cast<uint8_t>(std::clamp(32.0f - d, 0.0f, 1.0f) * 255);
        }
    return rl::TextureCache::instance().addPixels("bench-ball-" + std::to_string(index), 64, 64, px.data(),
                                                  2);
}

void BM_SpriteFrame(benchmark::State& state) {
    const bool interleaved = state.range(0) != 0;
    // No display needed; an explicit driver choice is kept.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rl::WindowConfig cfg;
    cfg.visible = false;
    auto platform = rl::SdlPlatform::create(cfg);
    if (!platform) {
        state.SkipWithError("no GL context (offscreen driver)");
        return;
    }
    rl::GlRenderer* gl = platform->glRenderer();
    auto glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));

    rl::Texture* textures[kTextures];
    for (int i = 0; i < kTextures; ++i) textures[i] = ballTexture(i);

    rl::Node* root = rl::Node::create();
    root->retain();
    std::vector<rl::Sprite*> sprites;
    int changes = 0;
    for (int i = 0; i < kSprites; ++i) {
        int t = interleaved ? i % kTextures : i * kTextures / kSprites;
        if (i == 0 || t != (interleaved ? (i - 1) % kTextures : (i - 1) * kTextures / kSprites)) ++changes;
        rl::Sprite* s = rl::Sprite::createWithTexture(textures[t]);
        s->setPosition(static_cast<float>(i * 37 % 568), static_cast<float>(i * 53 % 320));
        root->addChild(s);
        sprites.push_back(s);
    }
    rl::AutoreleasePool::drain();

    int frame = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        // Update: every sprite drifts and turns, wrapping around the screen.
        for (int i = 0; i < kSprites; ++i) {
            rl::Sprite* s = sprites[static_cast<std::size_t>(i)];
            rl::Vec2 p = s->getPosition();
            p.x = std::fmod(p.x + 1.0f + static_cast<float>(i % 5), kDesign.width);
            p.y = std::fmod(p.y + 0.5f + static_cast<float>(i % 3), kDesign.height);
            s->setPosition(p);
            s->setRotation(static_cast<float>((frame + i) % 360));
        }
        gl->beginFrame(platform->drawableWidth(), platform->drawableHeight(), kDesign, {0.1f, 0.1f, 0.1f, 1});
        root->visit(*gl, rl::Affine::identity(), 255);
        gl->endFrame();
        glFinish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frame;
    }
    rl::FrameStats stats = gl->lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["texture_changes"] = changes;
    state.counters["vertices"] = stats.vertices;
    state.counters["frame_ms"] = frame > 0 ? seconds * 1e3 / frame : 0;
    state.SetLabel(gl->name());
    if (stats.drawCalls != changes) state.SkipWithError("draw calls differ from texture changes");

    root->release();
    rl::AutoreleasePool::drain();
    rl::TextureCache::instance().removeAll();
    platform.reset();
}

BENCHMARK(BM_SpriteFrame)
    ->ArgName("interleaved")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
