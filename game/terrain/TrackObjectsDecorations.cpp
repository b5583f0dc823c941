// What the finished hill line gets at scene assembly: the HUD's miniature of the track, coins and
// trees along the ground and the module edges, the start and finish markers, and the random
// obstacles of hard mode.
//
// Sections: way points · scatter · ground decorations and markers · hard-mode obstacles
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "terrain/HillTerrain.h"
#include "terrain/TrackObjects.h"

namespace {

constexpr float kCoinStep = 24;     // pixels of ground per scatter spot
constexpr float kBarrierStep = 32;  // pixels of ground per obstacle spot
constexpr int kHardFromLevel = 4;
constexpr int kZTreeBack = -20, kZTreeFront = -5;
constexpr int kZStart = -20, kZFinish = -5;

// An edge the decorations may stand on: it runs left to right and has ground at an end.
bool isSurfaceEdge(rl::Vec2 a, rl::Vec2 b) { return b.x > a.x && (a.y > 0 || b.y > 0); }

}  // namespace

// ---- way points

void TrackObjects::generateWayPoints() {
    const HillTerrain& terrain = objectsTerrain();
    wayPointCount = 0;
    const int n = std::min(terrain.hillVertexCount, kMaxWayPoints);
    if (n <= 0) return;
    rl::Vec2 lo{0, 0}, hi{0, 0};
    for (int i = 0; i < n; ++i) {
        const rl::Vec2 v = terrain.hillVertices[i];
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    // A line with no extent along an axis maps onto the miniature's edge instead of dividing by 0.
    const float sx = (hi.x - lo.x) / 250, sy = (hi.y - lo.y) / 10;
    for (int i = 0; i < n; ++i) {
        const rl::Vec2 v = terrain.hillVertices[i];
        const rl::Vec2 m{sx > 0 ? (v.x - lo.x) / sx : 0, sy > 0 ? (v.y - lo.y) / sy : 0};
        if (wayPointCount > 0) {
            const rl::Vec2 last = wayPoints[wayPointCount - 1];
            if (std::abs(m.x - last.x) + std::abs(m.y - last.y) <= 10) continue;
        }
        wayPoints[wayPointCount++] = m;
    }
    const rl::Size win = objectsWinSize();
    const rl::Vec2 shift{(win.width - 250) / 2, 0.04f * win.height};
    for (int i = 0; i < wayPointCount; ++i) wayPoints[i] = wayPoints[i] + shift;
}

// ---- scatter

bool TrackObjects::scatterCoin(rl::Vec2 base) {
    const int level = GameManager::sharedGameManager()->currentLevel;
    const rl::Vec2 spot{base.x, base.y + 32.0f * (objectsRand() % 3) + 32};
    if (objectsRand() % 16 == 1) {
        addReward(spot, 1);
        return true;
    }
    // The rarer coin grows a little less rare in later levels: 1 in 180 at level 1, 1 in 120 at 90.
    if (objectsRand() % ((90 - level / 3) * 2) == 1) {
        addReward(spot, 2);
        return true;
    }
    return false;
}

bool TrackObjects::scatterTree(rl::Vec2 base, int firstTree, int treeKinds) {
    if (objectsRand() % 16 != 1) return false;
    char name[32];
    std::snprintf(name, sizeof name, "tree%d.png", objectsRand() % treeKinds + firstTree);
    rl::Sprite* tree = rl::Sprite::create(name);
    tree->setAnchorPoint({0.5f, 0.1f});
    tree->setPosition(base);
    tree->setTag(kTagTree);
    const int z = objectsRand() % 2 == 1 ? kZTreeBack : kZTreeFront;
    if (rl::Node* layer = objectsLayer()) layer->addChild(tree, z, kTagTree);
    if (z == kZTreeFront && frontTreeCount < kMaxFrontTrees) frontTrees[frontTreeCount++] = tree;
    return true;
}

bool TrackObjects::frontTreeNearRider(const rl::Rect& rider) const {
    const short* end = frontTreeOrder + frontTreeBoxCount;
    // No box whose left edge lies further left than the widest box can reach the rider.
    const short* it = std::partition_point(frontTreeOrder, end, [&](short i) {
        return frontTreeBoxes[i].box.minX() + widestFrontTree < rider.minX();
    });
    for (; it != end && frontTreeBoxes[*it].box.minX() <= rider.maxX(); ++it)
        if (frontTreeBoxes[*it].box.intersects(rider)) return true;
    return false;
}

void TrackObjects::fadeFrontTrees(const rl::Rect& rider) {
    if (frontTreeCount < frontTreeBoxCount) frontTreeBoxCount = 0;  // a new set of trees
    if (frontTreesSettledAwayFrom(rider)) return;
    bool boxesChanged = frontTreeBoxCount != frontTreeCount;
    bool solid = true;
    for (int i = 0; i < frontTreeCount; ++i) {
        rl::Sprite* tree = frontTrees[i];
        FrontTreeBox& known = frontTreeBoxes[i];
        const rl::Vec2 at = tree->getPosition();
        if (i >= frontTreeBoxCount || !(at == known.position)) {
            known = {at, tree->boundingBox()};
            boxesChanged = true;
        }
        const int target = known.box.intersects(rider) ? kFrontTreeSeeThrough : 255;
        const int now = tree->getOpacity();
        if (now == target) {
            solid = solid && now == 255;
            continue;
        }
        const int step = std::min(kFrontTreeFadeStep, std::abs(target - now));
        const int next = now + (target > now ? step : -step);
        tree->setOpacity(static_cast<uint8_t>(next));
        solid = solid && next == 255;
    }
    frontTreeBoxCount = frontTreeCount;
    if (boxesChanged) {
        widestFrontTree = 0;
        for (int i = 0; i < frontTreeCount; ++i) {
            frontTreeOrder[i] = static_cast<short>(i);
            widestFrontTree = std::max(widestFrontTree, frontTreeBoxes[i].box.size.width);
        }
        std::sort(frontTreeOrder, frontTreeOrder + frontTreeCount, [this](short a, short b) {
            return frontTreeBoxes[a].box.minX() < frontTreeBoxes[b].box.minX();
        });
    }
    frontTreesSolid = solid;
}

void TrackObjects::decorateModuleEdgeObjects(rl::Vec2 a, rl::Vec2 b) {
    if (b.x - a.x <= kCoinStep) return;
    const rl::Vec2 mid = (a + b) * 0.5f;
    scatterTree(mid, 8, 8);  // trees 8 to 15 suit the narrow strips
    scatterCoin(mid);
}

// ---- ground decorations and markers

void TrackObjects::insertStaticGroundObjects() {
    const HillTerrain& terrain = objectsTerrain();
    const rl::Vec2* v = terrain.hillVertices;
    int count = 0;
    for (int i = 1; i < terrain.hillVertexCount; ++i) {
        const rl::Vec2 a = v[i - 1], b = v[i];
        if (!isSurfaceEdge(a, b)) continue;
        const int k = static_cast<int>(std::abs(b.x - a.x) / kCoinStep);
        for (int j = 0; j < k; ++j) {
            const rl::Vec2 p = a + (b - a) * (static_cast<float>(j) / k);
            count += scatterCoin({p.x + 64, p.y});
            count += scatterTree(p, 1, 18);
        }
    }

    rl::Node* layer = objectsLayer();
    rl::Sprite* start = rl::Sprite::create("go.png");
    start->setAnchorPoint({0, 0});
    start->setPosition(1.5f * start->getContentSize().width, terrain.hillVertexCount > 0 ? v[0].y : 0);
    if (layer) layer->addChild(start, kZStart);
    // The finish flag's right edge stands on the track end.
    rl::Sprite* finish = rl::Sprite::create("dest.png");
    finish->setAnchorPoint({1, 0});
    finish->setPosition(terrain.hillOffsetX,
                        terrain.hillVertexCount > 0 ? v[terrain.hillVertexCount - 1].y : 0);
    if (layer) layer->addChild(finish, kZFinish);
    rl::log("scount:%d", count);
}

// ---- hard-mode obstacles

void TrackObjects::insertDynamicGroundObjectsWhole() {
    const HillTerrain& terrain = objectsTerrain();
    const GameManager* gm = GameManager::sharedGameManager();
    const bool random = gm->currentLevel >= kHardFromLevel && gm->difficulty == 1;
    barrierStep = 0;
    barrierPointCount = 0;
    std::fill(std::begin(barrierPoints), std::end(barrierPoints), rl::Vec2{0, 0});
    stoneQuota = woodQuota = drumQuota = pumpkinQuota = 0;
    const rl::Vec2* v = terrain.hillVertices;
    for (int i = 1; i < terrain.hillVertexCount; ++i) {
        const rl::Vec2 a = v[i - 1], b = v[i];
        if (!isSurfaceEdge(a, b)) continue;
        barrierStep = 8;
        const int k = static_cast<int>(std::abs(b.x - a.x) / kBarrierStep);
        for (int j = 0; j < k; ++j)
            if (random) intertToBarrierBuffer(a + (b - a) * (static_cast<float>(j) / k));
    }
    applyBarrierBuffer();
}

void TrackObjects::intertToBarrierBuffer(rl::Vec2 p) {
    const float halfWin = objectsWinSize().width / 2;
    // Nothing within half a screen of either end: a clear start and a clear run-in.
    if (barrierPointCount > kMaxBarrierSpots - 1 || p.x < halfWin ||
        p.x > objectsTerrain().hillOffsetX - halfWin)
        return;
    barrierPoints[barrierPointCount++] = p;
    if (stoneQuota + woodQuota + drumQuota + pumpkinQuota > getMaxBarrier()) return;
    if (objectsRand() % 16 == 1) {
        ++stoneQuota;
    } else if (objectsRand() % 32 == 1) {
        ++woodQuota;
    } else if (objectsRand() % 32 == 1) {
        ++drumQuota;
    } else if (objectsRand() % 32 == 1) {
        ++pumpkinQuota;
    }
}

void TrackObjects::applyBarrierBuffer() {
    const int n = barrierPointCount;
    if (n < 1) return;
    for (int s = 0; s < n / 2; ++s) {
        const int i = objectsRand() % n;
        const int j = objectsRand() % n;
        if (i != j) std::swap(barrierPoints[i], barrierPoints[j]);
    }
    const rl::Vec2 offset{static_cast<float>(barrierStep), static_cast<float>(barrierStep)};
    int next = 0;
    for (int q = 0; q < stoneQuota && next < n; ++q)
        addStone(barrierPoints[next++] + offset, objectsRand() % 8 + 1);
    for (int q = 0; q < woodQuota && next < n; ++q) addStaticWood(barrierPoints[next++] + offset);
    for (int q = 0; q < drumQuota && next < n; ++q)
        addDrum(barrierPoints[next++] + offset, objectsRand() % 8 + 1);
    for (int q = 0; q < pumpkinQuota && next < n; ++q)
        addPumpkin(barrierPoints[next++] + offset, objectsRand() % 10 + 1);
}
