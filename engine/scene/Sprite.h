#pragma once
// A textured rectangle: a picture (or part of one) drawn as a single quad, tinted by the node's
// colour and faded by its opacity through premultiplied vertex colours.
#include <string>

#include "base/Ref.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Node.h"

namespace rl {

class Texture;

class Sprite : public Node {
public:
    // A missing picture is logged by the texture cache; the sprite still exists, with zero size.
    static Sprite* create(const std::string& file);
    // rectInPoints: the part of the texture to show; an empty rect shows the whole texture.
    static Sprite* createWithTexture(Texture* texture, Rect rectInPoints = {});
    static Sprite* create();

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture, Rect rectInPoints = {});

    // Shows the whole new texture (or nothing when null) and takes its size.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // Part of the texture, in points from its top-left corner; also the content size.
    void setTextureRect(const Rect& rectInPoints);
    const Rect& getTextureRect() const { return rect_; }

    void setFlipX(bool f) {
        flipX_ = f;
        invalidateQuad();
    }
    void setFlipY(bool f) {
        flipY_ = f;
        invalidateQuad();
    }
    void setColor(Color3B c) override {
        Node::setColor(c);
        invalidateQuad();
    }
    void setContentSize(Size s) override {
        Node::setContentSize(s);
        invalidateQuad();
    }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode b) {
        blend_ = b;
        invalidateQuad();  // a label keeps its quads with their blend mode
    }
    BlendMode getBlendMode() const { return blend_; }

    // The four vertices draw() hands to the renderer (bottom-left, bottom-right, top-left, top-right).
    void buildQuad(const Affine& nodeToWorld, uint8_t worldOpacity, Vertex out[4]) const;
    // Only the corners of that quad.
    void placeQuad(const Affine& m, Vertex out[4]) const {
        const float w = contentSize_.width, h = contentSize_.height;
        const Vec2 across{m.a * w, m.b * w}, up{m.c * h, m.d * h};
        out[0].pos = {m.tx, m.ty};
        out[1].pos = out[0].pos + across;
        out[2].pos = out[0].pos + up;
        out[3].pos = out[1].pos + up;
    }
    void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) override;
    void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) override;

    Sprite() = default;

protected:
    // How far (points) what draw() shows may reach beyond the content size.
    virtual float drawMargin() const { return 0; }
    // What the last draw handed in is out of date (its picture, part, flip, colour or size changed).
    void invalidateQuad() {
        quadValid_ = false;
        dropViewBounds();
        changed();
    }
    // What of the last draw's vertices still holds for this transform and opacity: all of them,
    // their texture coordinates and colours only (the sprite moved), or nothing. What does not is
    // taken as worked out again for them by the caller.
    enum class QuadKept { Whole, Look, Nothing };
    QuadKept quadKept(const Affine& nodeToWorld, uint8_t worldOpacity) {
        const unsigned moves = Texture::regionMoves();
        const QuadKept k = !quadValid_ || worldOpacity != quadOpacity_ || moves != quadMoves_
                               ? QuadKept::Nothing
                           : nodeToWorld == quadTransform_ ? QuadKept::Whole
                                                           : QuadKept::Look;
        quadValid_ = true;
        quadMoves_ = moves;
        quadTransform_ = nodeToWorld;
        quadOpacity_ = worldOpacity;
        return k;
    }
    bool quadHolds(const Affine& nodeToWorld, uint8_t worldOpacity) {
        return quadKept(nodeToWorld, worldOpacity) == QuadKept::Whole;
    }

    RefPtr<Texture> texture_;
    Rect rect_;
    Vec2 uvTopLeft_{0, 0}, uvBottomRight_{1, 1};  // of rect_ in texture_, kept by setTextureRect
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Premultiplied;

private:
    // The last draw's quad (texture coordinates in the texture the picture binds) and its bounds:
    // a sprite that did not move in its view (the track's objects under a moving camera) hands the
    // same vertices in again.
    Vertex quad_[4];
    Rect quadBounds_;
    Affine quadTransform_;
    uint8_t quadOpacity_ = 0;
    unsigned quadMoves_ = 0;  // Texture::regionMoves() when the quad was made
    bool quadValid_ = false;
    bool drewLast_ = false;  // whether the last draw was on screen
};

}  // namespace rl
