// Texture cache: pictures by asset name (2x files at content scale factor 2), regions of atlas
// pages, pixel textures, label text in the atlas page's text room, and re-uploading everything
// after a lost GL context.
//
// Sections: picture loading · lookup and creation · atlas pages · text · removal · reload
#include "render/TextureCache.h"

#include <algorithm>
#include <vector>

#include "base/Files.h"
#include "base/Log.h"
#include "director/Director.h"
#include "render/PictureFile.h"
#include "render/PictureLimits.h"
#include "render/PngHeader.h"
#include "render/Renderer.h"

namespace rl {

struct TextureCache::Entry {
    Texture* texture = nullptr;   // the cache's reference
    std::string path;             // picture file (also of a page), or empty
    std::vector<uint8_t> pixels;  // straight RGBA of pixel textures and text
    bool text = false;            // rasterised text (addText)
    bool inRoom = false;          // ... placed in the text room
    PixelRect slot;               // its block there, one pixel of border around the text
};

// A room for text on an atlas page.
struct TextureCache::Room {
    RefPtr<Texture> page;
    TextRoom room;
};

// ---- picture loading

namespace {

bool isAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

Rect uvOf(const PixelRect& r, int pageW, int pageH) {
    return {static_cast<float>(r.x) / pageW, static_cast<float>(r.y) / pageH, static_cast<float>(r.w) / pageW,
            static_cast<float>(r.h) / pageH};
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() {
    renderer_ = nullptr;
    removeAll();
}

// A renderer that never shows a pixel learns the size from the PNG header; a known size (a page's,
// from its index) is checked against the file.
Texture* TextureCache::createFromFile(const std::string& key, const std::string& path, float fileScale, int w,
                                      int h) {
    const bool pixels = renderer_ && renderer_->wantsPixels();
    std::vector<uint8_t> rgba;
    int fw = 0, fh = 0;
    if (pixels || !readPngSize(path, fw, fh)) {
        if (!decodePicture(path, fw, fh, rgba)) return nullptr;
        ++decoded_;
    } else if (!pictureSizeAllowed(path, fw, fh)) {
        return nullptr;  // refused alike with and without a screen
    }
    if ((w > 0 || h > 0) && (fw != w || fh != h)) {
        log("texture: %s is %dx%d, not the %dx%d its index says", path.c_str(), fw, fh, w, h);
        return nullptr;
    }
    TexParams params;
    unsigned handle =
        renderer_ ? renderer_->createTexture(fw, fh, rgba.empty() ? nullptr : rgba.data(), params) : 0;
    auto* e = new Entry;
    e->texture = new Texture(key, fw, fh, fileScale, handle);
    e->path = path;
    entries_[key] = e;
    return e->texture;
}

// ---- lookup and creation

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        log("texture: empty picture name");
        return nullptr;
    }
    if (auto it = entries_.find(name); it != entries_.end()) return it->second->texture;

