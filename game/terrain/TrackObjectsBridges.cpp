// Bridges over the gaps of the hill line: hanging chains of planks or logs fixed to the ground
// anchor at both banks, and rows of floating drums held up by a lift while they lie in their water.
//
// Sections: hanging bridges · floating drums · the drums' lift
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>

#include "bike/Box2DSprite.h"
#include "state/GameManager.h"
#include "terrain/HillTerrain.h"
#include "terrain/TrackObjects.h"

namespace {

constexpr float PTM = HillTerrain::PTM_RATIO;
constexpr int kZBridge = 0;
constexpr int kZDrums = -20;

// Bridge pieces weigh like the bike that crosses them, so every bike sags a bridge alike.
float pieceDensity() { return GameManager::getMotoParam().density; }

}  // namespace

// ---- hanging bridges

void TrackObjects::createBridge(float y, int n) { createHangingBridge(y, n, "board3.png", false); }

void TrackObjects::createBridge2(float y, int n) { createHangingBridge(y, n, "wood1.png", true); }

void TrackObjects::createHangingBridge(float y, int n, const char* picture, bool logs) {
    HillTerrain& terrain = objectsTerrain();
    b2World* world = objectsWorld();
    b2Body* anchor = objectsGroundBody();
    if (!world || !anchor) return;
    const FixtureSpec spec{pieceDensity(), 0.2f, 0.0f};
    b2Body* prev = anchor;
    Box2DSprite* last = nullptr;
    for (int i = 0; i < n; ++i) {
        const float x = terrain.hillOffsetX;
        Box2DSprite* piece = placeObject(picture, kTagBridgePiece, kZBridge, {x, y}, false);
        const float w = piece->getContentSize().width;
        piece->setPosition(x + w / 2, y);  // where its body starts; the sync step keeps it there
        b2Body* body = createObjectBody(piece, b2_dynamicBody);
        if (logs) {
            addCircleFixture(piece, spec);
        } else {
            addBoxFixture(piece, 0.5f, spec);
        }
        b2RevoluteJointDef jd;  // no limit, no motor, joined bodies do not collide
        jd.Initialize(prev, body, b2Vec2(body->GetPosition().x - w / 2 / PTM, y / PTM));
        world->CreateJoint(&jd);
        // Each piece overlaps the one before by a tenth of its width.
        terrain.hillOffsetX = static_cast<float>(static_cast<double>(terrain.hillOffsetX) + 0.9 * w);
        prev = body;
        last = piece;
    }
    if (!last) return;
    const float w = last->getContentSize().width;
    b2RevoluteJointDef jd;
    jd.Initialize(last->body, anchor, b2Vec2(last->body->GetPosition().x + w / 2 / PTM, y / PTM));
    world->CreateJoint(&jd);
}

// ---- floating drums

void TrackObjects::createBridge3(float y, int n) { createFloatingDrums(y, n, 1); }

void TrackObjects::createBridge4(float y, int n) { createFloatingDrums(y, n, 2); }

void TrackObjects::createFloatingDrums(float y, int n, int spacing) {
    HillTerrain& terrain = objectsTerrain();
    const float density = 2 * pieceDensity();
    char name[32];
    std::snprintf(name, sizeof name, "drum%d.png", objectsRand() % 4 + 1);
    // The first drum's picture is made before the count is looked at and sets the water's span.
    auto* first = new Box2DSprite();
    first->initWithFile(name);
    first->autorelease();
    const float start = terrain.hillOffsetX;
    const float spanTo = start + spacing * first->getContentSize().width * n;
    for (int i = 0; i < n; ++i) {
        Box2DSprite* drum = first;
        if (i > 0) {
            std::snprintf(name, sizeof name, "drum%d.png", objectsRand() % 4 + 1);
            drum = new Box2DSprite();
            drum->initWithFile(name);
            drum->autorelease();
        }
        const float w = drum->getContentSize().width;
        drum->setTag(kTagFloatingDrum);
        drum->setPosition(terrain.hillOffsetX + w / 2, y);
        drum->refY = y;
        drum->spanFrom = start;
        drum->spanTo = spanTo;
        if (rl::Node* layer = objectsLayer()) layer->addChild(drum, kZDrums, kTagFloatingDrum);
        b2Body* body = createObjectBody(drum, b2_dynamicBody);
        addCircleFixture(drum, {density, 0.0f, 0.1f});
        // A first lift so the row starts afloat; it acts in the next step.
        if (body)
            body->ApplyForce(body->GetWorldVector(b2Vec2(0, 10 * body->GetMass())), body->GetWorldCenter(),
                             true);
        terrain.hillOffsetX += spacing * w;
    }
}

// ---- the drums' lift

void TrackObjects::applyFloatingDrumBuoyancy(Box2DSprite* drum, b2Body* body) {
    if (!drum || !body) return;
    const rl::Vec2 q = drum->getPosition();
    const float h = drum->getContentSize().height;
    // An empty picture has no depth to float by; it only takes the drag.
    if (drum->spanFrom < q.x && q.x < drum->spanTo && h > 0) {
        const float depth = std::clamp(drum->refY + 0.25f * h - q.y, 0.0f, h);
        if (body->GetType() == b2_dynamicBody) {
            const b2Vec2 lift = body->GetWorldVector(b2Vec2(0, depth * body->GetMass() * 40 / h));
            body->ApplyForce(lift, body->GetWorldCenter(), true);
        }
    }
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(0.98f * body->GetLinearVelocity());
}
