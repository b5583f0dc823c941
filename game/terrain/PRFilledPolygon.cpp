// Filled polygon node: ear-clipped fill with world-fixed texture coordinates, and the textured band
// along its closed outline.
//
// Sections: creation · points and triangulation · textures · band · drawing
#include "terrain/PRFilledPolygon.h"

#include <algorithm>

#include "base/Log.h"
#include "director/Director.h"
#include "render/TextureCache.h"
#include "terrain/BorderBand.h"

namespace {

// Points times this factor give pixels. Vertices are stored in pixels, while bounds and the band's
// arithmetic are in points.
float contentScale() { return rl::Director::shared()->getContentScaleFactor(); }

}  // namespace

// Takes vertices in pixels and returns their bounding box in points: with csf 2, x values from 10
// to 50 give an origin of 5 and a width of 20. No vertices give an empty rect.
rl::Rect PRFilledPolygon::pixelBounds(const rl::Vec2* v, int count, float csf) {
    if (count <= 0) return {};
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    // The negated test catches zero, negative and NaN scales alike, so the divisions below stay
    // defined.
    if (!(csf > 0)) csf = 1;
    return {x0 / csf, y0 / csf, (x1 - x0) / csf, (y1 - y0) / csf};
}

// ---- creation

PRFilledPolygon* PRFilledPolygon::create() { return rl::makeAutoreleased<PRFilledPolygon>(); }

// Both border settings have to be in place before initWithPoints, because setPoints reads them
// while it builds the band.
PRFilledPolygon* PRFilledPolygon::filledPolygonWithPoints(const rl::Vec2* points, int count,
                                                          rl::Texture* texture, bool withBorder,
                                                          bool upperEdgesOnly) {
    PRFilledPolygon* p = create();
    if (!p) return nullptr;
    p->setHasBorder(withBorder);
    p->setBorderOnUpperEdgesOnly(upperEdgesOnly);
    p->initWithPoints(points, count, texture);
    return p;
}

// The order matters little for the fill: setTexture works out the coordinates again for the
// triangles that setPoints has just made.
bool PRFilledPolygon::initWithPoints(const rl::Vec2* points, int count, rl::Texture* tex) {
    setPoints(points, count);
    setTexture(tex);
    return true;
}

// ---- points and triangulation

void PRFilledPolygon::setPoints(const rl::Vec2* points, int count) {
    // Null or negative input becomes an empty outline, which clears whatever the node showed
    // before.
    if (count < 0 || !points) count = 0;
    contour.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) contour[i] = {points[i].x, points[i].y};
    triangles.clear();
    // A contour that is not simple keeps the triangles found before the triangulator gave up. The
    // ground's fill along a hole touches itself on the zero line: every ear of ground is cut and
    // only the collinear run along the hole is left over.
    Triangulate::Process(contour.data(), count, triangles);

    vertexCount = static_cast<int>(triangles.size());
    triangleVertices.resize(triangles.size());
    for (int i = 0; i < vertexCount; ++i) triangleVertices[i] = {triangles[i].x, triangles[i].y};
    // The array must have its full size first: calculateTextureCoordinates writes by index, and
    // returns early without a texture, leaving these zeros.
    textureCoordinates.assign(triangles.size(), rl::Vec2{});
    calculateTextureCoordinates();

    borderCount = 0;
    if (hasBorder) {
        borderTexture = rl::TextureCache::instance().addImage("terrain1.png");
        if (borderTexture) {
            borderTexture->setTexParameters(
                {rl::TexFilter::Linear, rl::TexFilter::Linear, rl::TexWrap::Repeat, rl::TexWrap::Clamp});
        }
        float T = borderTexture ? borderTexture->contentSize().width : 0;
        // Ten vertices an edge is more than buildBorder can use: two triangles for each edge and
        // at most one joint for each corner make 9, so a square fills at most 36 of its 40.
        borderVertices.resize(static_cast<std::size_t>(count) * 10);
        borderTexCoords.resize(static_cast<std::size_t>(count) * 10);
        if (T > 0) {
            borderCount = buildBorder(points, count, T, contentScale(), borderVertices.data(),
                                      borderTexCoords.data(), upperEdgesOnly);
        }
        rl::log("border count:%d", borderCount);
    }

    // The whole fill is drawn by default. An empty pieceFirst tells visiblePieces that there are
    // no pieces to choose from.
    drawnFirst = 0;
    drawnCount = vertexCount;
    pieceFirst.clear();
    pieceBounds.clear();
    fillQuads.clear();
    borderQuads.clear();
    showsOtherwise();
    updateBounds();
}

