#pragma once
// The renderer of headless runs: draws nothing, but batches and counts exactly like the GL
// renderer. Textures get handle 0; their sizes still come from the picture files.
#include "render/BatchRenderer.h"

namespace rl {

class NullRenderer : public BatchRenderer {
public:
    ~NullRenderer() override;
    const char* name() const override { return "null"; }

    unsigned createTexture(int w, int h, const uint8_t* rgba, const TexParams& p) override;
    void updateTextureParams(unsigned handle, const TexParams& p) override;
    void deleteTexture(unsigned handle) override;
    bool readPixels(int& w, int& h, std::vector<uint8_t>& rgba) override;
    void contextLost() override {}
    bool wantsPixels() const override { return false; }

    // What was asked of it, for tests.
    int texturesCreated() const { return texturesCreated_; }
    int framesDrawn() const { return frames_; }

protected:
    void onBeginFrame(int, int, const Viewport&, Color4F) override {}
    void onEndFrame() override { ++frames_; }
    void submitQuads(const Texture*, BlendMode, const Vertex*, int) override {}
    void onScissor(const Viewport&) override {}

private:
    int texturesCreated_ = 0;
    int frames_ = 0;
};

}  // namespace rl
