// LayerColor: one untextured quad through the renderer.
#include "scene/LayerColor.h"

#include "director/Director.h"
#include "render/Renderer.h"

namespace rl {

LayerColor* LayerColor::create(Color4B color) { return makeAutoreleased<LayerColor>(color); }
LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return makeAutoreleased<LayerColor>(color, width, height);
}

bool LayerColor::init() { return init(Color4B{0, 0, 0, 0}); }

bool LayerColor::init(Color4B color) {
    const Size win = Director::shared()->getWinSize();
    return init(color, win.width, win.height);
}

// Layer::init sets the window size, so the size given here must follow it. The colour is split:
// red, green and blue go to color_, the alpha becomes the node's opacity.
bool LayerColor::init(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(false);
    color_ = {color.r, color.g, color.b};
    opacity_ = color.a;
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& r, const Affine& m, uint8_t worldOpacity) {
    if (worldOpacity == 0) return;
    // Premultiplied: the colour carries its alpha.
    auto pm = [&](uint8_t c) { return static_cast<uint8_t>((c * worldOpacity + 127) / 255); };
    // Adding 127 before dividing by 255 rounds to the nearest value: a channel of 201 at opacity
    // 128 gives 25855 / 255, so 101, where plain division would give 100.
    const Color4B c{pm(color_.r), pm(color_.g), pm(color_.b), worldOpacity};
    const float w = contentSize_.width, h = contentSize_.height;
    // Corners go row by row (two at y = 0, then two at y = h), not around the rim, and are already
    // transformed by m.
    const Vertex quad[4] = {{m.apply({0, 0}), {0, 0}, c},
                            {m.apply({w, 0}), {1, 0}, c},
                            {m.apply({0, h}), {0, 1}, c},
                            {m.apply({w, h}), {1, 1}, c}};
    r.drawQuad(nullptr, quad, BlendMode::Premultiplied);
}

}  // namespace rl