// Empties the polygon so that it can be refilled through addPiece. The texture stays, since
// addPiece needs its width for the coordinates, and pieceFirst starts with the 0 at which the
// first piece begins.
void PRFilledPolygon::clearFill() {
    vertexCount = 0;
    triangleVertices.clear();
    textureCoordinates.clear();
    borderCount = 0;
    drawnFirst = drawnCount = 0;
    pieceFirst.assign(1, 0);
    pieceBounds.clear();
    fillQuads.clear();
    borderQuads.clear();
    showsOtherwise();
    bounds = {};
}

// Appends triangles in pixels without touching the drawn range: they show only once setDrawnRange
// covers them.
void PRFilledPolygon::addPiece(const rl::Vec2* vertices, int count) {
    if (count < 0 || !vertices) count = 0;
    // Leftover vertices that make no whole triangle are dropped, so piece starts stay multiples of
    // 3 as the draw step's divisions expect.
    count -= count % 3;
    if (pieceFirst.empty()) pieceFirst.assign(1, vertexCount);
    const int first = vertexCount;
    triangleVertices.insert(triangleVertices.end(), vertices, vertices + count);
    vertexCount += count;
    // What was made of the pieces before stays as it is; only the new one gets coordinates.
    const float P = texture && texture->pixelsWide() > 0 ? static_cast<float>(texture->pixelsWide()) : 0;
    for (int i = 0; i < count; ++i)
        textureCoordinates.push_back(P > 0 ? rl::Vec2{vertices[i].x / P, vertices[i].y / P} : rl::Vec2{});
    const rl::Rect b = pixelBounds(vertices, count, contentScale());
    // pieceFirst keeps one entry more than pieceBounds, the end of the last piece. An empty piece
    // is recorded too, so piece numbers stay in step with the caller's.
    pieceFirst.push_back(vertexCount);
    pieceBounds.push_back(b);
    showsOtherwise();
    if (count > 0) {
        // The first box is taken as it is; a union with the empty rect would stretch the bounds to
        // the origin.
        if (first == 0 || bounds.size.width <= 0) {
            bounds = b;
        } else {
            const float x0 = std::min(bounds.minX(), b.minX()), y0 = std::min(bounds.minY(), b.minY());
            const float x1 = std::max(bounds.maxX(), b.maxX()), y1 = std::max(bounds.maxY(), b.maxY());
            bounds = {x0, y0, x1 - x0, y1 - y0};
        }
    }
}

// Rounds both values down to whole triangles and clamps them to the vertices present: with 12
// vertices, first 7 and count 10 become 6 and 9, and the count is then cut to 6. An unchanged
// range returns early and so marks nothing as changed.
void PRFilledPolygon::setDrawnRange(int first, int count) {
    first = std::clamp(first - first % 3, 0, vertexCount);
    const int drawn = std::clamp(count - count % 3, 0, vertexCount - first);
    if (first == drawnFirst && drawn == drawnCount) return;
    drawnFirst = first;
    drawnCount = drawn;
    showsOtherwise();
}

void PRFilledPolygon::updateBounds() {
    // Vertices are in pixels; the node draws them in points.
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    auto grow = [&](const rl::Vec2* v, int n) {
        for (int i = 0; i < n; ++i) {
            // x1 below x0 marks a box that holds nothing yet, so the first vertex sets all four
            // sides.
            if (x1 < x0) {
                x0 = x1 = v[i].x;
                y0 = y1 = v[i].y;
            }
            x0 = std::min(x0, v[i].x);
            x1 = std::max(x1, v[i].x);
            y0 = std::min(y0, v[i].y);
            y1 = std::max(y1, v[i].y);
        }
    };
    grow(triangleVertices.data(), vertexCount);
    // Only the first borderCount entries count; the buffer is sized for the most a band could
    // need.
    grow(borderVertices.data(), borderCount);
    const float csf = contentScale() > 0 ? contentScale() : 1;
    bounds = x1 < x0 ? rl::Rect{} : rl::Rect{x0 / csf, y0 / csf, (x1 - x0) / csf, (y1 - y0) / csf};
}

