#pragma once
// A node that fills a simple polygon with a repeating texture, optionally with the 18-point
// textured band along every edge. The race layer fills the visible stretch of the hill line with
// one (no band) and every terrain module with one (with band).
//
// Points are in pixels of the node's space (points multiplied by the content scale factor).
#include <vector>

#include "base/Ref.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "terrain/QuadCache.h"
#include "terrain/Triangulate.h"

class PRFilledPolygon : public rl::Node {
public:
    // An empty polygon: no points, no texture, no band (autoreleased).
    static PRFilledPolygon* create();
    // A filled polygon with the given points and fill texture (autoreleased); withBorder (and
    // upperEdgesOnly) are set before the points so that the band is built with them.
    static PRFilledPolygon* filledPolygonWithPoints(const rl::Vec2* points, int count, rl::Texture* texture,
                                                    bool withBorder = false, bool upperEdgesOnly = false);

    bool initWithPoints(const rl::Vec2* points, int count, rl::Texture* texture);
    // Replaces the polygon (in order, the last point joined to the first): triangulates it and, with
    // the border on, rebuilds the band.
    void setPoints(const rl::Vec2* points, int count);
    // The ground's fill, triangulated in pieces along the line: clearFill() drops the fill (and any
    // band); addPiece appends a ready triangle list (three points a triangle, pixels). A draw
    // leaves out the pieces at either end of the drawn range that lie outside the view.
    void clearFill();
    void addPiece(const rl::Vec2* vertices, int count);
    // Draws only the vertices [first, first + count) of the fill (whole triangles); setPoints and
    // clearFill draw the whole fill again.
    void setDrawnRange(int first, int count);
    // Fill texture: nearest filtering, repeat in both directions; recomputes texture coordinates.
    void setTexture(rl::Texture* texture);
    rl::Texture* getTexture() const { return texture.get(); }
    void calculateTextureCoordinates();

    void setBlendFunc(rl::BlendMode b) { blendFunc = b; }
    rl::BlendMode getBlendFunc() const { return blendFunc; }
    void updateBlendFunc() { blendFunc = rl::BlendMode::Premultiplied; }

    // Set before setPoints/initWithPoints.
    void setHasBorder(bool b) { hasBorder = b; }
    bool getHasBorder() const { return hasBorder; }
    // The grass band only on the edges that face up (slopes under 60°): undersides and cliffs of
    // a floating piece show the earth of the fill. Set before setPoints/initWithPoints.
    void setBorderOnUpperEdgesOnly(bool b) { upperEdgesOnly = b; }
    bool getBorderOnUpperEdgesOnly() const { return upperEdgesOnly; }

    // Read-only views for the race and the tests: the fill as drawn (its drawn range).
    int getVertexCount() const { return drawnCount; }
    const rl::Vec2* getTriangleVertices() const { return triangleVertices.data() + drawnFirst; }
    const rl::Vec2* getTextureCoordinates() const { return textureCoordinates.data() + drawnFirst; }
    int getBorderCount() const { return borderCount; }
    const rl::Vec2* getBorderVertices() const { return borderVertices.data(); }
    const rl::Vec2* getBorderTexCoords() const { return borderTexCoords.data(); }
    rl::Texture* getBorderTexture() const { return borderTexture.get(); }

    void draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }

    // The band along the closed polygon points[0..count) (pixels) with texture period T points:
    // 9 vertices per point for two points or more. Returns the number of vertices written; out
    // arrays need room for 10 per point. upperEdgesOnly leaves out the edges that do not face up
    // out of the polygon, and the joints beside them.
    static int buildBorder(const rl::Vec2* points, int count, float T, float contentScale, rl::Vec2* vertices,
                           rl::Vec2* texCoords, bool upperEdgesOnly = false);
    // Whether an edge p→q of a polygon running clockwise (or counter-clockwise) faces up out of
    // it, at most 60° steep: the edges that get the band when only upper edges do.
    static bool isUpperEdge(rl::Vec2 p, rl::Vec2 q, bool counterClockwise = false);

    // Bounds in points of count positions in pixels (an empty rect for none).
    static rl::Rect pixelBounds(const rl::Vec2* positions, int count, float contentScale);

    PRFilledPolygon() = default;

protected:
    ~PRFilledPolygon() override = default;

private:
    void updateBounds();
    // What the node draws changed: the bounds kept for the layer's view and any kept drawing
    // around it are out of date.
    void showsOtherwise();
    // The pieces' vertices [first, end) of the drawn range that are in view (none: first == end).
    void visiblePieces(rl::Renderer& r, const rl::Affine& nodeToWorld, int& first, int& end) const;

    // The arrays keep their capacity across setPoints: the ground fill gets new points whenever the
    // drawn window moves, and after the first windows that costs no allocation.
    int vertexCount = 0;
    int drawnFirst = 0, drawnCount = 0;
    std::vector<rl::Vec2> triangleVertices;
    std::vector<rl::Vec2> textureCoordinates;
    rl::RefPtr<rl::Texture> texture;
    rl::BlendMode blendFunc = rl::BlendMode::Premultiplied;
    bool hasBorder = false;
    bool upperEdgesOnly = false;
    rl::RefPtr<rl::Texture> borderTexture;
    std::vector<rl::Vec2> borderVertices;
    std::vector<rl::Vec2> borderTexCoords;
    int borderCount = 0;
    rl::Rect bounds;  // of the fill and band, in the node's points: off screen, nothing is transformed
    std::vector<int> pieceFirst;        // of the pieces added, and one more entry: their end
    std::vector<rl::Rect> pieceBounds;  // in the node's points
    std::vector<Vector2d> contour;      // scratch for the triangulator
    std::vector<Vector2d> triangles;
    // What the last draws handed to the renderer, reused while the transform stays.
    QuadCache fillQuads, borderQuads;
};
