// The hill line: segment placement and subdivision, stretch and closing, the edge body, the drawn
// window with its fill polygon and border band, and terrain modules.
//
// Sections: set-up · building the line · physics · drawn window · modules · drawing and teardown
#include "terrain/HillTerrain.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/Log.h"
#include "director/Director.h"
#include "render/TextureCache.h"
#include "terrain/BorderBand.h"
#include "terrain/PRFilledPolygon.h"

namespace {

// Every ground edge: grippy, not bouncy, in the default collision category.
b2FixtureDef groundFixture(const b2EdgeShape* shape) {
    b2FixtureDef fd;
    fd.shape = shape;
    fd.friction = 1.0f;
    fd.restitution = 0.0f;
    fd.density = 0.0f;
    fd.isSensor = false;
    fd.filter.categoryBits = 0x0001;
    fd.filter.maskBits = 0xFFFF;
    fd.filter.groupIndex = 0;
    return fd;
}

// Edges are two-sided: the line steps backwards in places and modules are closed loops, so a
// one-sided edge would face down somewhere and let the bike through from above.
void addEdge(b2Body* body, b2Vec2 a, b2Vec2 b) {
    b2EdgeShape shape;
    shape.SetTwoSided(a, b);
    b2FixtureDef fd = groundFixture(&shape);
    body->CreateFixture(&fd);
}

}  // namespace

// ---- set-up

rl::Size HillTerrain::terrainWinSize() const { return rl::Director::shared()->getWinSize(); }

float HillTerrain::terrainContentScale() const { return rl::Director::shared()->getContentScaleFactor(); }

void HillTerrain::initHillTerrain() {
    terrainScale = {1.0f, 1.0f};
    prevWindowFrom = prevWindowTo = -1;
    hillVertexCount = 1;
    borderSprite = rl::Sprite::create("terrain1.png");
    if (borderSprite && borderSprite->getTexture()) {
        borderSprite->getTexture()->setTexParameters(
            {rl::TexFilter::Linear, rl::TexFilter::Linear, rl::TexWrap::Repeat, rl::TexWrap::Clamp});
    }
}

// ---- building the line

void HillTerrain::generateHillsFromVerts(const rl::Vec2* verts, int count, rl::Size size) {
    const float W = terrainWinSize().width;
    const float maxStep = W / 8;   // longer straight steps are subdivided ...
    const float subStep = W / 16;  // ... into pieces at most this long
    for (int i = 0; i < count && verts && hillVertexCount < kMaxHillVertices; ++i) {
        rl::Vec2 p{hillOffsetX + size.width / 2 + PTM_RATIO * verts[i].x,
                   size.height / 2 + PTM_RATIO * verts[i].y};
        if (hillVertexCount < 2) {
            // The first point of the track keeps its height, also below the zero line.
            hillVertices[hillVertexCount++] = p;
            continue;
        }
        const rl::Vec2 prev = hillVertices[hillVertexCount - 1];
        if (p.y < 0) p.y = 0;
        const float dx = p.x - prev.x;
        if (dx > maxStep) {
            const int n = static_cast<int>(dx / subStep + 1);
            const float dy = p.y - prev.y;
            for (int j = 1; j <= n && hillVertexCount < kMaxHillVertices; ++j)
                hillVertices[hillVertexCount++] =
                    j == n ? p : rl::Vec2{prev.x + dx * j / n, prev.y + dy * j / n};
        } else if (dx != 0) {
            hillVertices[hillVertexCount++] = p;  // also a step backwards
        } else {
            hillVertices[hillVertexCount++] = {p.x + 1, p.y};  // a vertical step leans by a pixel
        }
    }
    hillOffsetX += size.width + 2;
}

void HillTerrain::stretchHillVertice(float sx, float sy) {
    for (int i = 0; i < hillVertexCount; ++i)
        hillVertices[i] = {hillVertices[i].x * sx, hillVertices[i].y * sy};
    hillOffsetX *= sx;
}

