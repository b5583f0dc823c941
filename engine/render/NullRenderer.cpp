// Renderer backend for headless runs: no GPU, the same batching and counters as the GL one.
#include "render/NullRenderer.h"

#include "render/TextureCache.h"

namespace rl {

NullRenderer::~NullRenderer() {
    if (TextureCache::instance().renderer() == this) TextureCache::instance().setRenderer(nullptr);
}

unsigned NullRenderer::createTexture(int, int, const uint8_t*, const TexParams&) {
    ++texturesCreated_;
    return 0;
}

// Flushes like the GL renderer, which must draw the batch with the old parameters.
void NullRenderer::updateTextureParams(unsigned, const TexParams&) { flush(); }

void NullRenderer::deleteTexture(unsigned) { flush(); }

bool NullRenderer::readPixels(int& w, int& h, std::vector<uint8_t>& rgba) {
    w = h = 0;
    rgba.clear();
    return false;
}

}  // namespace rl
