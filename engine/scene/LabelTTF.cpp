#include "scene/LabelTTF.h"

#include <algorithm>
#include <cstdio>

#include "director/Director.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

namespace rl {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextAlign align) {
    auto* l = new LabelTTF();
    l->initWithString(text, fontName, fontSize, dimensions, align);  // a bad font leaves it empty
    l->autorelease();
    return l;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions, TextAlign align) {
    Sprite::init();
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    align_ = align;
    rebuild();
    return texture_ || text_.empty();
}

// The cache drops text nobody shows on the next scene change (or when its room is full).
LabelTTF::~LabelTTF() = default;

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void LabelTTF::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    rebuild();
}

void LabelTTF::setDimensions(Size d) {
    if (d == dimensions_) return;
    dimensions_ = d;
    rebuild();
}

void LabelTTF::setOutline(Color3B color, float width) {
    outlineColor_ = color;
    outlineWidth_ = width > 0 ? width : 0;
    invalidateQuad();
}

void LabelTTF::setGlyphRun(bool on) {
    if (on == glyphRun_) return;
    glyphRun_ = on;
    if (!on) glyphs_.clear();
    rebuild();
}

void LabelTTF::warmGlyphs(const std::string& chars) {
    if (!glyphRun_) return;
    float scale = Director::shared()->getContentScaleFactor();
    if (scale <= 0) scale = 1;
    for (char c : chars) glyph(c, scale);
}

void LabelTTF::addQuad(const Texture* t, const Vertex quad[4]) {
    Vertex bound[4];
    for (int i = 0; i < 4; ++i) bound[i] = Vertex{quad[i].pos, t->drawUV(quad[i].uv), quad[i].color};
    drawn_.add(t->drawTexture(), blend_, bound, 1);
}

void LabelTTF::addPicture(const Texture* t, const Affine& m, uint8_t opacity, const Color4B* rim) {
    const Size s = t->contentSize();
    Vertex q[4];
    q[0].pos = m.apply({0, 0});
    q[1].pos = m.apply({s.width, 0});
    q[2].pos = m.apply({0, s.height});
    q[3].pos = m.apply({s.width, s.height});
    q[0].uv = {0, 1};
    q[1].uv = {1, 1};
    q[2].uv = {0, 0};
    q[3].uv = {1, 0};
    const unsigned a = opacity;
    const Color4B c =
        rim ? *rim
            : Color4B{static_cast<uint8_t>(color_.r * a / 255), static_cast<uint8_t>(color_.g * a / 255),
                      static_cast<uint8_t>(color_.b * a / 255), static_cast<uint8_t>(a)};
    for (Vertex& v : q) v.color = c;
    addQuad(t, q);
}

void LabelTTF::buildDrawn(const Affine& nodeToWorld, uint8_t worldOpacity) {
    drawn_.clear();
    const bool fromGlyphs = !run_.empty();
    drawnBounds_ = nodeToWorld.applyToBounds(Rect{-outlineWidth_, -outlineWidth_, contentSize_.width + 2 * outlineWidth_,
                                                  contentSize_.height + 2 * outlineWidth_});
    if (outlineWidth_ > 0) {
        // The same pictures drawn dark at eight offsets before the text itself: no second raster,
        // and the copies batch with the text into one draw call.
        // The rim fades faster than the text, so a fading label does not turn into a dark smudge.
        const unsigned a = worldOpacity * worldOpacity / 255u;
        const Color4B rim{static_cast<uint8_t>(outlineColor_.r * a / 255),
                          static_cast<uint8_t>(outlineColor_.g * a / 255),
                          static_cast<uint8_t>(outlineColor_.b * a / 255), static_cast<uint8_t>(a)};
        const float d = outlineWidth_, e = 0.7071f * outlineWidth_;
        const Vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const Vec2& o : offsets) {
            if (fromGlyphs) {
                for (const Placed& p : run_)
                    addPicture(p.picture, nodeToWorld * Affine{1, 0, 0, 1, o.x + p.x, o.y}, worldOpacity, &rim);
                continue;
            }
            Vertex quad[4];
            buildQuad(nodeToWorld * Affine{1, 0, 0, 1, o.x, o.y}, worldOpacity, quad);
            for (Vertex& v : quad) v.color = rim;
            addQuad(texture_.get(), quad);
        }
    }
    if (!fromGlyphs) {
        Vertex quad[4];
        buildQuad(nodeToWorld, worldOpacity, quad);
        addQuad(texture_.get(), quad);
        return;
    }
    for (const Placed& p : run_) addPicture(p.picture, nodeToWorld * Affine{1, 0, 0, 1, p.x, 0}, worldOpacity, nullptr);
}

