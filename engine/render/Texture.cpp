// Texture: a picture held by the renderer. Its GPU side goes through the texture cache's renderer.
#include "render/Texture.h"

#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace rl {

void Texture::setTexParameters(const TexParams& p) {
    params_ = p;
    // Also with handle 0 (null renderer): a parameter change ends the sprite batch in every backend.
    if (Renderer* r = TextureCache::instance().renderer()) r->updateTextureParams(handle_, p);
}

Texture::~Texture() {
    if (Renderer* r = TextureCache::instance().renderer(); r && handle_ != 0) r->deleteTexture(handle_);
}

}  // namespace rl
