// The backend-independent half of the renderers: letterbox, sprite batching, line tessellation
// and the per-frame counters.
#include "render/BatchRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rl {

Viewport BatchRenderer::letterbox(int drawableW, int drawableH, Size design) {
    Viewport vp;
    if (drawableW <= 0 || drawableH <= 0) return vp;
    if (design.width <= 0 || design.height <= 0) {
        vp.width = drawableW;
        vp.height = drawableH;
        return vp;
    }
    float scale = std::min(drawableW / design.width, drawableH / design.height);
    vp.width = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, drawableW);
    vp.height = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, drawableH);
    vp.x = (drawableW - vp.width) / 2;
    vp.y = (drawableH - vp.height) / 2;
    return vp;
}

void BatchRenderer::beginFrame(int drawableW, int drawableH, Size design, Color4F clear) {
    if (inFrame_) endFrame();
    viewport_ = letterbox(drawableW, drawableH, design);
    design_ = (design.width > 0 && design.height > 0) ? design
                                                      : Size{static_cast<float>(std::max(drawableW, 0)),
                                                             static_cast<float>(std::max(drawableH, 0))};
    scale_ = design_.width > 0 ? viewport_.width / design_.width : 1.0f;
    drawable_ = Size{static_cast<float>(std::max(drawableW, 0)), static_cast<float>(std::max(drawableH, 0))};
    shows_ = Rect{0, 0, design_.width, design_.height};
    overBars_ = false;
    current_ = {};
    batchCount_ = 0;
    views_.clear();
    setView(Affine::identity());
    viewId_ = batchViewId_ = lastViewId_ = 0;
    batchView_ = view_;
    keeping_ = nullptr;
    inFrame_ = true;
    onBeginFrame(drawableW, drawableH, viewport_, clear);
}

void BatchRenderer::endFrame() {
    if (!inFrame_) return;
    flush();
    onEndFrame();
    last_ = current_;
    inFrame_ = false;
}

void BatchRenderer::addDrawCall(int vertices) {
    current_.drawCalls += 1;
    current_.vertices += vertices;
}

void BatchRenderer::flush() {
    if (batchCount_ == 0) return;
    int quads = static_cast<int>(batchCount_ / 4);
    submitQuads(batchTexture_, batchBlend_, batch_.data(), quads);
    addDrawCall(static_cast<int>(batchCount_));
    batchCount_ = 0;
}

void BatchRenderer::setView(const Affine& toWorld) {
    view_ = toWorld;
    if (!culls_) return;
    visible_ = toWorld == Affine::identity() ? shows_ : toWorld.inverse().applyToBounds(shows_);
}

void BatchRenderer::pushView(const Affine& localToWorld) {
    breakKeeping();
    views_.push_back({view_, viewId_});
    setView(localToWorld);
    viewId_ = ++lastViewId_;
}

void BatchRenderer::popView() {
    breakKeeping();
    if (views_.empty()) return;
    setView(views_.back().toWorld);
    viewId_ = views_.back().id;
    views_.pop_back();
}

// The batch breaks only where the bound texture, the blend mode or the view must change: pictures
// of one atlas page, triangle lists of the same texture, and flat colours or lines on a page with
// white texels all go into the same draw call. Triangles travel as quads whose fourth corner repeats the
// third (the second triangle of such a quad is empty), so one index pattern serves everything.
const Texture* BatchRenderer::startBatch(const Texture* texture, BlendMode blend, int quads, Vec2& whiteUV) {
    const Texture* bind = texture ? texture->drawTexture() : nullptr;
    if (!texture) {
        // A flat colour samples white texels: the pending page's own when it has them.
        if (batchCount_ != 0 && batchTexture_ && batchTexture_->hasWhite()) {
            bind = batchTexture_;
            whiteUV = batchTexture_->whiteUV();
        } else {
            whiteUV = Vec2{0.5f, 0.5f};
        }
    }
    if (batchCount_ != 0 && (bind != batchTexture_ || blend != batchBlend_ || viewId_ != batchViewId_ ||
                             batchCount_ + static_cast<std::size_t>(quads) * 4 > batch_.size())) {
        flush();
    }
    batchTexture_ = bind;
    batchBlend_ = blend;
    batchView_ = view_;
    batchViewId_ = viewId_;
    return bind;
}

