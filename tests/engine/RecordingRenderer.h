#pragma once
// A renderer for tests that keeps what one frame drew: every quad (texture, vertices, blend) in
// drawing order, and counts of frames, triangle lists and line strips.
#include <array>
#include <vector>

#include "render/Renderer.h"

namespace rl::test {

class RecordingRenderer : public Renderer {
public:
    struct Quad {
        const Texture* texture;
        std::array<Vertex, 4> v;
        BlendMode blend;
        Color4B color() const { return v[0].color; }
    };
    std::vector<Quad> quads;     // of the current (or last finished) frame
    std::vector<Quad> overBars;  // the same, drawn over the letterbox bars
    int frames = 0, triangleLists = 0, lineStrips = 0;
    int lastDrawableW = 0, lastDrawableH = 0;
    Size lastDesign;

    const char* name() const override { return "recording"; }
    unsigned createTexture(int, int, const uint8_t*, const TexParams&) override { return ++lastHandle_; }
    void updateTextureParams(unsigned, const TexParams&) override {}
    void deleteTexture(unsigned) override {}
    void beginFrame(int w, int h, Size design, Color4F) override {
        quads.clear();
        overBars.clear();
        triangleLists = lineStrips = 0;
        lastDrawableW = w;
        lastDrawableH = h;
        lastDesign = design;
    }
    void endFrame() override { ++frames; }
    void drawQuad(const Texture* t, const Vertex q[4], BlendMode b) override {
        quads.push_back({t, {q[0], q[1], q[2], q[3]}, b});
    }
    void drawTriangles(const Texture*, const Vertex*, int, TexEnv, BlendMode) override { ++triangleLists; }
    void drawOverBars(const Texture* t, const Vertex q[4]) override {
        overBars.push_back({t, {q[0], q[1], q[2], q[3]}, BlendMode::Premultiplied});
    }
    void drawLineStrip(const Vec2*, int, float, Color4F) override { ++lineStrips; }
    void setClip(const Rect&) override {}
    FrameStats lastFrameStats() const override { return {static_cast<int>(quads.size()), 0}; }
    Viewport viewport() const override { return {}; }
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    void contextLost() override {}

private:
    unsigned lastHandle_ = 0;
};

}  // namespace rl::test
