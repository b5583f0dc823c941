#pragma once
// The OpenGL renderer: one shader pair at the OpenGL ES 2.0 level that runs on a desktop GL 2.1
// context and on a GLES 2 context, one vertex format, sprite quads batched into one draw call
// per texture and blend mode. Needs the platform's GL context to be current.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "render/BatchRenderer.h"

namespace rl {

class GlRenderer : public BatchRenderer {
public:
    enum class Api { Desktop21, Gles2 };

    GlRenderer();
    ~GlRenderer() override;
    // Loads the GL entry points and builds the shaders and buffers in the current context.
    // False (and a log line naming what failed) when the context cannot be used.
    bool init(Api api);
    Api api() const { return api_; }
    // "<GL_VERSION> | <GL_RENDERER>" of the context, for the log and the reports.
    const std::string& contextDescription() const { return description_; }

    const char* name() const override { return api_ == Api::Gles2 ? "gles2" : "gl21"; }
    unsigned createTexture(int w, int h, const uint8_t* rgba, const TexParams& p) override;
    void updateTexture(unsigned handle, int x, int y, int w, int h, const uint8_t* rgba) override;
    int maxTextureSize() const override;
    void updateTextureParams(unsigned handle, const TexParams& p) override;
    void deleteTexture(unsigned handle) override;
    bool readPixels(int& w, int& h, std::vector<uint8_t>& rgba) override;
    void contextLost() override;
    void setKeepLastFrame(bool on) override { keepLastFrame_ = on; }

    // The platform calls this right before presenting. backBufferKept: the back buffer still
    // holds the frame afterwards (an offscreen pbuffer), so it can be read after the swap.
    void willSwap(bool backBufferKept);

protected:
    void onBeginFrame(int drawableW, int drawableH, const Viewport& vp, Color4F clear) override;
    void onEndFrame() override;
    void submitQuads(const Texture* texture, BlendMode blend, const Vertex* v, int quadCount) override;
    void onScissor(const Viewport& pixels) override;
    void onWholeDrawable(bool on) override;

private:
    struct Gl;
    bool createObjects();
    void bindState(const Texture* texture, BlendMode blend);
    void applyParams(const TexParams& p, int w, int h);
    // Straight RGBA into upload_, premultiplied.
    void premultiply(const uint8_t* rgba, std::size_t bytes);
    bool readBackBuffer(std::vector<uint8_t>& rgba);

    std::unique_ptr<Gl> gl_;
    Api api_ = Api::Desktop21;
    std::string description_;
    bool ready_ = false;
    bool npotRepeat_ = true;  // repeat wrapping of non-power-of-two textures
    unsigned program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    int projLoc_ = -1;
    int viewXLoc_ = -1, viewYLoc_ = -1;
    Affine view_;          // the view transform the program holds
    bool viewSet_ = false;
    std::unordered_map<unsigned, std::pair<int, int>> textures_;  // handle → size
    unsigned boundTexture_ = 0;
    int boundBlend_ = -1;
    std::vector<uint8_t> upload_;

    // The finished frame, for screenshots.
    int frameW_ = 0, frameH_ = 0;
    bool frameDone_ = false, swapped_ = false, backKept_ = false, keepLastFrame_ = false;
    bool keptValid_ = false;  // kept_ holds the last finished frame
    int keptW_ = 0, keptH_ = 0;
    std::vector<uint8_t> kept_;
};

}  // namespace rl