    // At content scale factor 2 the 2x picture of the same name is preferred; its content size is
    // halved so layouts stay in points. A packed picture comes from the page of its scale.
    const std::string& root = FileUtils::assetRoot();
    const bool hiRes = Director::shared()->getContentScaleFactor() >= 2 && !isAbsolute(name) && !root.empty();
    if (atlasEnabled_ && !isAbsolute(name) && !root.empty()) {
        if (hiRes) {
            if (Texture* t = addFromAtlas(name, indexFor(2), 2)) return t;
        }
        if (!hiRes || !FileUtils::exists(root + "/2x/" + name)) {
            if (Texture* t = addFromAtlas(name, indexFor(1), 1)) return t;
        }
    }
    std::string path;
    float fileScale = 1;
    if (hiRes) {
        std::string hi = root + "/2x/" + name;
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
    return createFromFile(name, path, fileScale);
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

Texture* TextureCache::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second->texture;
}

void TextureCache::setAtlasEnabled(bool on) { atlasEnabled_ = on; }

// ---- atlas pages

AtlasIndex& TextureCache::indexFor(float fileScale) {
    AtlasIndex& index = fileScale >= 2 ? index2x_ : index1x_;
    const std::string dir = FileUtils::assetRoot() + (fileScale >= 2 ? "/2x" : "");
    if (!index.loaded() || index.dir() != dir) index.load(dir);
    return index;
}

Texture* TextureCache::atlasPage(AtlasIndex& index, int page, float fileScale) {
    const AtlasIndex::Page& p = index.pages()[static_cast<std::size_t>(page)];
    const std::string path = index.dir() + "/" + p.file;
    const std::string key = "#atlas/" + path;
    if (Texture* t = find(key)) return t;
    if (renderer_ && std::max(p.width, p.height) > renderer_->maxTextureSize()) {
        // Its pictures are loose files too: they are loaded one by one instead.
        static std::string told;
        if (told != path)
            log("texture: atlas page %s (%dx%d) is too large here", path.c_str(), p.width, p.height);
        told = path;
        return nullptr;
    }
    Texture* t = createFromFile(key, path, fileScale, p.width, p.height);
    if (t && p.white.w > 0)
        t->setWhiteUV({(p.white.x + p.white.w * 0.5f) / p.width, (p.white.y + p.white.h * 0.5f) / p.height});
    return t;
}

Texture* TextureCache::addFromAtlas(const std::string& name, AtlasIndex& index, float fileScale) {
    const AtlasIndex::Frame* f = index.find(name);
    if (!f) return nullptr;
    Texture* page = atlasPage(index, f->page, fileScale);
    if (!page) return nullptr;
    lastPage_ = page->name();
    auto* e = new Entry;
    e->texture = new Texture(name, f->rect.w, f->rect.h, fileScale, 0);
    e->texture->setAtlasRegion(page, uvOf(f->rect, page->pixelsWide(), page->pixelsHigh()));
    entries_[name] = e;
    return e->texture;
}

// ---- text

TextureCache::Room* TextureCache::openTextRoom() {
    if (!atlasEnabled_ || FileUtils::assetRoot().empty()) return nullptr;
    const float scale = Director::shared()->getContentScaleFactor() >= 2 ? 2 : 1;
    AtlasIndex& index = indexFor(scale);
    // The room on the page a picture last came from; else one already open; else the first.
    int wanted = -1;
    for (std::size_t i = 0; i < index.pages().size(); ++i) {
        if (index.pages()[i].text.w <= 0) continue;
        if (wanted < 0 || "#atlas/" + index.dir() + "/" + index.pages()[i].file == lastPage_)
            wanted = static_cast<int>(i);
    }
    if (wanted < 0) return nullptr;
    const std::string key =
        "#atlas/" + index.dir() + "/" + index.pages()[static_cast<std::size_t>(wanted)].file;
    for (Room& r : rooms_)
        if (r.page->name() == key) return &r;
    if (lastPage_ != key && !rooms_.empty()) return &rooms_.front();
    Texture* page = atlasPage(index, wanted, scale);
    if (!page) return nullptr;
    rooms_.push_back({RefPtr<Texture>(page), TextRoom{}});
    rooms_.back().room.reset(index.pages()[static_cast<std::size_t>(wanted)].text);
    return &rooms_.back();
}

void TextureCache::uploadText(const Entry& e) {
    Texture* page = e.texture->page();
    if (!renderer_ || !renderer_->wantsPixels() || !page) return;
    // The text with its outermost pixels repeated once around it, as clamping repeats them.
    const int w = e.texture->pixelsWide(), h = e.texture->pixelsHigh();
    std::vector<uint8_t> block(static_cast<std::size_t>(e.slot.w) * e.slot.h * 4);
    for (int y = 0; y < e.slot.h; ++y) {
        const int sy = std::clamp(y - 1, 0, h - 1);
        for (int x = 0; x < e.slot.w; ++x) {
            const int sx = std::clamp(x - 1, 0, w - 1);
            std::copy_n(&e.pixels[(static_cast<std::size_t>(sy) * w + sx) * 4], 4,
                        &block[(static_cast<std::size_t>(y) * e.slot.w + x) * 4]);
        }
    }
    renderer_->updateTexture(page->handle(), e.slot.x, e.slot.y, e.slot.w, e.slot.h, block.data());
}

bool TextureCache::placeText(Entry& e, Room& room) {
    Texture* page = room.page.get();
    const int w = e.texture->pixelsWide() + 2, h = e.texture->pixelsHigh() + 2;
    if (!room.room.place(w, h, e.slot)) {
        // Full: forget text nobody shows, then place what is left again from the top.
        dropText(true);
        room.room.reset(room.room.area());
        std::vector<Entry*> live;
        for (auto& [key, x] : entries_)
            if (x->inRoom && x != &e && x->texture->page() == page) live.push_back(x);
        std::sort(live.begin(), live.end(),
                  [](const Entry* a, const Entry* b) { return a->slot.h > b->slot.h; });
        for (Entry* x : live) {
            if (room.room.place(x->slot.w, x->slot.h, x->slot)) {
                const PixelRect inner{x->slot.x + 1, x->slot.y + 1, x->slot.w - 2, x->slot.h - 2};
                x->texture->setAtlasRegion(page, uvOf(inner, page->pixelsWide(), page->pixelsHigh()));
                uploadText(*x);
            } else {
                // No room after all: this one gets a texture of its own.
                x->inRoom = false;
                x->texture->setAtlasRegion(nullptr, {});
                x->texture->setHandle(renderer_ ? renderer_->createTexture(x->texture->pixelsWide(),
                                                                           x->texture->pixelsHigh(),
                                                                           x->pixels.data(), TexParams{})
                                                : 0);
            }
        }
        if (!room.room.place(w, h, e.slot)) return false;
    }
    const PixelRect inner{e.slot.x + 1, e.slot.y + 1, w - 2, h - 2};
    e.texture->setAtlasRegion(page, uvOf(inner, page->pixelsWide(), page->pixelsHigh()));
    e.inRoom = true;
    uploadText(e);
    return true;
}

Texture* TextureCache::addText(const std::string& key, int w, int h, const uint8_t* rgba, float fileScale) {
    if (Texture* t = find(key)) return t;
    if (w <= 0 || h <= 0 || !rgba) {
        log("texture: bad pixels for %s (%dx%d)", key.c_str(), w, h);
        return nullptr;
    }
    if (!(fileScale > 0)) fileScale = 1;
    // Text nobody shows any more is kept for a while (a message shown again needs no rasterising),
    // but not without bound.
    constexpr std::size_t kMaxText = 256;
    std::size_t texts = 0;
    for (auto& [k, x] : entries_) texts += x->text;
    if (texts >= kMaxText) dropText(true);

    auto* e = new Entry;
    e->text = true;
    e->pixels.assign(rgba, rgba + static_cast<std::size_t>(w) * h * 4);
    e->texture = new Texture(key, w, h, fileScale, 0);
    Room* room = openTextRoom();
    if (!(room && placeText(*e, *room)))
        e->texture->setHandle(renderer_ ? renderer_->createTexture(w, h, e->pixels.data(), TexParams{}) : 0);
    entries_[key] = e;
    return e->texture;
}

void TextureCache::dropText(bool unusedOnly) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry* e = it->second;
        if (e->text && (!unusedOnly || e->texture->referenceCount() == 1)) {
            e->texture->release();
            delete e;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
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
    // A page goes once no picture on it is used: pictures first, then pages, until nothing changes.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second->texture->referenceCount() == 1) {
                it->second->texture->release();
                delete it->second;
                it = entries_.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
        // A room goes with the last text in it.
        for (auto r = rooms_.begin(); r != rooms_.end();) {
            bool used = false;
            for (auto& [key, e] : entries_) used = used || (e->inRoom && e->texture->page() == r->page.get());
            if (used) {
                ++r;
            } else {
                r = rooms_.erase(r);
                removed = true;
            }
        }
    }
}

void TextureCache::removeAll() {
    rooms_.clear();
    lastPage_.clear();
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
    const bool pixels = renderer_->wantsPixels();
    for (auto& [name, e] : entries_) {
        Texture* t = e->texture;
        if (t->isPacked()) continue;  // drawn from its page
        unsigned handle = 0;
        if (e->path.empty()) {
            handle =
                renderer_->createTexture(t->pixelsWide(), t->pixelsHigh(), e->pixels.data(), t->params());
        } else if (!pixels) {
            handle = renderer_->createTexture(t->pixelsWide(), t->pixelsHigh(), nullptr, t->params());
        } else {
            int w = 0, h = 0;
            std::vector<uint8_t> rgba;
            if (decodePicture(e->path, w, h, rgba) && w == t->pixelsWide() && h == t->pixelsHigh()) {
                ++decoded_;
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
    // The text room's contents live in the cache, not in the page's file.
    for (auto& [name, e] : entries_)
        if (e->inRoom) uploadText(*e);
}

void TextureCache::setRenderer(Renderer* r) {
    if (r == renderer_) return;
    // Handles of the old renderer mean nothing to the new one.
    for (auto& [name, e] : entries_) e->texture->setHandle(0);
    renderer_ = r;
    reloadAll();
}

}  // namespace rl
