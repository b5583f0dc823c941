#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/Texture.h"
#include "render/TextureCache.h"

namespace rl {

Sprite* Sprite::create() { return makeAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->initWithFile(file);  // a missing picture leaves an empty sprite, never a null one
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect rectInPoints) {
    auto* s = new Sprite();
    s->initWithTexture(texture, rectInPoints);
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::instance().addImage(file));
}

bool Sprite::initWithTexture(Texture* texture, Rect rectInPoints) {
    init();
    texture_.reset(texture);
    invalidateQuad();
    if (rectInPoints.size.width <= 0 && rectInPoints.size.height <= 0 && texture) {
        rectInPoints = Rect(0, 0, texture->contentSize().width, texture->contentSize().height);
    }
    setTextureRect(rectInPoints);
    return texture != nullptr;
}

void Sprite::setTexture(Texture* texture) {
    texture_.reset(texture);
    invalidateQuad();
    Size s = texture ? texture->contentSize() : Size{};
    setTextureRect(Rect(0, 0, s.width, s.height));
}

void Sprite::setTextureRect(const Rect& rectInPoints) {
    invalidateQuad();
    rect_ = rectInPoints;
    setContentSize(rect_.size);
    // Texture coordinates: v runs down the picture (rows are stored top first). Worked out here,
    // not for every quad of every frame.
    uvTopLeft_ = {0, 0};
    uvBottomRight_ = {1, 1};
    if (const Texture* t = texture_.get()) {
        Size ts = t->contentSize();
        if (ts.width > 0 && ts.height > 0) {
            uvTopLeft_ = {rect_.minX() / ts.width, rect_.minY() / ts.height};
            uvBottomRight_ = {rect_.maxX() / ts.width, rect_.maxY() / ts.height};
        }
    }
}

void Sprite::buildQuad(const Affine& m, uint8_t worldOpacity, Vertex out[4]) const {
    placeQuad(m, out);

    float u0 = uvTopLeft_.x, u1 = uvBottomRight_.x, vTop = uvTopLeft_.y, vBottom = uvBottomRight_.y;
    if (flipX_) std::swap(u0, u1);
    if (flipY_) std::swap(vTop, vBottom);
    out[0].uv = {u0, vBottom};
    out[1].uv = {u1, vBottom};
    out[2].uv = {u0, vTop};
    out[3].uv = {u1, vTop};

    // Premultiplied: the tint scaled by the opacity, so blending stays (ONE, ONE_MINUS_SRC_ALPHA).
    unsigned a = worldOpacity;
    Color4B c{static_cast<uint8_t>(color_.r * a / 255), static_cast<uint8_t>(color_.g * a / 255),
              static_cast<uint8_t>(color_.b * a / 255), static_cast<uint8_t>(a)};
    for (int i = 0; i < 4; ++i) out[i].color = c;
}

void Sprite::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    if (!getChildren().empty() || isLocalView()) {
        Node::visit(r, parentToWorld, parentOpacity);
        return;
    }
    // A sprite without children lies within a circle around its anchor, however it turns: when
    // its transform must be worked out again (a rotating coin's sine and cosine) and that circle
    // is off screen, it is not. The circle is kept as the sprite's bounds in its view (so a coin
    // off screen is not even visited while it only turns), and an unchanged transform costs
    // nothing: the quad of the last draw is kept.
    // (A sprite drawn last frame, the bike's parts, is most likely on screen again: the test is
    // left to its quad.)
    if ((isTransformDirty() || !hasViewBounds()) && !drewLast_) {
        const float w = contentSize_.width, h = contentSize_.height;
        const Vec2 ap{anchor_.x * w, anchor_.y * h};
        const float rx = std::fabs(scaleX_) * std::max(std::fabs(ap.x), std::fabs(w - ap.x));
        const float ry = std::fabs(scaleY_) * std::max(std::fabs(ap.y), std::fabs(h - ap.y));
        const Affine& m = parentToWorld;
        const float margin = drawMargin() * std::max(std::fabs(scaleX_), std::fabs(scaleY_));
        const float radius = (std::sqrt(rx * rx + ry * ry) + margin) * m.largestStretch();
        const Vec2 at = m.apply(ignoreAnchor_ ? position_ + ap : position_);
        const Rect circle{at.x - radius, at.y - radius, 2 * radius, 2 * radius};
        keepViewBounds(circle);
        if (!r.isVisible(circle)) return;
    }
    const uint8_t worldOpacity = static_cast<uint8_t>((opacity_ * parentOpacity + 127) / 255);
    if (&parentToWorld == &Affine::sharedIdentity())
        draw(r, nodeToParentTransform(), worldOpacity);  // a child of a local view
    else
        draw(r, parentToWorld * nodeToParentTransform(), worldOpacity);
}

void Sprite::draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) {
    // No picture, nothing to draw (a missing file or an empty label); nor off screen.
    if (!texture_ || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    const QuadKept kept = quadKept(nodeToWorld, worldOpacity);
    if (kept != QuadKept::Whole) {
        if (kept == QuadKept::Look) {
            placeQuad(nodeToWorld, quad_);  // moved: the picture and colour are as they were
        } else {
            buildQuad(nodeToWorld, worldOpacity, quad_);
            for (Vertex& v : quad_) v.uv = texture_->drawUV(v.uv);
        }
        float x0 = quad_[0].pos.x, x1 = x0, y0 = quad_[0].pos.y, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, quad_[i].pos.x);
            x1 = std::max(x1, quad_[i].pos.x);
            y0 = std::min(y0, quad_[i].pos.y);
            y1 = std::max(y1, quad_[i].pos.y);
        }
        quadBounds_ = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    drewLast_ = r.isVisible(quadBounds_);
    if (!drewLast_) return;
    r.drawBoundQuad(texture_.get(), quad_, blend_);
}

}  // namespace rl
