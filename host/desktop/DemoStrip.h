#pragma once
// A band of rolling hills drawn as one textured triangle strip (sent as a triangle list) with repeat
// wrapping, and a line strip along its top edge: the custom drawing the game's terrain uses, shown
// by the demo scene. A missing picture draws the band in its flat colour instead.
#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Renderer.h"
#include "scene/Node.h"

namespace host {

class DemoStrip : public rl::Node {
public:
    static DemoStrip* create(const std::string& picture, float width, float baseHeight, float waveHeight);
    using rl::Node::init;
    bool init(const std::string& picture, float width, float baseHeight, float waveHeight);

    // The top edge scrolls by this many points a second (the texture moves with it).
    void setScrollSpeed(float pointsPerSecond) { speed_ = pointsPerSecond; }
    float topAt(float x) const;
    void update(float dt) override;
    void draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }

    const std::vector<rl::Vertex>& vertices() const { return triangles_; }
    rl::Texture* texture() const { return texture_.get(); }

    DemoStrip() = default;

private:
    void build();

    rl::RefPtr<rl::Texture> texture_;
    float width_ = 0, base_ = 0, wave_ = 0, speed_ = 0, offset_ = 0;
    std::vector<rl::Vertex> triangles_;
    std::vector<rl::Vec2> edge_;
};

}  // namespace host