// ---- textures

void PRFilledPolygon::setTexture(rl::Texture* tex) {
    texture = tex;
    if (texture) {
        // Repeat on both axes is required: the coordinates are pixel positions divided by the
        // texture's width and run far past 1. At a width of 256, x = 640 gives 2.5.
        texture->setTexParameters(
            {rl::TexFilter::Nearest, rl::TexFilter::Nearest, rl::TexWrap::Repeat, rl::TexWrap::Repeat});
    }
    updateBlendFunc();
    calculateTextureCoordinates();
    showsOtherwise();
}

void PRFilledPolygon::calculateTextureCoordinates() {
    if (!texture || texture->pixelsWide() <= 0) return;
    // Coordinates follow the world position, so the pattern stays put while the window moves.
    float P = static_cast<float>(texture->pixelsWide());
    for (int i = 0; i < vertexCount; ++i)
        textureCoordinates[i] = {triangleVertices[i].x / P, triangleVertices[i].y / P};
    // The cached quads carry the old coordinates.
    fillQuads.clear();
    showsOtherwise();
}

// ---- band

bool PRFilledPolygon::isUpperEdge(rl::Vec2 p, rl::Vec2 q, bool counterClockwise) {
    // The outward normal (the band's offset on a clockwise outline, its opposite otherwise) points
    // up by at least half its length.
    const float up = BorderBand::offset(p, q).y;
    // The offset's y is 18 times the cosine of the edge's angle, so the limit of 9 admits slopes
    // up to 60 degrees. A level top edge gives +18 on a clockwise outline and -18 on a
    // counterclockwise one, hence the sign change.
    return (counterClockwise ? -up : up) >= 0.5f * BorderBand::kWidth;
}

// Reads the outline in pixels, works in points and returns the number of vertices written, in
// pixels again. The caller provides room for count * 10 entries in both arrays. Across the band
// the texture runs from 0 at the outer side to t at the outline; along it, u starts at x / T and
// grows with the edge's length. With T = 72, a level edge from x = 36 that is 72 long runs from
// 0.5 to 1.5.
int PRFilledPolygon::buildBorder(const rl::Vec2* points, int count, float T, float csf, rl::Vec2* vertices,
                                 rl::Vec2* texCoords, bool upperEdgesOnly) {
    if (count <= 0 || !(T > 0)) return 0;
    if (!(csf > 0)) csf = 1;
    const int capacity = count * 10;
    const float t = BorderBand::kWidth / T;
    int n = 0;
    rl::Vec2 firstTop, lastTop;
    float twiceArea = 0;
    for (int i = 0; i < count; ++i) {
        const rl::Vec2 a = points[i], b = points[(i + 1) % count];
        // Shoelace sum: positive for a counterclockwise outline, such as (0,0), (1,0), (1,1),
        // (0,1), which gives 2.
        twiceArea += a.x * b.y - b.x * a.y;
    }
    auto banded = [&](int i) {
        return !upperEdgesOnly ||
               isUpperEdge(points[(i + count) % count], points[(i + 1) % count], twiceArea > 0);
    };
    for (int i = 0; i < count; ++i) {
        rl::Vec2 p = points[i] * (1 / csf);
        rl::Vec2 q = points[(i + 1) % count] * (1 / csf);
        rl::Vec2 o = BorderBand::offset(p, q);
        rl::Vec2 pTop = p + o, qTop = q + o;
        float len = (q - p).length();
        if (!banded(i)) {
            // No band here, and no joint to the edges either side.
            if (i == 0) firstTop = pTop;
            lastTop = qTop;
            continue;
        }
        // The joint fills the wedge between the previous band's end and this one's start, around
        // the shared corner p. lastTop belongs to edge i - 1 here, as banded and skipped edges
        // both set it.
        if (i > 0) {
            if (banded(i - 1)) {
                const rl::Vec2 v[3] = {pTop, lastTop, p};
                const rl::Vec2 uv[3] = {{pTop.x / T, 0}, {lastTop.x / T, 0}, {p.x / T, t}};
                BorderBand::addTriangle(vertices, texCoords, n, capacity, v, uv);
            }
        } else {
            firstTop = pTop;
        }
        // The last edge also closes the ring: its q is the first point, and firstTop has been kept
        // since edge 0 for this joint.
        if (i == count - 1 && banded(0)) {
            const rl::Vec2 v[3] = {firstTop, qTop, q};
            const rl::Vec2 uv[3] = {{firstTop.x / T, 0}, {qTop.x / T, 0}, {q.x / T, t}};
            BorderBand::addTriangle(vertices, texCoords, n, capacity, v, uv);
        }
        // The strip between the edge and its offset is cut along the diagonal from qTop to p into
        // two triangles.
        const rl::Vec2 v1[3] = {pTop, qTop, p};
        const rl::Vec2 uv1[3] = {{pTop.x / T, 0}, {(pTop.x + len) / T, 0}, {p.x / T, t}};
        BorderBand::addTriangle(vertices, texCoords, n, capacity, v1, uv1);
        const rl::Vec2 v2[3] = {qTop, q, p};
        const rl::Vec2 uv2[3] = {{(pTop.x + len) / T, 0}, {(p.x + len) / T, t}, {p.x / T, t}};
        BorderBand::addTriangle(vertices, texCoords, n, capacity, v2, uv2);
        lastTop = qTop;
    }
    for (int i = 0; i < n; ++i) vertices[i] = vertices[i] * csf;
    return n;
}

