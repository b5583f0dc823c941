#include "scene/LabelTTF.h"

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
}

void LabelTTF::draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) {
    if (outlineWidth_ > 0 && texture_ && contentSize_.width > 0 && contentSize_.height > 0) {
        // The same texture drawn dark at eight offsets before the text itself: no second raster,
        // and the copies batch with the text into one draw call.
        // The rim fades faster than the text, so a fading label does not turn into a dark smudge.
        const unsigned a = worldOpacity * worldOpacity / 255u;
        const Color4B rim{static_cast<uint8_t>(outlineColor_.r * a / 255),
                          static_cast<uint8_t>(outlineColor_.g * a / 255),
                          static_cast<uint8_t>(outlineColor_.b * a / 255), static_cast<uint8_t>(a)};
        const float d = outlineWidth_, e = 0.7071f * outlineWidth_;
        const Vec2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {e, e}, {-e, e}, {e, -e}, {-e, -e}};
        for (const Vec2& o : offsets) {
            Vertex quad[4];
            buildQuad(nodeToWorld * Affine{1, 0, 0, 1, o.x, o.y}, worldOpacity, quad);
            for (Vertex& v : quad) v.color = rim;
            r.drawQuad(texture_.get(), quad, blend_);
        }
    }
    Sprite::draw(r, nodeToWorld, worldOpacity);
}

void LabelTTF::rebuild() {
    float scale = Director::shared()->getContentScaleFactor();
    if (scale <= 0) scale = 1;
    // Labels showing the same text the same way share its pixels (a coin message shown again is
    // not rasterised again); the cache keeps them, so a lost GL context needs no redrawing either.
    char style[96];
    std::snprintf(style, sizeof style, "#text/%g/%gx%g/%d/", fontSize_ * scale, dimensions_.width * scale,
                  dimensions_.height * scale, static_cast<int>(align_));
    key_ = style + fontName_ + "/" + text_;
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
