#pragma once
// A layer filled with one flat colour over its content size; its opacity is the colour's alpha
// and does not fade its children.
#include "scene/Layer.h"

namespace rl {

class LayerColor : public Layer {
public:
    static LayerColor* create(Color4B color);  // window-sized
    static LayerColor* create(Color4B color, float width, float height);
    bool init() override;
    virtual bool init(Color4B color);
    virtual bool init(Color4B color, float width, float height);

    void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }
};

}  // namespace rl
