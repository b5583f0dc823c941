#pragma once
// Test rig for the terrain: a HillTerrain with its own Box2D world, a plain node standing in for
// the race layer, a camera edge and window size the test sets, and a renderer that records draws.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "terrain/HillTerrain.h"
#include "terrain/PRFilledPolygon.h"

// A square opaque picture registered in the texture cache under a name for as long as it lives,
// so that the terrain finds its pictures without the built assets and leaves no trace for others.
class ScopedTestTexture {
public:
    ScopedTestTexture(const std::string& name, int size) {
        std::vector<uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 255);
        texture = rl::TextureCache::instance().addPixels(name, size, size, rgba.data(), 1);
    }
    ~ScopedTestTexture() { rl::TextureCache::instance().removeTexture(texture); }
    ScopedTestTexture(const ScopedTestTexture&) = delete;
    ScopedTestTexture& operator=(const ScopedTestTexture&) = delete;
    rl::Texture* texture = nullptr;
};

// The band's picture (period 64 points) and the fill's (64 pixels).
struct TerrainTestTextures {
    ScopedTestTexture band{"terrain1.png", 64};
    ScopedTestTexture fill{"terrain2.png", 64};
};

// A layer whose own draw is the race layer's band step.
class TerrainTestLayer : public rl::Node {
public:
    HillTerrain* terrain = nullptr;
    void draw(rl::Renderer& r, const rl::Affine& m, uint8_t) override {
        if (terrain) terrain->drawHillBorder(r, m);
    }
    TerrainTestLayer() = default;
};

class TerrainRig : public HillTerrain {
public:
    explicit TerrainRig(rl::Size win = {480, 320}, float csf = 1) : world(b2Vec2(0, -5)), win(win), csf(csf) {
        layer = new TerrainTestLayer();
        layer->terrain = this;
        initHillTerrain();
    }
    ~TerrainRig() override {
        layer->release();
        rl::AutoreleasePool::drain();
    }

    // Replaces the hill line by the given points (world pixels), as a built level leaves it.
    void setLine(const std::vector<rl::Vec2>& pts) {
        hillVertexCount = static_cast<int>(pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) hillVertices[i] = pts[i];
        hillLineChanged();
    }
    std::vector<rl::Vec2> line() const { return {hillVertices, hillVertices + hillVertexCount}; }
    int fixtureCount(const b2Body* body) const {
        int n = 0;
        for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
        return n;
    }
    // Steps the world for the given seconds at the race's 1/60 s.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(1.0f / 60, 8, 3);
    }

    TerrainTestTextures textures;  // before the border sprite is made
    b2World world;
    TerrainTestLayer* layer = nullptr;
    float viewLeftX = 0;
    rl::Size win;
    float csf;
    std::vector<std::pair<rl::Vec2, rl::Vec2>> decorated;  // module edges offered for decoration

protected:
    b2World* terrainWorld() const override { return const_cast<b2World*>(&world); }
    rl::Node* terrainLayer() override { return layer; }
    float terrainViewLeftX() const override { return viewLeftX; }
    rl::Size terrainWinSize() const override { return win; }
    float terrainContentScale() const override { return csf; }
    void decorateModuleEdge(rl::Vec2 a, rl::Vec2 b) override { decorated.emplace_back(a, b); }
};

// Records every custom draw call; a list of quads whose fourth corners repeat their third (a
// triangle list handed in ready) is recorded as its triangles, modulated by their colours.
class RecordingRenderer : public rl::Renderer {
public:
    struct Call {
        const rl::Texture* texture;
        std::vector<rl::Vertex> vertices;
        rl::TexEnv env;
        bool allTriangles = true;  // every quad was a triangle
    };
    std::vector<Call> calls;
    // What it sees (everything unless set).
    void setView(const rl::Rect& seen) { visible_ = seen; }

    const char* name() const override { return "recording"; }
    unsigned createTexture(int, int, const uint8_t*, const rl::TexParams&) override { return 0; }
    void updateTextureParams(unsigned, const rl::TexParams&) override {}
    void deleteTexture(unsigned) override {}
    void beginFrame(int, int, rl::Size, rl::Color4F) override {}
    void endFrame() override {}
    void drawQuad(const rl::Texture*, const rl::Vertex[4], rl::BlendMode) override {}
    void drawTriangles(const rl::Texture* t, const rl::Vertex* v, int count, rl::TexEnv env,
                       rl::BlendMode) override {
        calls.push_back({t, std::vector<rl::Vertex>(v, v + count), env});
    }
    void drawQuads(const rl::Texture* t, const rl::Vertex* q, int quadCount, rl::BlendMode) override {
        Call call{t, {}, rl::TexEnv::Modulate};
        for (int i = 0; i < quadCount; ++i, q += 4) {
            call.vertices.insert(call.vertices.end(), q, q + 3);
            call.allTriangles = call.allTriangles && q[3].pos == q[2].pos && q[3].uv == q[2].uv;
        }
        calls.push_back(std::move(call));
    }
    void drawLineStrip(const rl::Vec2*, int, float, rl::Color4F) override {}
    void setClip(const rl::Rect&) override {}
    rl::FrameStats lastFrameStats() const override { return {}; }
    rl::Viewport viewport() const override { return {}; }
    bool readPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    void contextLost() override {}
};

// Whether a recorded call shows its texture alone: triangles of white, opaque vertices.
inline bool textureAlone(const RecordingRenderer::Call& c) {
    for (const rl::Vertex& v : c.vertices)
        if (!(v.color == rl::Color4B{255, 255, 255, 255})) return false;
    return c.allTriangles && !c.vertices.empty();
}

// Sum of the areas of a triangle list.
inline double triangleArea(const rl::Vec2* v, int count) {
    double a = 0;
    for (int i = 0; i + 2 < count; i += 3)
        a += 0.5 * std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                            (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y));
    return a;
}

// Area enclosed by a polygon (either winding).
inline double polygonArea(const std::vector<rl::Vec2>& p) {
    double a = 0;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += static_cast<double>(p[j].x) * p[i].y - static_cast<double>(p[i].x) * p[j].y;
    return std::abs(a) * 0.5;
}