// ---- drawing

void PRFilledPolygon::visiblePieces(rl::Renderer& r, const rl::Affine& nodeToWorld, int& first,
                                    int& end) const {
    first = drawnFirst;
    end = drawnFirst + drawnCount;
    if (pieceFirst.empty()) return;
    // Pieces lie side by side along the line: the view sees a run of them.
    const int pieces = static_cast<int>(pieceBounds.size());
    // Finds the last piece that starts at or before first: with starts 0, 30, 66 and first = 30,
    // upper_bound stops at 66 and p is 1.
    int p =
        static_cast<int>(std::upper_bound(pieceFirst.begin(), pieceFirst.end(), first) - pieceFirst.begin()) -
        1;
    p = std::max(p, 0);
    int seenFirst = -1, seenEnd = -1;
    for (; p < pieces && pieceFirst[p] < end; ++p) {
        if (!r.isVisible(nodeToWorld.applyToBounds(pieceBounds[p]))) continue;
        if (seenFirst < 0) seenFirst = pieceFirst[p];
        // An unseen piece between two seen ones is drawn as well, because the result is a single
        // unbroken range.
        seenEnd = pieceFirst[p + 1];
    }
    if (seenFirst < 0) {
        end = first;
        return;
    }
    // Seen pieces can reach past the drawn range, so the result is cut back to it.
    first = std::max(first, seenFirst);
    end = std::min(end, seenEnd);
}

// Kept view bounds let the layer skip this node, so they must go whenever the content changes, or
// a node that has grown into view could stay hidden.
void PRFilledPolygon::showsOtherwise() {
    dropViewBounds();
    changed();
}

void PRFilledPolygon::draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t /*worldOpacity*/) {
    // Kept for the layer's view: while it stays off screen (a module behind the camera), the
    // layer does not even visit it.
    const rl::Rect shows = nodeToWorld.applyToBounds(bounds);
    keepViewBounds(shows);
    if (!r.isVisible(shows)) return;
    float csf = contentScale();
    // The fill shows the texture alone; the band is modulated by white: both hand in white vertices.
    int first = 0, end = 0;
    visiblePieces(r, nodeToWorld, first, end);
    // The cache and the renderer count in triangles: vertices 30 to 66 are 12 triangles starting
    // at number 10.
    if (texture && end > first) {
        const rl::Vertex* q =
            fillQuads.quads(triangleVertices.data(), textureCoordinates.data(), vertexCount / 3, first / 3,
                            (end - first) / 3, nodeToWorld, csf);
        r.drawQuads(texture.get(), q, (end - first) / 3, blendFunc);
    }
    // Drawn after the fill so that it lies on top, and as a whole: the pieces divide only the
    // fill.
    if (hasBorder && borderTexture && borderCount > 0) {
        const rl::Vertex* q = borderQuads.quads(borderVertices.data(), borderTexCoords.data(),
                                                borderCount / 3, 0, borderCount / 3, nodeToWorld, csf);
        r.drawQuads(borderTexture.get(), q, borderCount / 3, blendFunc);
    }
}
