// What a level places besides its ground: the plank bridge, the other placed objects, and the
// scatter along the ground (coins, trees, markers, hard mode's obstacles, the track profile).
#include <string_view>

#include "base/Log.h"
#include "levels/LevelData.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

namespace {
constexpr float PTM = HillTerrain::PTM_RATIO;
}

void mainSceneLayer::placeLevelObject(const LevelStep& step) {
    const std::string_view name(step.name);
    if (name == "createBridge") {
        createBridge(step.args[0], static_cast<int>(step.args[1]));
        return;
    }
    // The catalogue of boards, logs, boxes, drums and water is not in the game yet: the level is
    // ridden without them.
    rl::log("level %d: %s (line %d) is not placed", GameManager::sharedGameManager()->currentLevel, step.name,
            step.line);
}

void mainSceneLayer::createBridge(float y, int planks) {
    if (planks < 1 || !world) return;  // the closing joint needs a last plank
    const float density = GameManager::getMotoParam().density;
    b2Body* prev = groundBody;
    float w = 0, lastX = 0;
    for (int i = 0; i < planks; ++i) {
        Box2DSprite* plank = Box2DSprite::spriteWithFile("board3.png");
        if (!plank) {
            rl::log("bridge: no plank picture; the bridge stops after %d planks", i);
            break;
        }
        const rl::Size s = plank->getContentSize();
        w = s.width;
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set((hillOffsetX + w / 2) / PTM, y / PTM);
        b2Body* body = world->CreateBody(&bd);
        plank->attachBody(body);
        plank->setPosition(hillOffsetX + w / 2, y);
        addChild(plank, 0, 35);

        b2PolygonShape box;
        box.SetAsBox(w / 2 / PTM, s.height / 2 / PTM);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = density;
        fd.friction = 0.2f;
        fd.restitution = 0;
        body->CreateFixture(&fd);

        // Each plank hangs from the one before it (the first from the ground) at its left end.
        b2RevoluteJointDef jd;
        lastX = body->GetPosition().x;
        jd.Initialize(prev, body, b2Vec2(lastX - w / 2 / PTM, y / PTM));
        jd.collideConnected = false;
        world->CreateJoint(&jd);
        // Planks overlap by a tenth of their width.
        hillOffsetX = static_cast<float>(static_cast<double>(hillOffsetX) + 0.9 * static_cast<double>(w));
        prev = body;
    }
    if (prev == groundBody) return;
    b2RevoluteJointDef close;
    close.Initialize(prev, groundBody, b2Vec2(lastX + w / 2 / PTM, y / PTM));
    close.collideConnected = false;
    world->CreateJoint(&close);
}

// The scatter of the ground comes with the object catalogue; until then the track is bare.
void mainSceneLayer::insertStaticGroundObjects() {}

void mainSceneLayer::generateWayPoints() {}

void mainSceneLayer::insertDynamicGroundObjectsWhole() {}
