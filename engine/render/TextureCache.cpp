// Texture cache: pictures by asset name (2x files at content scale factor 2), pixel textures for
// labels, and re-uploading everything after a lost GL context.
//
// Sections: picture loading · lookup and creation · removal · reload and renderer changes
#include "render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "base/Files.h"
#include "base/Log.h"
#include "director/Director.h"
#include "render/PictureLimits.h"
#include "render/Renderer.h"

namespace rl {

struct TextureCache::Entry {
    Texture* texture = nullptr;   // the cache's reference
    std::string path;             // picture file, or empty for pixels kept in memory
    std::vector<uint8_t> pixels;  // straight RGBA of addPixels textures
};

// ---- picture loading

namespace {

// Decodes a picture file into straight RGBA rows, top row first.
bool loadPicture(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
    if (!pictureFileAllowed(path)) return false;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("texture: cannot decode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    if (!pictureSizeAllowed(path, loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        log("texture: cannot convert %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    w = s->w;
    h = s->h;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        std::copy(row, row + static_cast<std::size_t>(w) * 4,
                  rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// ---- lookup and creation

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        log("texture: empty picture name");
        return nullptr;
    }
    if (auto it = entries_.find(name); it != entries_.end()) return it->second->texture;

    // At content scale factor 2 the 2x picture of the same name is preferred; its content size is
    // halved so layouts stay in points.
    std::string path;
    float fileScale = 1;
    if (Director::shared()->getContentScaleFactor() >= 2 && !isAbsolute(name) &&
        !FileUtils::assetRoot().empty()) {
        std::string hi = FileUtils::assetRoot() + "/2x/" + name;
        if (FileUtils::exists(hi)) {
            path = hi;
            fileScale = 2;
        }
    }
    if (path.empty()) path = FileUtils::fullPathForAsset(name);
    if (path.empty() && FileUtils::exists(name)) path = name;
    if (path.empty()) {
        log("texture: cannot find picture %s", name.c_str());
        return nullptr;
    }

    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!loadPicture(path, w, h, rgba)) return nullptr;
    TexParams params;
    unsigned handle = renderer_ ? renderer_->createTexture(w, h, rgba.data(), params) : 0;
    auto* e = new Entry;
    e->texture = new Texture(name, w, h, fileScale, handle);
    e->path = path;
    entries_[name] = e;
    return e->texture;
}

Texture* TextureCache::addPixels(const std::string& key, int w, int h, const uint8_t* rgba, float fileScale) {
    if (w < 0 || h < 0 || (w * h > 0 && !rgba)) {
        log("texture: bad pixels for %s (%dx%d)", key.c_str(), w, h);
        return nullptr;
    }
    if (!(fileScale > 0)) fileScale = 1;
    auto* e = new Entry;
    e->pixels.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
    TexParams params;
    unsigned handle = renderer_ ? renderer_->createTexture(w, h, e->pixels.data(), params) : 0;
    e->texture = new Texture(key, w, h, fileScale, handle);
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Users of the old texture keep it alive through their own references.
        it->second->texture->release();
        delete it->second;
        it->second = e;
    } else {
        entries_[key] = e;
    }
    return e->texture;
}

// ---- removal

void TextureCache::removeTexture(Texture* t) {
    if (!t) return;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second->texture == t) {
            it->second->texture->release();
            delete it->second;
            entries_.erase(it);
            return;
        }
    }
}

void TextureCache::removeUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second->texture->referenceCount() == 1) {
            it->second->texture->release();
            delete it->second;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    // Take the map first: releasing a texture may reach back into the cache.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& [name, e] : entries) {
        e->texture->release();
        delete e;
    }
}

std::size_t TextureCache::count() const { return entries_.size(); }

// ---- reload and renderer changes

void TextureCache::reloadAll() {
    if (!renderer_) return;
    for (auto& [name, e] : entries_) {
        Texture* t = e->texture;
        unsigned handle = 0;
        if (e->path.empty()) {
            handle =
                renderer_->createTexture(t->pixelsWide(), t->pixelsHigh(), e->pixels.data(), t->params());
        } else {
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            if (loadPicture(e->path, w, h, rgba) && w == t->pixelsWide() && h == t->pixelsHigh()) {
                handle = renderer_->createTexture(w, h, rgba.data(), t->params());
            } else {
                // Keep the size the scene was laid out with; draw it transparent rather than wrong.
                log("texture: cannot reload %s", e->path.c_str());
                std::vector<uint8_t> clear(static_cast<std::size_t>(t->pixelsWide()) * t->pixelsHigh() * 4,
                                           0);
                handle =
                    renderer_->createTexture(t->pixelsWide(), t->pixelsHigh(), clear.data(), t->params());
            }
        }
        t->setHandle(handle);
    }
}

void TextureCache::setRenderer(Renderer* r) {
    if (r == renderer_) return;
    // Handles of the old renderer mean nothing to the new one.
    for (auto& [name, e] : entries_) e->texture->setHandle(0);
    renderer_ = r;
    reloadAll();
}

}  // namespace rl