void HillTerrain::insertSideHillVertice() {
    if (hillVertexCount < 1) hillVertexCount = 1;
    hillVertices[0] = {0, hillVertexCount > 1 ? hillVertices[1].y : 0};
    if (hillVertexCount < kMaxHillVertices) {
        hillVertices[hillVertexCount] = {hillOffsetX, hillVertices[hillVertexCount - 1].y};
        ++hillVertexCount;
    }
}

// ---- physics

void HillTerrain::resetBox2DBodyWhole() {
    b2World* world = terrainWorld();
    if (!world) return;
    if (groundEdgeBody) world->DestroyBody(groundEdgeBody);
    b2BodyDef bd;
    groundEdgeBody = world->CreateBody(&bd);
    for (int i = 0; i + 1 < hillVertexCount; ++i) {
        const rl::Vec2 a = hillVertices[i], b = hillVertices[i + 1];
        // Both ends on or below the zero line: a hole, no ground.
        if (a.y > 0 || b.y > 0)
            addEdge(groundEdgeBody, {a.x / PTM_RATIO, a.y / PTM_RATIO}, {b.x / PTM_RATIO, b.y / PTM_RATIO});
    }
}

void HillTerrain::createModuleBody() {
    b2World* world = terrainWorld();
    if (!world) return;
    b2BodyDef bd;
    moduleBody = world->CreateBody(&bd);
}

// ---- drawn window

bool HillTerrain::resetHillVertices3() {
    const int n = hillVertexCount;
    if (n < 1) return false;
    const float W = terrainWinSize().width;
    rl::Node* layer = terrainLayer();
    const float S = layer ? layer->getScale() : 1.0f;
    const float csf = terrainContentScale();
    const float viewLeftX = terrainViewLeftX();

    // The window slides back a little every frame, then forward to the camera, so a camera that
    // moves back is followed and a still one costs two short scans.
    windowFrom = std::max(0, windowFrom - 32);
    windowTo = std::max(0, windowTo - 32);
    while (windowFrom < n - 1 && hillVertices[windowFrom + 1].x < viewLeftX - (W / 8) / S) ++windowFrom;
    float maxX = 0;
    while (windowTo < n - 1 && hillVertices[windowTo + 1].x < viewLeftX + 2 * W / S) {
        ++windowTo;
        maxX = std::max(maxX, hillVertices[windowTo].x);
    }
    if (hillVertices[windowTo].x != maxX && windowTo < n - 1) ++windowTo;
    if (windowTo <= windowFrom || (windowFrom == prevWindowFrom && windowTo == prevWindowTo)) return false;

    // Fill: the visible stretch of the line, closed along the zero line.
    rl::Vec2 fill[kMaxHillVertices + 2];
    int fillCount = 0;
    if (hillVertices[windowFrom].y != 0) fill[fillCount++] = rl::Vec2{hillVertices[windowFrom].x, 0} * csf;
    for (int i = windowFrom; i <= windowTo; ++i) fill[fillCount++] = hillVertices[i] * csf;
    if (hillVertices[windowTo].y != 0) fill[fillCount++] = rl::Vec2{hillVertices[windowTo].x, 0} * csf;

    // Band along the window's edges that have ground, joints closing the wedges between them.
    borderStripCount = 0;
    const float T = borderSprite ? std::floor(borderSprite->getContentSize().width) : 0;
    if (T > 0) {
        const float t = BorderBand::kWidth / T;
        rl::Vec2 lastTop;
        bool full = false;
        for (int i = windowFrom; i < windowTo && !full; ++i) {
            const rl::Vec2 prev = hillVertices[i], cur = hillVertices[i + 1];
            if (prev.y <= 0 && cur.y <= 0) {
                lastTop = cur;
                continue;
            }
            const rl::Vec2 o = BorderBand::offset(prev, cur);
            const rl::Vec2 prevTop = prev + o, curTop = cur + o;
            const float len = (cur - prev).length();
            if (i != windowFrom) {
                const rl::Vec2 v[3] = {prevTop, lastTop, prev};
                const rl::Vec2 uv[3] = {{prevTop.x / T, 0}, {lastTop.x / T, 0}, {prev.x / T, t}};
                full = !BorderBand::addTriangle(borderStripVertices, borderStripTexCoords, borderStripCount,
                                                kMaxBorderStripVertices, v, uv);
            }
            const rl::Vec2 v1[3] = {prevTop, curTop, prev};
            const rl::Vec2 uv1[3] = {{prevTop.x / T, 0}, {(prevTop.x + len) / T, 0}, {prev.x / T, t}};
            full = full || !BorderBand::addTriangle(borderStripVertices, borderStripTexCoords,
                                                    borderStripCount, kMaxBorderStripVertices, v1, uv1);
            const rl::Vec2 v2[3] = {curTop, cur, prev};
            const rl::Vec2 uv2[3] = {{(prevTop.x + len) / T, 0}, {(prev.x + len) / T, t}, {prev.x / T, t}};
            full = full || !BorderBand::addTriangle(borderStripVertices, borderStripTexCoords,
                                                    borderStripCount, kMaxBorderStripVertices, v2, uv2);
            lastTop = curTop;
        }
    }

    if (!fillPolygon) {
        if (layer) {
            fillTexture = rl::TextureCache::instance().addImage("terrain2.png");
            fillPolygon = PRFilledPolygon::filledPolygonWithPoints(fill, fillCount, fillTexture.get());
            if (fillPolygon) layer->addChild(fillPolygon, -1);
        }
    } else {
        fillPolygon->setPoints(fill, fillCount);
    }

    prevWindowFrom = windowFrom;
    prevWindowTo = windowTo;
    for (int i = 0; i < borderStripCount; ++i) borderStripVertices[i] = borderStripVertices[i] * csf;
    return true;
}

