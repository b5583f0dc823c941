// Cached quads of the terrain's triangle lists.
#include "terrain/QuadCache.h"

const rl::Vertex* QuadCache::quads(const rl::Vec2* positions, const rl::Vec2* texCoords, int total, int first,
                                   int count, const rl::Affine& nodeToWorld, float contentScale) {
    // The buffer only grows, and growing keeps the quads already made. It may move them, though,
    // so a pointer returned by an earlier call must not be used after a later one.
    if (quads_.size() < static_cast<std::size_t>(total) * 4)
        quads_.resize(static_cast<std::size_t>(total) * 4);
    if (!(nodeToWorld == nodeToWorld_) || contentScale != contentScale_) {
        nodeToWorld_ = nodeToWorld;
        contentScale_ = contentScale;
        const float inv = contentScale > 0 ? 1.0f / contentScale : 1.0f;
        // The scale sits on the right, so it applies first: pixels become points, and then
        // nodeToWorld maps those.
        transform_ = nodeToWorld * rl::Affine{inv, 0, 0, inv, 0, 0};
        from_ = to_ = 0;
    }
    const int last = first + count;
    // Only one stretch is recorded, so it cannot hold a gap. With [10, 20) made, a request for
    // [20, 25) touches it and extends it, while [25, 30) makes the cache start over.
    if (from_ == to_ || last < from_ || first > to_) {
        // Nothing made that joins this stretch: start over with it.
        make(positions, texCoords, first, last);
        from_ = first;
        to_ = last;
    } else {
        if (first < from_) {
            make(positions, texCoords, first, from_);
            from_ = first;
        }
        if (last > to_) {
            make(positions, texCoords, to_, last);
            to_ = last;
        }
    }
    return quads_.data() + static_cast<std::size_t>(first) * 4;
}

void QuadCache::make(const rl::Vec2* positions, const rl::Vec2* texCoords, int from, int to) {
    rl::Vertex* out = quads_.data() + static_cast<std::size_t>(from) * 4;
    for (int t = from; t < to; ++t, out += 4) {
        for (int k = 0; k < 3; ++k) {
            // White: the texture alone, whether the draw modulates or replaces.
            out[k] = rl::Vertex{transform_.apply(positions[3 * t + k]), texCoords[3 * t + k], rl::Color4B{}};
        }
        // The repeated corner gives the quad's second half no area, so only the triangle shows.
        out[3] = out[2];
    }
}
