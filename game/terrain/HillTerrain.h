#pragma once
// The ground of a race: the hill line (one polyline in world pixels, built from a level's segments,
// stretched and closed), its static edge body, the drawn window around the camera (fill polygon and
// border band), and the terrain modules (closed polygons of extra ground).
//
// The fill and the band are made once, in pieces of about 12 edges that the window makes as it
// first reaches them: the fill triangulated piece by piece, the band edge by edge. A window that
// moves picks the stretch of both that it draws, so a moving camera costs no triangulation and a
// new piece costs a few short edges.
//
// The race layer derives from this class and answers the few questions below (its world, itself
// as the parent of the terrain's nodes, the camera's left edge); it keeps every member under the
// name the rest of the race uses.
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "terrain/QuadCache.h"
#include "terrain/Triangulate.h"

class b2World;
class b2Body;
class PRFilledPolygon;

class HillTerrain {
public:
    static constexpr float PTM_RATIO = 32.0f;             // pixels per metre
    static constexpr int kMaxHillVertices = 1000;         // capacity of hillVertices
    static constexpr int kMaxBorderStripVertices = 4000;  // most band vertices a window draws
    static constexpr int kFillPieceEdges = 12;  // the fill is triangulated in pieces of about this many edges

    HillTerrain() = default;
    HillTerrain(const HillTerrain&) = delete;
    HillTerrain& operator=(const HillTerrain&) = delete;
    virtual ~HillTerrain() = default;

    // Scene assembly, before the level is built: an empty hill line with slot 0 kept for the left
    // closing vertex, no stretch, no window yet, and the border band's sprite "terrain1.png".
    void initHillTerrain();

    // Appends a level segment: count points in metres around the centre of a box of size pixels
    // that starts at hillOffsetX. Long straight steps are subdivided; hillOffsetX advances by the
    // box width plus a 2-pixel seam.
    void generateHillsFromVerts(const rl::Vec2* verts, int count, rl::Size size);
    // Multiplies every hill vertex and hillOffsetX by the stretch.
    void stretchHillVertice(float sx, float sy);
    // Starts the line at x = 0 and ends it at hillOffsetX, both ends level with their neighbours.
    void insertSideHillVertice();
    // The line changed after its fill and band were made: they are made again with the next
    // window. The steps above call it themselves; so does anything that writes hillVertices.
    void hillLineChanged() {
        groundMade = false;
        xMaxLevels = 0;
        fromWalk = toWalk = {};
    }
    // (Re)builds groundEdgeBody: one edge fixture per line edge that has ground (an end above y 0).
    void resetBox2DBodyWhole();
    // Moves the drawn window with the camera and, when its vertex indices changed, points the fill
    // polygon and the border band at the stretch they draw (the pieces of the fill that overlap
    // the window, the band of its edges). True when the window changed.
    bool resetHillVertices3();
    // Creates moduleBody, the static body that carries every module's edge loop.
    void createModuleBody();
    // Adds a terrain module: count points in metres around the centre of a box of size pixels whose
    // lower-left corner is at position, stretched by terrainScale, filled with "terrain<index>.png"
    // and bordered. Returns its polygon node (a child of the race layer), or null for no points.
    PRFilledPolygon* addDynamicModule(const rl::Vec2* verts, int count, rl::Size size, rl::Vec2 position,
                                      int textureIndex);

    // The race layer's draw step: the hill line's border band over the fill.
    void drawHillBorder(rl::Renderer& r, const rl::Affine& nodeToWorld) const;
    // Teardown: lets go of the fill texture and the border sprite (the nodes and bodies go with the
    // race layer and its world).
    void releaseHillTerrain();

    // ---- terrain state (read by the race, the decorations and the HUD's way points)
    rl::Vec2 hillVertices[kMaxHillVertices];  // world pixels, left to right
    int hillVertexCount = 0;
    float hillOffsetX = 0;              // where the next segment begins; at the end the track end
    rl::Vec2 terrainScale{1.0f, 1.0f};  // (sx, sy)
    int windowFrom = 0, windowTo = 0;   // drawn window, hill vertex indices
    int prevWindowFrom = -1, prevWindowTo = -1;
    rl::RefPtr<rl::Sprite> borderSprite;  // texture of the band; its width is the band's period
    // The window's band, a stretch of the whole line's: pixels (points × content scale).
    const rl::Vec2* borderStripVertices = nullptr;
    const rl::Vec2* borderStripTexCoords = nullptr;
    int borderStripCount = 0;                // a multiple of 3
    int fillFrom = 0, fillTo = 0;            // hill vertex span of the fill pieces drawn
    PRFilledPolygon* fillPolygon = nullptr;  // child of the race layer, created on the first rebuild
    rl::RefPtr<rl::Texture> fillTexture;     // "terrain2.png"
    b2Body* groundEdgeBody = nullptr;
    b2Body* moduleBody = nullptr;

protected:
    // ---- what the race layer provides
    virtual b2World* terrainWorld() const = 0;
    // The node the fill and module polygons are added to (the race layer); its scale is the zoom.
    virtual rl::Node* terrainLayer() = 0;
    // World x at the left screen edge, kept by the camera.
    virtual float terrainViewLeftX() const = 0;
    // Window size in points and content scale factor; the director's by default.
    virtual rl::Size terrainWinSize() const;
    virtual float terrainContentScale() const;
    // Decoration of a module edge from a to b (world pixels) that runs left to right over more than
    // 24 pixels: the coins and trees of the module scatter. Nothing by default.
    virtual void decorateModuleEdge(rl::Vec2 /*a*/, rl::Vec2 /*b*/) {}

private:
    // The window's walks: where each end's walk started and stopped last frame and the edge it
    // walked to (the vertices after the start up to the stop lay short of that edge).
    struct Walk {
        int start = 1 << 30, end = 0;
        float edge = 0;
    };
    Walk fromWalk, toWalk;
    // xMax[k * n + i] is the largest x of the vertices i .. i + 2^k - 1.
    void makeXMaxTable();
    // The largest x of the vertices from .. to (to >= from).
    float maxVertexX(int from, int to) const;
    std::vector<float> xMax;
    int xMaxLevels = 0;

    // The pieces of the line as it is now (none made yet), and the fill polygon, empty.
    void makeGround();
    // Appends piece p's band and fill; pieces are made in order, as the window reaches them.
    void makePiece(int p);

    bool groundMade = false;
    // The band of the pieces made: pixels; texture coordinates.
    std::vector<rl::Vec2> lineBand, lineBandTexCoords;
    rl::Vec2 bandLastTop;  // the top of the last band edge made (a hole edge: its end)
    // Per edge i, where its band begins in lineBand: with the joint to the edge before (the
    // window's band leaves that out on its first edge), and after it. The entry after the last
    // piece made ends the band.
    std::vector<int> edgeBandJoint, edgeBandBody;
    int bandFirst = 0;  // the window's first band vertex in lineBand
    // The pieces: the hill vertex each begins at (one more: the last vertex), and for those made
    // their first vertex in the fill polygon's triangles (one more: the end) and their band's bounds.
    std::vector<int> pieceStart, pieceFirstVertex;
    int piecesMade = 0;
    std::vector<rl::Rect> pieceBandBounds;               // points
    int windowPieceFirst = 0, windowPieceLast = -1;      // the pieces the window draws
    std::vector<Vector2d> pieceContour, pieceTriangles;  // scratch of makePiece
    std::vector<rl::Vec2> pieceFill;
    mutable QuadCache bandQuads;  // what drawHillBorder hands the renderer
};
