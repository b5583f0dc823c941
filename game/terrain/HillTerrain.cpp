// The hill line: segment placement and subdivision, stretch and closing, the edge body, the drawn
// window with its fill polygon and border band, and terrain modules.
//
// Sections: set-up · building the line · physics · drawn window · modules · drawing and teardown
#include "terrain/HillTerrain.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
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
    hillLineChanged();
}

void HillTerrain::stretchHillVertice(float sx, float sy) {
    for (int i = 0; i < hillVertexCount; ++i)
        hillVertices[i] = {hillVertices[i].x * sx, hillVertices[i].y * sy};
    hillOffsetX *= sx;
    hillLineChanged();
}

void HillTerrain::insertSideHillVertice() {
    if (hillVertexCount < 1) hillVertexCount = 1;
    hillVertices[0] = {0, hillVertexCount > 1 ? hillVertices[1].y : 0};
    if (hillVertexCount < kMaxHillVertices) {
        hillVertices[hillVertexCount] = {hillOffsetX, hillVertices[hillVertexCount - 1].y};
        ++hillVertexCount;
    }
    hillLineChanged();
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
    const float viewLeftX = terrainViewLeftX();

    // The window slides back a little every frame, then forward to the camera, so a camera that
    // moves back is followed: each end steps on while the next vertex lies short of its edge. The
    // vertices that were short of an edge last frame are short of it again when it has not moved
    // left and the slide starts no further back: the walk goes on from where it stopped.
    if (!xMaxLevels) makeXMaxTable();
    const float leftEdge = viewLeftX - (W / 8) / S, rightEdge = viewLeftX + 2 * W / S;
    const int fromStart = std::max(0, windowFrom - 32), toStart = std::max(0, windowTo - 32);
    const bool onFrom = fromStart >= fromWalk.start && leftEdge >= fromWalk.edge;
    const bool onTo = toStart >= toWalk.start && rightEdge >= toWalk.edge;
    windowFrom = onFrom ? std::max(fromStart, fromWalk.end) : fromStart;
    windowTo = onTo ? std::max(toStart, toWalk.end) : toStart;
    while (windowFrom < n - 1 && hillVertices[windowFrom + 1].x < leftEdge) ++windowFrom;
    while (windowTo < n - 1 && hillVertices[windowTo + 1].x < rightEdge) ++windowTo;
    fromWalk = {fromStart, windowFrom, leftEdge};
    toWalk = {toStart, windowTo, rightEdge};
    // The far end takes one vertex more unless it is the rightmost of those stepped on.
    const float maxX = windowTo > toStart ? std::max(0.0f, maxVertexX(toStart + 1, windowTo)) : 0;
    if (hillVertices[windowTo].x != maxX && windowTo < n - 1) ++windowTo;
    if (windowTo <= windowFrom || (groundMade && windowFrom == prevWindowFrom && windowTo == prevWindowTo))
        return false;
    if (!groundMade) makeGround();

    // The pieces from the one holding the window's first edge to the one holding its last, made
    // as the window first reaches them.
    const int pieces = static_cast<int>(pieceStart.size()) - 1;
    if (pieces <= 0) return false;
    auto pieceOf = [&](int edge) {
        const int p = static_cast<int>(std::upper_bound(pieceStart.begin(), pieceStart.end(), edge) -
                                       pieceStart.begin()) -
                      1;
        return std::clamp(p, 0, pieces - 1);
    };
    const int p0 = pieceOf(windowFrom), p1 = pieceOf(windowTo - 1);
    while (piecesMade <= p1) makePiece(piecesMade++);
    windowPieceFirst = p0;
    windowPieceLast = p1;
    fillFrom = pieceStart[p0];
    fillTo = pieceStart[p1 + 1];
    if (fillPolygon)
        fillPolygon->setDrawnRange(pieceFirstVertex[p0], pieceFirstVertex[p1 + 1] - pieceFirstVertex[p0]);

    // The band of the window's edges that have ground, without the joint before its first edge.
    bandFirst = edgeBandBody[windowFrom];
    borderStripCount = std::min(edgeBandJoint[windowTo] - bandFirst, kMaxBorderStripVertices / 3 * 3);
    borderStripVertices = lineBand.data() + bandFirst;
    borderStripTexCoords = lineBandTexCoords.data() + bandFirst;

    prevWindowFrom = windowFrom;
    prevWindowTo = windowTo;
    return true;
}