// ---- modules

PRFilledPolygon* HillTerrain::addDynamicModule(const rl::Vec2* verts, int count, rl::Size size,
                                               rl::Vec2 position, int textureIndex) {
    if (count <= 0 || !verts) return nullptr;
    const float sx = terrainScale.x, sy = terrainScale.y;
    const float csf = terrainContentScale();
    const float w = size.width, h = size.height, px = position.x, py = position.y;
    if (!moduleBody) rl::log("terrain: module added before its body; it gets no ground");

    std::vector<rl::Vec2> polygon(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const rl::Vec2 v = verts[i], next = verts[(i + 1) % count];
        polygon[i] = rl::Vec2{(px + w / 2 + PTM_RATIO * v.x) * sx, (py + h / 2 + PTM_RATIO * v.y) * sy} * csf;
        const b2Vec2 a{sx * ((w / 2 + px) / PTM_RATIO + v.x), sy * ((h / 2 + py) / PTM_RATIO + v.y)};
        const b2Vec2 b{sx * ((w / 2 + px) / PTM_RATIO + next.x), sy * ((h / 2 + py) / PTM_RATIO + next.y)};
        // Every module edge is ground, whatever its height.
        if (moduleBody) addEdge(moduleBody, a, b);
        if ((b.x - a.x) * PTM_RATIO > 24)
            decorateModuleEdge({a.x * PTM_RATIO, a.y * PTM_RATIO}, {b.x * PTM_RATIO, b.y * PTM_RATIO});
    }

    char name[32];
    std::snprintf(name, sizeof name, "terrain%d.png", textureIndex);
    rl::Texture* texture = rl::TextureCache::instance().addImage(name);
    // Grass grows on the top of a piece; its underside and cliffs show earth.
    PRFilledPolygon* node =
        PRFilledPolygon::filledPolygonWithPoints(polygon.data(), count, texture, true, true);
    rl::Node* layer = terrainLayer();
    if (node && layer) layer->addChild(node, -1);
    return node;
}

// ---- drawing and teardown

void HillTerrain::drawHillBorder(rl::Renderer& r, const rl::Affine& nodeToWorld) const {
    if (!borderSprite || hillVertexCount <= 0 || borderStripCount <= 0) return;
    BorderBand::drawTriangles(r, borderSprite->getTexture(), borderStripVertices, borderStripTexCoords,
                              borderStripCount, nodeToWorld, terrainContentScale(), rl::TexEnv::Modulate,
                              rl::BlendMode::Premultiplied);
}

void HillTerrain::releaseHillTerrain() {
    fillTexture.reset();
    borderSprite.reset();
}
