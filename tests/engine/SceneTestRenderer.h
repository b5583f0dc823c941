#pragma once
// A renderer for the scene tests: it keeps every quad it is given (texture, vertices, blend) and
// hands out texture handles, so tests can read exactly what a node drew.
#include <array>
#include <vector>

#include "render/Renderer.h"

namespace rl::test {

class SceneTestRenderer : public Renderer {
public:
    struct Quad {
        const Texture* texture;
        std::array<Vertex, 4> v;
        BlendMode blend;
    };
    std::vector<Quad> quads;

    const char* name() const override { return "scene-test"; }
    unsigned createTexture(int, int, const uint8_t*, const TexParams&) override { return ++lastHandle_; }
    void updateTextureParams(unsigned, const TexParams&) override {}
    void deleteTexture(unsigned) override {}
    void beginFrame(int, int, Size, Color4F) override { quads.clear(); }
    void endFrame() override {}
    void drawQuad(const Texture* t, const Vertex q[4], BlendMode b) override {
        quads.push_back({t, {q[0], q[1], q[2], q[3]}, b});
    }
    void drawTriangles(const Texture*, const Vertex*, int, TexEnv, BlendMode) override {}
    void drawLineStrip(const Vec2*, int, float, Color4F) override {}
    void setClip(const Rect&) override {}
    FrameStats lastFrameStats() const override { return {}; }
    Viewport viewport() const override { return {}; }
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    void contextLost() override {}

private:
    unsigned lastHandle_ = 0;
};

}  // namespace rl::test