namespace {
// Copies vertices into the batch with their texture coordinates in the texture the batch binds:
// a packed picture's moved into its page, a flat colour's the white texels.
inline void copyBound(Vertex* out, const Vertex* in, std::size_t count, const Texture* texture, Vec2 white) {
    if (!texture) {
        for (std::size_t i = 0; i < count; ++i) out[i] = Vertex{in[i].pos, white, in[i].color};
    } else if (texture->isPacked()) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = Vertex{in[i].pos, texture->drawUV(in[i].uv), in[i].color};
    } else {
        std::copy(in, in + count, out);
    }
}
}  // namespace

void BatchRenderer::drawQuad(const Texture* texture, const Vertex quad[4], BlendMode blend) {
    // drawQuads for one quad, without its loop: the path of every sprite.
    Vec2 white;
    prepareBatch(texture, blend, 1, white);
    Vertex* out = extendBatch(1);
    copyBound(out, quad, 4, texture, white);
    if (keeping_) keeping_->add(texture ? texture->drawTexture() : nullptr, blend, out, 1);
}

void BatchRenderer::drawBoundQuad(const Texture* texture, const Vertex quad[4], BlendMode blend) {
    if (!texture) {
        drawQuad(texture, quad, blend);
        return;
    }
    Vec2 white;
    const Texture* bind = prepareBatch(texture, blend, 1, white);
    Vertex* out = extendBatch(1);
    std::memcpy(out, quad, 4 * sizeof(Vertex));  // a fixed size: copied in place, no library call
    if (keeping_) keeping_->add(bind, blend, out, 1);
}

void BatchRenderer::drawQuads(const Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) {
    for (int done = 0; done < quadCount;) {
        const int n = std::min(quadCount - done, kMaxBatchQuads);
        Vec2 white;
        prepareBatch(texture, blend, n, white);
        Vertex* out = extendBatch(n);
        const Vertex* in = quads + static_cast<std::size_t>(done) * 4;
        copyBound(out, in, static_cast<std::size_t>(n) * 4, texture, white);
        if (keeping_)
            keeping_->add(texture ? texture->drawTexture() : nullptr, blend, out,
                          static_cast<std::size_t>(n));
        done += n;
    }
}

void BatchRenderer::addTriangles(const Texture* texture, const Vertex* v, int count, bool white,
                                 BlendMode blend) {
    breakKeeping();
    // Long lists go in pieces that each fit a batch.
    for (int done = 0; done < count;) {
        const int triangles = std::min((count - done) / 3, kMaxBatchQuads);
        Vec2 whiteUV;
        prepareBatch(texture, blend, triangles, whiteUV);
        Vertex* const first = extendBatch(triangles);
        Vertex* const last = first + static_cast<std::size_t>(triangles) * 4;
        Vertex* out = first;
        const Vertex* in = v + done;
        for (int t = 0; t < triangles; ++t, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = in[2];
        }
        if (!texture) {
            for (Vertex* x = first; x != last; ++x) x->uv = whiteUV;
        } else if (texture->isPacked()) {
            for (Vertex* x = first; x != last; ++x) x->uv = texture->drawUV(x->uv);
        }
        if (white)
            for (Vertex* x = first; x != last; ++x) x->color = Color4B{255, 255, 255, 255};
        done += triangles * 3;
    }
}

void BatchRenderer::drawTriangles(const Texture* texture, const Vertex* v, int count, TexEnv env,
                                  BlendMode blend) {
    count -= count % 3;
    if (!v || count <= 0) return;
    // Replace shows the texel alone: the same shader with white, opaque vertex colours.
    addTriangles(texture, v, count, env == TexEnv::Replace, blend);
}

void BatchRenderer::tessellateLineStrip(const Vec2* p, int count, float width, Color4B color,
                                        std::vector<Vertex>& out) {
    out.clear();
    if (!p || count < 2 || !(width > 0)) return;
    float half = width * 0.5f;
    // Left normal of segment i (from p[i] to p[i+1]); zero for repeated points.
    auto normal = [&](int i) {
        Vec2 d = p[i + 1] - p[i];
        float len = d.length();
        return len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{};
    };
    // Kept between calls: a line a frame allocates nothing.
    static thread_local std::vector<Vec2> left, right;
    left.resize(static_cast<std::size_t>(count));
    right.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vec2 n0 = i > 0 ? normal(i - 1) : normal(0);
        Vec2 n1 = i < count - 1 ? normal(i) : normal(count - 2);
        Vec2 m = n0 + n1;
        float ml = m.length();
        Vec2 offset;
        if (ml < 1e-6f) {
            offset = n1 * half;  // a full turn back: no sensible mitre
        } else {
            m = m * (1.0f / ml);
            float cosHalf = m.x * n1.x + m.y * n1.y;
            // Mitre length grows as 1/cos of half the turn; capped so sharp corners do not spike.
            float len = half / std::max(cosHalf, 0.25f);
            offset = m * len;
        }
        left[i] = p[i] + offset;
        right[i] = p[i] - offset;
    }
    out.reserve(static_cast<std::size_t>(count - 1) * 6);
    auto vert = [&](Vec2 pos) { return Vertex{pos, Vec2{0.5f, 0.5f}, color}; };
    for (int i = 0; i + 1 < count; ++i) {
        if (p[i] == p[i + 1]) continue;
        out.push_back(vert(right[i]));
        out.push_back(vert(right[i + 1]));
        out.push_back(vert(left[i]));
        out.push_back(vert(left[i]));
        out.push_back(vert(right[i + 1]));
        out.push_back(vert(left[i + 1]));
    }
}