void LabelTTF::draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) {
    if (run_.empty() && !texture_) return;
    if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
    // Numbers that tick (the clock, a balance) change the run, which invalidates what was kept.
    if (!quadHolds(nodeToWorld, worldOpacity)) buildDrawn(nodeToWorld, worldOpacity);
    if (!r.isVisible(drawnBounds_)) return;
    r.drawKept(drawn_);
}

std::string LabelTTF::textKey(const std::string& text, float scale) const {
    char style[96];
    std::snprintf(style, sizeof style, "#text/%g/%gx%g/%d/", fontSize_ * scale, dimensions_.width * scale,
                  dimensions_.height * scale, static_cast<int>(align_));
    return style + fontName_ + "/" + text;
}

const LabelTTF::Glyph* LabelTTF::glyph(char c, float scale) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127) return nullptr;
    if (glyphs_.size() < 128) glyphs_.resize(128);
    Glyph& g = glyphs_[code];
    if (g.known) return g.picture ? &g : nullptr;
    g.known = true;
    // A character's picture is the label of that character alone, shared with such labels.
    const std::string text(1, c);
    const std::string key = textKey(text, scale);
    TextureCache& cache = TextureCache::instance();
    Texture* t = cache.find(key);
    GlyphPlacement place;
    if (!glyphPlacement(fontName_, fontSize_ * scale, code, place)) return nullptr;
    if (!t) {
        TextImage image;
        const bool ok = rasterizeText(fontName_, fontSize_ * scale, text, image, Size{}, align_);
        ++rasterizeCount_;
        if (ok && image.width > 0 && image.height > 0)
            t = cache.addText(key, image.width, image.height, image.rgba.data(), scale);
    }
    if (!t) return nullptr;
    g.picture.reset(t);
    g.pen = static_cast<float>(place.penInPicture) / scale;
    g.advance = static_cast<float>(place.advance) / scale;
    return &g;
}

bool LabelTTF::layOutGlyphs(float scale) {
    run_.clear();
    if (!glyphRun_ || text_.empty() || dimensions_.width > 0 || dimensions_.height > 0) return false;
    float pen = 0, minX = 0, maxX = 0, height = 0;
    for (char c : text_) {
        const Glyph* g = glyph(c, scale);
        if (!g) {
            run_.clear();
            return false;
        }
        const Size s = g->picture->contentSize();
        const float x = pen - g->pen;
        if (run_.empty() || x < minX) minX = x;
        maxX = std::max(maxX, x + s.width);
        height = std::max(height, s.height);
        run_.push_back({g->picture.get(), x});
        pen += g->advance;
    }
    for (Placed& p : run_) p.x -= minX;
    texture_.reset(nullptr);
    setTextureRect(Rect(0, 0, maxX - minX, height));
    return true;
}

void LabelTTF::rebuild() {
    float scale = Director::shared()->getContentScaleFactor();
    if (scale <= 0) scale = 1;
    if (layOutGlyphs(scale)) return;
    // Labels showing the same text the same way share its pixels (a coin message shown again is
    // not rasterised again); the cache keeps them, so a lost GL context needs no redrawing either.
    // No text has no key: a button's empty caption costs no formatting.
    key_ = text_.empty() ? std::string() : textKey(text_, scale);
    TextureCache& cache = TextureCache::instance();
    Texture* t = text_.empty() ? nullptr : cache.find(key_);
    if (!t && !text_.empty()) {
        TextImage image;
        bool ok = rasterizeText(fontName_, fontSize_ * scale, text_, image,
                                Size(dimensions_.width * scale, dimensions_.height * scale), align_);
        ++rasterizeCount_;
        if (ok && image.width > 0 && image.height > 0)
            t = cache.addText(key_, image.width, image.height, image.rgba.data(), scale);
    }
    setTexture(t);
    // A boxed label keeps its box even when the text is shorter.
    if (dimensions_.width > 0 && dimensions_.height > 0 && !t) setContentSize(dimensions_);
}

}  // namespace rl
