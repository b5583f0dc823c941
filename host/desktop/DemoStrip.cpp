/*
 * Builds a strip of hills as triangles in the node's own space and draws them with a line along
 * the crest. init() and update() both go through build(), which samples topAt() per column and
 * refills the cached vertices and edge. draw() only transforms copies of those caches, so a change
 * to size, offset or colour shows after the next build().
 */
#include "DemoStrip.h"

#include <cmath>

#include "render/TextureCache.h"

namespace host {

namespace {
constexpr int kColumns = 48;
}

DemoStrip* DemoStrip::create(const std::string& picture, float width, float baseHeight, float waveHeight) {
    return rl::makeAutoreleased<DemoStrip>(picture, width, baseHeight, waveHeight);
}

bool DemoStrip::init(const std::string& picture, float width, float baseHeight, float waveHeight) {
    width_ = width;
    base_ = baseHeight;
    wave_ = waveHeight;
    texture_.reset(rl::TextureCache::instance().addImage(picture));
    if (texture_) {
        rl::TexParams p;
        p.wrapS = p.wrapT = rl::TexWrap::Repeat;
        texture_->setTexParameters(p);
    }
    setContentSize({width, baseHeight + waveHeight});
    setColor({120, 200, 90});  // the band's colour without its picture
    // update() returns early at zero speed, the default, so a strip that never scrolls gets its
    // geometry only here.
    build();
    return true;
}

float DemoStrip::topAt(float x) const {
    float t = (x + offset_) / width_ * 6.2831853f;
    // The sines' weights sum to 0.5, so the bracket stays within 0 to 1 and the crest between
    // base_ and base_ + wave_, inside the content height.
    return base_ + wave_ * (0.5f + 0.35f * std::sin(t * 1.5f) + 0.15f * std::sin(t * 4.0f + 1.0f));
}

void DemoStrip::update(float dt) {
    if (speed_ == 0) return;
    offset_ += speed_ * dt;
    build();
}

void DemoStrip::build() {
    // Texture coordinates follow world points, so the picture tiles and scrolls with the hills.
    rl::Size tex = texture_ ? texture_->contentSize() : rl::Size{64, 64};
    // Both sizes are divisors in the texture coordinates below.
    if (tex.width <= 0 || tex.height <= 0) tex = {64, 64};
    triangles_.clear();
    edge_.clear();
    rl::Color4B c{255, 255, 255, 255};
    if (!texture_) c = {color_.r, color_.g, color_.b, 255};
    auto vertex = [&](float x, float y) {
        rl::Vertex v;
        v.pos = {x, y};
        // v is 0 at the highest possible crest and grows downward: base 40, wave 60 and a picture
        // 50 high give v = 2 at y = 0.
        v.uv = {(x + offset_) / tex.width, (base_ + wave_ - y) / tex.height};
        v.color = c;
        return v;
    };
    for (int i = 0; i < kColumns; ++i) {
        float x0 = width_ * i / kColumns, x1 = width_ * (i + 1) / kColumns;
        rl::Vertex a = vertex(x0, 0), b = vertex(x1, 0), d = vertex(x0, topAt(x0)), e = vertex(x1, topAt(x1));
        triangles_.insert(triangles_.end(), {a, b, d, d, b, e});
        edge_.push_back({x0, topAt(x0)});
    }
    // Each column adds only its left point, so the right end is added here: 49 points for 48
    // columns.
    edge_.push_back({width_, topAt(width_)});
}

void DemoStrip::draw(rl::Renderer& r, const rl::Affine& m, uint8_t worldOpacity) {
    // A copy, because transforming triangles_ in place would apply the matrix again on every draw.
    std::vector<rl::Vertex> world = triangles_;
    for (auto& v : world) {
        v.pos = m.apply(v.pos);
        // Premultiplied blending needs colour scaled by opacity too: 200 at opacity 128 becomes
        // 100.
        v.color = {static_cast<uint8_t>(v.color.r * worldOpacity / 255),
                   static_cast<uint8_t>(v.color.g * worldOpacity / 255),
                   static_cast<uint8_t>(v.color.b * worldOpacity / 255), worldOpacity};
    }
    r.drawTriangles(texture_.get(), world.data(), static_cast<int>(world.size()), rl::TexEnv::Modulate,
                    rl::BlendMode::Premultiplied);
    std::vector<rl::Vec2> edge = edge_;
    for (auto& p : edge) p = m.apply(p);
    r.drawLineStrip(edge.data(), static_cast<int>(edge.size()), 3.0f,
                    {0.35f, 0.22f, 0.08f, worldOpacity / 255.0f});
}

}  // namespace host