void BatchRenderer::drawLineStrip(const Vec2* points, int count, float width, Color4F color) {
    // The colour in bytes, premultiplied: worked out again only for another colour.
    const bool recoloured = !(color == lastLineColor_);
    if (recoloured) {
        auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        float a = std::clamp(color.a, 0.0f, 1.0f);
        lineColor8_ = Color4B{to8(color.r * a), to8(color.g * a), to8(color.b * a), to8(a)};
        lastLineColor_ = color;
    }
    const Color4B c = lineColor8_;
    // A line drawn again as it was (the HUD's map of the track, every frame) keeps its triangles.
    const bool same =
        !recoloured && points && count == static_cast<int>(lastLine_.size()) && width == lastLineWidth_ &&
        (count == 0 ||
         std::memcmp(points, lastLine_.data(), static_cast<std::size_t>(count) * sizeof(Vec2)) == 0);
    if (!same) {
        tessellateLineStrip(points, count, width, c, scratch_);
        // Kept as quads (the fourth corner repeats the third): drawn again, they are only copied.
        lineQuads_.clear();
        for (std::size_t i = 0; i + 2 < scratch_.size(); i += 3)
            lineQuads_.insert(lineQuads_.end(),
                              {scratch_[i], scratch_[i + 1], scratch_[i + 2], scratch_[i + 2]});
        lastLine_.assign(points, points ? points + std::max(count, 0) : points);
        lastLineWidth_ = width;
    }
    breakKeeping();
    if (lineQuads_.empty()) return;
    const int quads = static_cast<int>(lineQuads_.size() / 4);
    if (quads > kMaxBatchQuads) {
        drawQuads(nullptr, lineQuads_.data(), quads, BlendMode::Premultiplied);
        return;
    }
    // A flat colour's texture coordinates are the white texels of the batch it joins: stamped
    // into the kept quads only when those change, then the quads are copied as they are.
    Vec2 white;
    prepareBatch(nullptr, BlendMode::Premultiplied, quads, white);
    if (!(white == lineWhite_) || !same) {
        for (Vertex& v : lineQuads_) v.uv = white;
        lineWhite_ = white;
    }
    std::copy(lineQuads_.begin(), lineQuads_.end(), extendBatch(quads));
}

void BatchRenderer::drawOverBars(const Texture* texture, const Vertex quad[4]) {
    // Already drawing over the bars (the scene that follows does too): the quad joins the batch.
    const bool was = overBars_;
    if (!was) setDrawOverBars(true);
    drawQuad(texture, quad, BlendMode::Premultiplied);
    if (!was) setDrawOverBars(false);
}

void BatchRenderer::setDrawOverBars(bool on) {
    overBars_ = on;
    breakKeeping();
    flush();
    // What can show: the design area, or the whole drawable (the bars too) in design points.
    shows_ = Rect{0, 0, design_.width, design_.height};
    if (on && scale_ > 0)
        shows_ = Rect{-viewport_.x / scale_, -viewport_.y / scale_, drawable_.width / scale_,
                      drawable_.height / scale_};
    setView(view_);
    onWholeDrawable(on);
}

void BatchRenderer::setClip(const Rect& r) {
    breakKeeping();
    flush();
    if (r.size.width <= 0 || r.size.height <= 0) {
        onScissor(viewport_);
        return;
    }
    // Design points → drawable pixels, kept inside the letterboxed viewport.
    float x0 = viewport_.x + r.minX() * scale_, y0 = viewport_.y + r.minY() * scale_;
    float x1 = viewport_.x + r.maxX() * scale_, y1 = viewport_.y + r.maxY() * scale_;
    int ix0 = std::max(viewport_.x, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(viewport_.y, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(viewport_.x + viewport_.width, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(viewport_.y + viewport_.height, static_cast<int>(std::ceil(y1)));
    Viewport s{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
    onScissor(s);
}

}  // namespace rl
