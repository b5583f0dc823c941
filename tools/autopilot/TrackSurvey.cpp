// Measuring a built level.
#include "TrackSurvey.h"

#include <algorithm>
#include <cmath>

#include "bike/Box2DSprite.h"
#include "race/mainSceneLayer.h"

namespace {
constexpr float kPtm = HillTerrain::PTM_RATIO;
// A climb goes on through dips no deeper than this (pixels): the bumps of a long hill.
constexpr float kClimbDip = 12.0f;
// Slopes are read over stretches at least this long, so a seam's tiny step is no "wall".
constexpr float kSlopeSpan = 24.0f;
}  // namespace

void TrackSurvey::measure(const mainSceneLayer* race) {
    *this = TrackSurvey();
    if (!race) return;
    for (int i = 0; i < race->hillVertexCount; ++i) hill.push_back(race->hillVertices[i]);
    length = race->hillOffsetX;

    if (race->world) {
        for (const b2Body* b = race->world->GetBodyList(); b; b = b->GetNext()) {
            if (b == race->moduleBody) {
                for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                    if (f->GetType() != b2Shape::e_edge) continue;
                    const auto* e = static_cast<const b2EdgeShape*>(f->GetShape());
                    const b2Vec2 a = b->GetWorldPoint(e->m_vertex1), c = b->GetWorldPoint(e->m_vertex2);
                    moduleEdges.push_back({{a.x * kPtm, a.y * kPtm}, {c.x * kPtm, c.y * kPtm}});
                }
                continue;
            }
            const Box2DSprite* s = Box2DSprite::fromBody(b);
            if (!s || (s->getTag() >= 1 && s->getTag() <= 20)) continue;  // bike, rider, coins, goods
            b2AABB box{b2Vec2(0, 0), b2Vec2(0, 0)};
            bool any = false;
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if (f->IsSensor()) continue;
                b2AABB fb;
                f->GetShape()->ComputeAABB(&fb, b->GetTransform(), 0);
                box = any ? b2AABB{b2Min(box.lowerBound, fb.lowerBound), b2Max(box.upperBound, fb.upperBound)}
                          : fb;
                any = true;
            }
            if (any)
                objects.push_back({{box.lowerBound.x * kPtm, box.lowerBound.y * kPtm},
                                   {box.upperBound.x * kPtm, box.upperBound.y * kPtm}});
        }
    }

    // Climbs: from a low point up through shallow dips to the top before a real descent.
    const int n = static_cast<int>(hill.size());
    float low = n ? hill[0].y : 0, lowX = n ? hill[0].x : 0, high = low;
    bool inHole = false;
    for (int i = 0; i < n; ++i) {
        const rl::Vec2 p = hill[i];
        top = std::max(top, p.y);
        if (p.y <= 0) {  // a hole ends the climb, and its far wall is no climb
            inHole = true;
            continue;
        }
        if (inHole || p.y < high - kClimbDip) {  // a real descent ends the climb too
            inHole = false;
            low = high = p.y;
            lowX = p.x;
            continue;
        }
        if (p.y <= low) {  // the climb starts at the last point of its foot
            low = high = p.y;
            lowX = p.x;
        }
        high = std::max(high, p.y);
        if (high - low > highestClimb) {
            highestClimb = high - low;
            climbAt = lowX;
        }
    }

    // The steepest climb, over at least kSlopeSpan of ridden ground (a hole's walls are not ridden).
    for (int i = 0; i < n; ++i) {
        int j = i + 1;
        while (j < n && hill[j].x - hill[i].x < kSlopeSpan) ++j;
        if (j >= n) break;
        bool ground = true;
        for (int k = i; k <= j && ground; ++k) ground = hill[k].y > 0;
        if (!ground || hill[j].y <= hill[i].y) continue;
        steepest = std::max(steepest, std::atan2(hill[j].y - hill[i].y, hill[j].x - hill[i].x) * 57.29578f);
    }

    // Holes: runs of edges with both ends on or below the zero line get no ground.
    for (int i = 0; i + 1 < n;) {
        if (hill[i].y > 0 || hill[i + 1].y > 0) {
            ++i;
            continue;
        }
        const float from = hill[i].x;
        int j = i + 1;
        while (j + 1 < n && hill[j].y <= 0 && hill[j + 1].y <= 0) ++j;
        const float width = hill[j].x - from;
        if (width > largestGap) {
            largestGap = width;
            gapAt = from;
        }
        i = j;
    }
}

float TrackSurvey::heightAt(float x) const {
    for (std::size_t i = 0; i + 1 < hill.size(); ++i) {
        const rl::Vec2 a = hill[i], b = hill[i + 1];
        if (x < a.x || x > b.x) continue;
        if (b.x - a.x < 1e-4f) return std::max(a.y, b.y);
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return 0;
}
