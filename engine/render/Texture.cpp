// Texture: a picture held by the renderer. Its GPU side goes through the texture cache's renderer.
#include "render/Texture.h"

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace rl {

void Texture::setTexParameters(const TexParams& p) {
    if (page_) {
        // The page is shared: its parameters stay those every picture on it was packed for.
        if (p.wrapS == TexWrap::Repeat || p.wrapT == TexWrap::Repeat)
            log("texture: %s is packed in an atlas page and cannot repeat (skip it in atlas.txt)",
                name_.c_str());
        return;
    }
    params_ = p;
    // Also with handle 0 (null renderer): a parameter change ends the sprite batch in every backend.
    if (Renderer* r = TextureCache::instance().renderer()) r->updateTextureParams(handle_, p);
}

void Texture::setAtlasRegion(Texture* page, const Rect& uv) {
    if (page_ && (page_.get() != page || !(region_ == uv))) ++regionMoves_;
    page_.reset(page);
    region_ = uv;
}

Texture::~Texture() {
    if (Renderer* r = TextureCache::instance().renderer(); r && handle_ != 0) r->deleteTexture(handle_);
}

}  // namespace rl
