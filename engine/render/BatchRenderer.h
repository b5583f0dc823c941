#pragma once
// The part of every renderer that does not touch a GPU: the letterboxed viewport, the batch (quads,
// triangle lists and line strips gathered until the bound texture or the blend mode changes; the
// pictures of an atlas page share their page's texture), line strips turned into triangles, and
// the per-frame counters. The GL and null renderers
// derive from it, so a headless run counts exactly the draw calls a drawn one makes.
#include <vector>

#include "render/Renderer.h"
#include "render/Texture.h"

namespace rl {

class BatchRenderer : public Renderer {
public:
    // Quads gathered per draw call before the batch is flushed for room.
    static constexpr int kMaxBatchQuads = 4096;

    // Uniform scale of the design size into the drawable, centred; black bars fill the rest.
    static Viewport letterbox(int drawableW, int drawableH, Size design);

    void beginFrame(int drawableW, int drawableH, Size design, Color4F clear) override;
    void endFrame() override;
    void drawQuad(const Texture* texture, const Vertex quad[4], BlendMode blend) override;
    void drawBoundQuad(const Texture* texture, const Vertex quad[4], BlendMode blend) override;
    void drawTriangles(const Texture* texture, const Vertex* v, int count, TexEnv env,
                       BlendMode blend) override;
    void drawLineStrip(const Vec2* points, int count, float width, Color4F color) override;
    void setClip(const Rect& designRect) override;
    void drawQuads(const Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) override;
    bool keepsViews() const override { return true; }
    bool startKeeping(KeptDrawing* into) override {
        if (keeping_) return false;  // one at a time: an inner one goes into the outer
        keeping_ = into;
        return true;
    }
    void stopKeeping() override { keeping_ = nullptr; }
    void pushView(const Affine& localToWorld) override;
    void popView() override;
    void drawOverBars(const Texture* texture, const Vertex quad[4]) override;
    void setDrawOverBars(bool on) override;
    FrameStats lastFrameStats() const override { return last_; }
    Viewport viewport() const override { return viewport_; }

    // Counters of the frame being drawn (lastFrameStats() is the finished one).
    FrameStats currentFrameStats() const { return current_; }
    bool inFrame() const { return inFrame_; }
    Size designSize() const { return design_; }
    // Pixels of the drawable per design point.
    float designScale() const { return scale_; }

    // Triangles (as a list) for a line strip of the given width, mitred at the joints.
    static void tessellateLineStrip(const Vec2* points, int count, float width, Color4B color,
                                    std::vector<Vertex>& out);

protected:
    // Hooks for the backend. A scissor rectangle is in drawable pixels (origin bottom left).
    virtual void onBeginFrame(int drawableW, int drawableH, const Viewport& vp, Color4F clear) = 0;
    virtual void onEndFrame() = 0;
    // quadCount quads of 4 vertices each (bottom-left, bottom-right, top-left, top-right); texture
    // is the one to bind (an atlas page for packed pictures), null for the white texel.
    virtual void submitQuads(const Texture* texture, BlendMode blend, const Vertex* v, int quadCount) = 0;
    virtual void onScissor(const Viewport& pixels) = 0;
    // Whether drawing reaches the whole drawable (the bars) or only the letterboxed viewport.
    virtual void onWholeDrawable(bool /*on*/) {}

    // Draws what the batch holds (one draw call) and empties it.
    void flush();
    // The transform of the batch being submitted: its positions are in this view's space (the
    // identity outside any view).
    const Affine& batchView() const { return batchView_; }

private:
    void addDrawCall(int vertices);
    // Makes room for `quads` more quads drawn with `texture` (null: a flat colour, whose texture
    // coordinates land in whiteUV) and returns the texture the batch binds.
    const Texture* prepareBatch(const Texture* texture, BlendMode blend, int quads, Vec2& whiteUV) {
        // Most quads join the batch as it is: the same picture page, blend and view, and room left.
        if (texture && batchCount_ != 0 && texture->drawTexture() == batchTexture_ && blend == batchBlend_ &&
            viewId_ == batchViewId_ && batchCount_ + static_cast<std::size_t>(quads) * 4 <= batch_.size())
            return batchTexture_;
        return startBatch(texture, blend, quads, whiteUV);
    }
    const Texture* startBatch(const Texture* texture, BlendMode blend, int quads, Vec2& whiteUV);
    // Room for `quads` more quads at the end of the batch (prepareBatch has made sure it fits).
    Vertex* extendBatch(int quads) {
        Vertex* out = batch_.data() + batchCount_;
        batchCount_ += static_cast<std::size_t>(quads) * 4;
        return out;
    }
    void addTriangles(const Texture* texture, const Vertex* v, int count, bool white, BlendMode blend);
    void setView(const Affine& toWorld);
    void breakKeeping() {
        if (keeping_) keeping_->broken = true;
    }
    KeptDrawing* keeping_ = nullptr;

    // The batch: room for kMaxBatchQuads quads made once, batchCount_ vertices of it in use.
    std::vector<Vertex> batch_ = std::vector<Vertex>(static_cast<std::size_t>(kMaxBatchQuads) * 4);
    std::size_t batchCount_ = 0;
    std::vector<Vertex> lineQuads_;  // the last line strip's triangles, as quads
    std::vector<Vertex> scratch_;
    std::vector<Vec2> lastLine_;  // ... and what they were made from
    Vec2 lineWhite_;              // the white texels stamped into them
    float lastLineWidth_ = 0;
    Color4F lastLineColor_;                   // the colour the last line was asked in
    Color4B lineColor8_{255, 255, 255, 255};  // and in bytes (white: the default asked)
    const Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Premultiplied;
    Viewport viewport_;
    Size design_;
    float scale_ = 1;
    FrameStats current_, last_;
    bool inFrame_ = false;
    // The views pushed and not yet popped (their transforms to the design space), the current
    // one's transform, the design area seen from it, and the batch's own.
    struct PushedView {
        Affine toWorld;
        unsigned id;
    };
    std::vector<PushedView> views_;
    Size drawable_;          // pixels
    Rect shows_;             // what can show, in design points: the design area, or the bars too
    bool overBars_ = false;  // the bars too
    Affine view_, batchView_;
    unsigned viewId_ = 0, batchViewId_ = 0, lastViewId_ = 0;  // 0: the design space itself

protected:
    bool culls_ = true;  // false: everything handed in is drawn, seen or not (to compare with)
};

}  // namespace rl
