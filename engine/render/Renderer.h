#pragma once
// The drawing interface the scene graph talks to. Coordinates are design points after the
// caller's transform (or in the space of the current view, below); the renderer maps design space
// into the letterboxed viewport.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "render/Texture.h"

namespace rl {

struct Vertex {
    Vec2 pos;       // design points
    Vec2 uv;        // texture coordinates (may exceed 0..1 with repeat wrapping)
    Color4B color;  // premultiplied by the caller where opacity applies
};

enum class BlendMode { Premultiplied, Additive };  // (ONE, ONE_MINUS_SRC_ALPHA) / (ONE, ONE)
enum class TexEnv { Modulate, Replace };           // texel × vertex colour / texel alone

struct FrameStats {
    int drawCalls = 0;
    int vertices = 0;
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the drawable
};

// What a subtree of the scene drew, kept to be handed in again while nothing in it changes: quads
// with their texture coordinates in the texture they bind (flat quads: none), in runs of one bound
// texture and blend mode each.
struct KeptDrawing {
    struct Run {
        const Texture* bind;  // null: flat colour
        BlendMode blend;
        std::size_t first, quads;
    };
    std::vector<Vertex> vertices;
    std::vector<Run> runs;
    bool broken = false;  // something was drawn that is not kept (triangles, lines, clips, views)
    // Adds quads (texture coordinates already in `bind`), starting a run where bind or blend change.
    void add(const Texture* bind, BlendMode blend, const Vertex* v, std::size_t quads) {
        if (runs.empty() || runs.back().bind != bind || runs.back().blend != blend)
            runs.push_back({bind, blend, vertices.size() / 4, 0});
        vertices.insert(vertices.end(), v, v + quads * 4);
        runs.back().quads += quads;
    }
    void clear() {
        vertices.clear();
        runs.clear();
        broken = false;
    }
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;

    // Create a texture from straight (not premultiplied) RGBA8 pixels; the renderer premultiplies.
    virtual unsigned createTexture(int w, int h, const uint8_t* rgba, const TexParams& p) = 0;
    virtual void updateTextureParams(unsigned handle, const TexParams& p) = 0;
    // Replace a rectangle (pixels, origin top left) of a texture with straight RGBA pixels.
    virtual void updateTexture(unsigned /*handle*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/,
                               const uint8_t* /*rgba*/) {}
    // The longest side a texture may have here.
    virtual int maxTextureSize() const { return 1 << 14; }
    // False when textures only need their sizes (a renderer that never shows a pixel).
    virtual bool wantsPixels() const { return true; }
    virtual void deleteTexture(unsigned handle) = 0;

    // Frame: drawable size in pixels and the design size that is letterboxed into it.
    virtual void beginFrame(int drawableW, int drawableH, Size design, Color4F clear) = 0;
    virtual void endFrame() = 0;

    // A textured quad (4 vertices: bottom-left, bottom-right, top-left, top-right); batched.
    // texture may be null for a flat-coloured quad.
    virtual void drawQuad(const Texture* texture, const Vertex quad[4], BlendMode blend) = 0;
    // Custom drawing; flushes the sprite batch first. Triangle list (3 vertices a triangle).
    virtual void drawTriangles(const Texture* texture, const Vertex* v, int count, TexEnv env,
                               BlendMode blend) = 0;
    // A line strip of the given width in points.
    virtual void drawLineStrip(const Vec2* points, int count, float width, Color4F color) = 0;

    // A quad of a picture whose texture coordinates are already in the texture the picture binds
    // (its atlas page's, Texture::drawUV): what a sprite keeps from frame to frame goes in as it is.
    // Renderers that do not batch pages see it as drawQuad in the picture's own coordinates.
    virtual void drawBoundQuad(const Texture* texture, const Vertex quad[4], BlendMode blend) {
        if (!texture || !texture->isPacked()) {
            drawQuad(texture, quad, blend);
            return;
        }
        Vertex own[4];
        for (int i = 0; i < 4; ++i)
            own[i] = Vertex{quad[i].pos, texture->pictureUV(quad[i].uv), quad[i].color};
        drawQuad(texture, own, blend);
    }
    // Quads whose vertices are ready (texture coordinates in the picture's own space, as drawQuad
    // takes them): a list kept from frame to frame goes in with one call.
    virtual void drawQuads(const Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) {
        for (int i = 0; i < quadCount; ++i) drawQuad(texture, quads + 4 * i, blend);
    }

    // Views. A node whose children keep their coordinates while the node itself moves (a scrolling
    // world) pushes its transform: until the matching pop, positions are in that node's space and
    // the renderer applies the transform when it draws, so what does not move in the world hands
    // in the same vertices every frame. Renderers that keep no views are handed world positions.
    virtual bool keepsViews() const { return false; }

    // Keeping: until stopKeeping(), every quad drawn is also added to `into` (false: this renderer
    // keeps nothing). drawKept hands a kept drawing in again, batched as it was the first time.
    virtual bool startKeeping(KeptDrawing* /*into*/) { return false; }
    virtual void stopKeeping() {}
    virtual void drawKept(const KeptDrawing& kept) {
        for (const KeptDrawing::Run& run : kept.runs)
            drawQuads(run.bind, kept.vertices.data() + run.first * 4, static_cast<int>(run.quads), run.blend);
    }
    virtual void pushView(const Affine& /*localToWorld*/) {}
    virtual void popView() {}

    // Whether anything inside these bounds (in the current view's space) can show: drawables
    // outside the view are skipped before their vertices are built. Not virtual: every sprite
    // asks, so the answer is one comparison with what the renderer set as visible.
    bool isVisible(const Rect& bounds) const { return bounds.intersects(visible_); }
    // What shows of the current view, in its space (everything for a renderer that culls nothing).
    const Rect& visibleArea() const { return visible_; }
    // One quad drawn over the whole drawable, letterbox bars included (positions in design points,
    // beyond the design area where they reach into the bars). Backends without bars draw nothing.
    virtual void drawOverBars(const Texture* /*texture*/, const Vertex /*quad*/[4]) {}
    // Until turned off, everything drawn reaches the bars as well (a world that goes on past the
    // design area's edges); turning it off clips to the design area again.
    virtual void setDrawOverBars(bool /*on*/) {}

    // Scissor to a design-space rectangle (clipping of scrolled pages); empty rect turns it off.
    virtual void setClip(const Rect& designRect) = 0;

    virtual FrameStats lastFrameStats() const = 0;
    virtual Viewport viewport() const = 0;
    // The last finished frame as straight RGBA rows, top row first; false when nothing to read.
    virtual bool readPixels(int& w, int& h, std::vector<uint8_t>& rgba) = 0;
    // Keep a copy of every finished frame before it is presented, so readPixels also works after
    // the swap on a real window (screenshots at exit, scripted shots). Costs a read-back a frame.
    virtual void setKeepLastFrame(bool /*on*/) {}
    // After a lost context: forget every GPU object (textures are then recreated by the cache).
    virtual void contextLost() = 0;

protected:
    // Set by renderers that cull to what the current view shows.
    Rect visible_{-1e30f, -1e30f, 2e30f, 2e30f};
};

// Writes straight RGBA rows (top first) as a PNG file.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

}  // namespace rl