void HillTerrain::makeXMaxTable() {
    const int n = hillVertexCount;
    xMaxLevels = std::bit_width(static_cast<unsigned>(std::max(n, 1)));  // 2^levels > n
    xMax.assign(static_cast<std::size_t>(xMaxLevels) * std::max(n, 1), 0);
    for (int i = 0; i < n; ++i) xMax[i] = hillVertices[i].x;
    for (int k = 1; k < xMaxLevels; ++k) {
        const int half = 1 << (k - 1);
        float* row = xMax.data() + static_cast<std::size_t>(k) * n;
        const float* below = row - n;
        for (int i = 0; i + 2 * half <= n; ++i) row[i] = std::max(below[i], below[i + half]);
    }
}

float HillTerrain::maxVertexX(int from, int to) const {
    const int n = hillVertexCount;
    const int k = std::bit_width(static_cast<unsigned>(to - from + 1)) - 1;
    const float* row = xMax.data() + static_cast<std::size_t>(k) * n;
    return std::max(row[from], row[to - (1 << k) + 1]);
}

void HillTerrain::makeGround() {
    // Pieces end at vertices that split the line cleanly (nothing before lies right of them,
    // nothing after left of them), so that side by side they fill what one polygon of the whole
    // line would: the region under the line down to the zero line.
    const int n = hillVertexCount;
    std::vector<float> maxBefore(static_cast<std::size_t>(n)), minAfter(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        maxBefore[i] = std::max(i > 0 ? maxBefore[i - 1] : hillVertices[0].x, hillVertices[i].x);
    for (int i = n - 1; i >= 0; --i)
        minAfter[i] = std::min(i + 1 < n ? minAfter[i + 1] : hillVertices[n - 1].x, hillVertices[i].x);
    pieceStart.clear();
    for (int from = 0, to = 1; to < n; ++to) {
        const bool clean = maxBefore[to] <= hillVertices[to].x && hillVertices[to].x <= minAfter[to];
        if (to != n - 1 && !(to - from >= kFillPieceEdges && clean)) continue;
        pieceStart.push_back(from);
        from = to;
    }
    pieceStart.push_back(std::max(n - 1, 0));

    piecesMade = 0;
    pieceFirstVertex.assign(1, 0);
    pieceBandBounds.clear();
    // Room for the whole band (9 vertices an edge at most) and the pieces' scratch, so that a
    // piece made during the race allocates nothing.
    lineBand.clear();
    lineBandTexCoords.clear();
    lineBand.reserve(static_cast<std::size_t>(std::max(n - 1, 0)) * 9);
    lineBandTexCoords.reserve(lineBand.capacity());
    pieceContour.reserve(static_cast<std::size_t>(kFillPieceEdges) * 4 + 3);
    pieceTriangles.reserve(pieceContour.capacity() * 3);
    edgeBandJoint.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
    edgeBandBody.assign(static_cast<std::size_t>(std::max(n, 1)), 0);
    bandLastTop = {};
    bandQuads.clear();
    windowPieceFirst = 0;
    windowPieceLast = -1;

    rl::Node* layer = terrainLayer();
    if (!fillPolygon && layer) {
        fillTexture = rl::TextureCache::instance().addImage("terrain2.png");
        fillPolygon = PRFilledPolygon::create();
        if (fillPolygon) {
            fillPolygon->setTexture(fillTexture.get());
            layer->addChild(fillPolygon, -1);
        }
    }
    if (fillPolygon) fillPolygon->clearFill();
    groundMade = true;
}

void HillTerrain::makePiece(int p) {
    const int from = pieceStart[p], to = pieceStart[p + 1];
    const float csf = terrainContentScale();

    // The band along the piece's edges that have ground, joints closing the wedges between them
    // (the first edge's joins the last edge of the piece before).
    const std::size_t bandStart = lineBand.size();
    const float T = borderSprite ? std::floor(borderSprite->getContentSize().width) : 0;
    auto add = [&](const rl::Vec2(&v)[3], const rl::Vec2(&uv)[3]) {
        for (int k = 0; k < 3; ++k) lineBand.push_back(v[k] * csf);
        lineBandTexCoords.insert(lineBandTexCoords.end(), uv, uv + 3);
    };
    for (int i = from; i < to; ++i) {
        edgeBandJoint[i] = static_cast<int>(lineBand.size());
        edgeBandBody[i] = edgeBandJoint[i];
        if (!(T > 0)) continue;
        const float t = BorderBand::kWidth / T;
        const rl::Vec2 prev = hillVertices[i], cur = hillVertices[i + 1];
        if (prev.y <= 0 && cur.y <= 0) {
            bandLastTop = cur;
            continue;
        }
        const rl::Vec2 o = BorderBand::offset(prev, cur);
        const rl::Vec2 prevTop = prev + o, curTop = cur + o;
        const float len = (cur - prev).length();
        if (i != 0) {
            const rl::Vec2 v[3] = {prevTop, bandLastTop, prev};
            const rl::Vec2 uv[3] = {{prevTop.x / T, 0}, {bandLastTop.x / T, 0}, {prev.x / T, t}};
            add(v, uv);
        }
        edgeBandBody[i] = static_cast<int>(lineBand.size());
        const rl::Vec2 v1[3] = {prevTop, curTop, prev};
        const rl::Vec2 uv1[3] = {{prevTop.x / T, 0}, {(prevTop.x + len) / T, 0}, {prev.x / T, t}};
        add(v1, uv1);
        const rl::Vec2 v2[3] = {curTop, cur, prev};
        const rl::Vec2 uv2[3] = {{(prevTop.x + len) / T, 0}, {(prev.x + len) / T, t}, {prev.x / T, t}};
        add(v2, uv2);
        bandLastTop = curTop;
    }
    // Where the next piece's band begins (and, after the last piece, where the band ends).
    edgeBandJoint[to] = edgeBandBody[to] = static_cast<int>(lineBand.size());
    pieceBandBounds.push_back(PRFilledPolygon::pixelBounds(
        lineBand.data() + bandStart, static_cast<int>(lineBand.size() - bandStart), csf));

    // The fill: the stretch of the line, closed along the zero line.
    std::vector<Vector2d>& contour = pieceContour;
    std::vector<Vector2d>& triangles = pieceTriangles;
    contour.clear();
    triangles.clear();
    auto put = [&](rl::Vec2 q) { contour.push_back({q.x * csf, q.y * csf}); };
    if (hillVertices[from].y != 0) put({hillVertices[from].x, 0});
    for (int i = from; i <= to; ++i) put(hillVertices[i]);
    if (hillVertices[to].y != 0) put({hillVertices[to].x, 0});
    // A contour that is not simple keeps the triangles found before the triangulator gave up:
    // along a hole the fill touches itself on the zero line, every ear of ground is cut and only
    // the collinear run along the hole is left over.
    Triangulate::Process(contour.data(), static_cast<int>(contour.size()), triangles);
    std::vector<rl::Vec2>& fill = pieceFill;
    fill.resize(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) fill[i] = {triangles[i].x, triangles[i].y};
    if (fillPolygon) fillPolygon->addPiece(fill.data(), static_cast<int>(fill.size()));
    pieceFirstVertex.push_back(pieceFirstVertex.back() + static_cast<int>(fill.size()));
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
    // The window's band, less the pieces at either end that lie outside the view.
    int first = bandFirst, end = bandFirst + borderStripCount;
    int seen = -1, seenLast = -1;
    for (int p = windowPieceFirst; p <= windowPieceLast; ++p) {
        if (!r.isVisible(nodeToWorld.applyToBounds(pieceBandBounds[p]))) continue;
        if (seen < 0) seen = p;
        seenLast = p;
    }
    if (seen >= 0) {
        first = std::max(first, edgeBandJoint[pieceStart[seen]]);
        end = std::min(end, edgeBandJoint[pieceStart[seenLast + 1]]);
    } else if (windowPieceLast >= windowPieceFirst) {
        return;
    }
    if (end <= first) return;
    const int count = (end - first) / 3;
    const rl::Vertex* q =
        bandQuads.quads(lineBand.data(), lineBandTexCoords.data(), static_cast<int>(lineBand.size()) / 3,
                        first / 3, count, nodeToWorld, terrainContentScale());
    r.drawQuads(borderSprite->getTexture(), q, count, rl::BlendMode::Premultiplied);
}

void HillTerrain::releaseHillTerrain() {
    fillTexture.reset();
    borderSprite.reset();
}
