// The object catalogue: coins, loose boards, the moving board, logs, the box, stones, drums,
// pumpkins and water. Each operation places its picture, then its physics half builds the body.
//
// Sections: coins · boards · the moving board · logs and the box · stones, drums and pumpkins · water
#include <box2d/box2d.h>

#include <cstdio>
#include <string>

#include "actions/Actions.h"
#include "bike/Box2DSprite.h"
#include "scene/Sprite.h"
#include "terrain/CoinSpin.h"
#include "terrain/HillTerrain.h"
#include "terrain/TrackObjects.h"

namespace {

constexpr float PTM = HillTerrain::PTM_RATIO;
constexpr int kZBehind = -20;  // coins, logs, boxes, stones, drums, pumpkins
constexpr int kZBoard = -5;
constexpr int kZWater = -1;

std::string numbered(const char* pattern, int n) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// Shapes in metres around the body centre, counter-clockwise; they do not follow the picture.
struct Outline {
    int count;
    b2Vec2 points[8];
};

const Outline kStoneOutlines[8] = {
    {5,
     {{-0.146875f, 0.225f},
      {-0.275f, 0.05f},
      {-0.090625f, -0.225f},
      {0.225f, -0.203125f},
      {0.26875f, 0.165625f}}},
    {4, {{-0.271875f, 0.13125f}, {-0.265625f, -0.109375f}, {0.265625f, -0.084375f}, {0.209375f, 0.13125f}}},
    {5,
     {{-0.146875f, 0.25f},
      {-0.28125f, 0.06875f},
      {-0.09375f, -0.21875f},
      {0.225f, -0.234375f},
      {0.225f, 0.13125f}}},
    {6,
     {{-0.26875f, 0.071875f},
      {-0.26875f, -0.09375f},
      {-0.10625f, -0.171875f},
      {0.25f, -0.115625f},
      {0.234375f, 0.153125f},
      {-0.090625f, 0.14375f}}},
    {6,
     {{-0.16875f, 0.15f},
      {-0.275f, -0.015625f},
      {-0.25625f, -0.165625f},
      {0.26875f, -0.159375f},
      {0.25625f, 0.09375f},
      {0.11875f, 0.165625f}}},
    {5,
     {{-0.171875f, 0.146875f},
      {-0.265625f, -0.00625f},
      {-0.265625f, -0.14375f},
      {0.2625f, -0.121875f},
      {0.175f, 0.178125f}}},
    {5,
     {{-0.125f, 0.10625f},
      {-0.246875f, 0.034375f},
      {-0.2625f, -0.11875f},
      {0.278125f, -0.11875f},
      {0.225f, 0.1125f}}},
    {5,
     {{-0.13125f, 0.13125f},
      {-0.25f, 0.015625f},
      {-0.275f, -0.115625f},
      {0.26875f, -0.115625f},
      {0.228125f, 0.13125f}}},
};

const Outline kPumpkinOutline = {8,
                                 {{-0.209375f, 0.221875f},
                                  {-0.321875f, 0.05625f},
                                  {-0.328125f, -0.25625f},
                                  {-0.15625f, -0.35f},
                                  {0.196875f, -0.353125f},
                                  {0.334375f, -0.234375f},
                                  {0.321875f, 0.125f},
                                  {0.1f, 0.234375f}}};

b2PolygonShape outlineShape(const Outline& o) {
    b2PolygonShape shape;
    shape.Set(o.points, o.count);
    return shape;
}

// A rider bumps them about: grippy and a little springy.
constexpr float kBoardFriction = 1.0f;
constexpr float kBoardRestitution = 0.1f;

}  // namespace

// ---- coins

Box2DSprite* TrackObjects::addReward(rl::Vec2 position, int kind) {
    static const char* const kPictures[4] = {"reward.png", "reward2.png", "reward3.png", "reward4.png"};
    if (kind < 1 || kind > 4) return nullptr;
    Box2DSprite* coin = placeObject(kPictures[kind - 1], kTagReward1 + kind - 1, kZBehind, position, false);
    addRewardInBox2d(coin);
    // Spinning is only for show: the sync step never turns a coin with its body. Every coin turns
    // with the track's one spin (half a turn in 5 s), from an angle of its own.
    coin->setRotation(static_cast<float>(objectsRand() % 360));
    if (!coinSpin) {
        coinSpin = CoinSpin::create();
        if (rl::Node* layer = objectsLayer()) layer->addChild(coinSpin, kZBehind);
        coinSpin->runAction(rl::RepeatForever::create(rl::RotateBy::create(5.0f, 180.0f)));
    }
    coinSpin->add(coin);
    return coin;
}

void TrackObjects::addRewardInBox2d(Box2DSprite* sprite) {
    // A scattered coin kept out of the broad phase (from its creation: freed proxies would shift the
    // ids of later ones) cannot reorder the pairs and contacts of the bodies that do collide, so the
    // scatter, and the seed behind it, never changes a ride. The race finds the bike touching a
    // coin itself (mainSceneLayer::recordPickupContacts).
    createObjectBody(sprite, b2_staticBody, false);
    addCircleFixture(sprite, {1.0f, 0.2f, 0.0f, true});
}

// ---- boards

void TrackObjects::addBoxBoardInBox2d(Box2DSprite* sprite, float widthShare, float density) {
    createObjectBody(sprite, b2_dynamicBody);
    addBoxFixture(sprite, widthShare, {density, kBoardFriction, kBoardRestitution});
}

Box2DSprite* TrackObjects::addStaticBoard(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board10.png", kTagBoard10, kZBoard, p, true);
    addStaticBoardInBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard2(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board2.png", kTagBoard2, kZBoard, p, true);
    addStaticBoard2InBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard4(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board4.png", kTagBoard2, kZBoard, p, true);
    addStaticBoard4InBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard5(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board5.png", kTagBoard5, kZBoard, p, true);
    addStaticBoard5InBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard6(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board6.png", kTagBoard6, kZBoard, p, true);
    addStaticBoard6InBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard7(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board7.png", kTagBoard7, kZBoard, p, true);
    addStaticBoard7InBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard8(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board8.png", kTagBoard8, kZBoard, p, true);
    addStaticBoard8InBox2d(s);
    return s;
}
Box2DSprite* TrackObjects::addStaticBoard9(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board9.png", kTagBoard5, kZBoard, p, true);
    addStaticBoard9InBox2d(s);
    return s;
}

// The long board's box covers only the middle half of its picture.
void TrackObjects::addStaticBoardInBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.25f, 5.0f); }
void TrackObjects::addStaticBoard2InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 2.0f); }
void TrackObjects::addStaticBoard4InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 1.0f); }
void TrackObjects::addStaticBoard5InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 2.0f); }
void TrackObjects::addStaticBoard6InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 2.0f); }
void TrackObjects::addStaticBoard7InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 2.0f); }
void TrackObjects::addStaticBoard8InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 20.0f); }
void TrackObjects::addStaticBoard9InBox2d(Box2DSprite* s) { addBoxBoardInBox2d(s, 0.5f, 1.0f); }

// ---- the moving board

Box2DSprite* TrackObjects::addMoveBoard(rl::Vec2 p) {
    Box2DSprite* s = placeObject("board2.png", kTagBoard2, kZBoard, p, true);
    s->runAction(rl::RepeatForever::create(rl::Sequence::create(
        rl::DelayTime::create(6.0f), rl::CallFuncN::create(&TrackObjects::moveBoardAgain))));
    addMoveBoardInBox2d(s);
    return s;
}

void TrackObjects::addMoveBoardInBox2d(Box2DSprite* s) {
    b2Body* board = createObjectBody(s, b2_dynamicBody);
    addBoxFixture(s, 0.5f, {5.0f, kBoardFriction, kBoardRestitution});
    b2Body* anchor = objectsGroundBody();
    b2World* world = objectsWorld();
    if (!board || !anchor || !world) return;
    const float reach = s->getContentSize().width / 2 / PTM;
    b2PrismaticJointDef jd;
    jd.Initialize(anchor, board, board->GetWorldCenter(), b2Vec2(1.0f, 0.0f));
    jd.lowerTranslation = -reach;
    jd.upperTranslation = reach;
    jd.enableLimit = true;
    jd.enableMotor = true;
    jd.maxMotorForce = 1000.0f;
    jd.motorSpeed = 2.0f;
    s->link = world->CreateJoint(&jd);
}

void TrackObjects::moveBoardAgain(rl::Node* sender) {
    auto* board = dynamic_cast<Box2DSprite*>(sender);
    if (!board || !board->link) return;
    auto* drive = static_cast<b2PrismaticJoint*>(board->link);
    drive->SetMotorSpeed(-drive->GetMotorSpeed());
}

// ---- logs and the box

Box2DSprite* TrackObjects::addStaticWood(rl::Vec2 p) {
    if (!barrierAllowed()) return nullptr;
    Box2DSprite* s = placeObject("wood1.png", kTagWood1, kZBehind, p, false);
    addStaticWoodInBox2d(s);
    ++placedBarrierCount;
    return s;
}

void TrackObjects::addStaticWoodInBox2d(Box2DSprite* s) {
    createObjectBody(s, b2_dynamicBody);
    addCircleFixture(s, {20.0f, 1.0f, 0.1f});
}

Box2DSprite* TrackObjects::addStaticWood2(rl::Vec2 p) {
    Box2DSprite* s = placeObject("wood2.png", kTagWood2, kZBehind, p, false);
    addStaticWood2InBox2d(s);
    return s;
}

void TrackObjects::addStaticWood2InBox2d(Box2DSprite* s) {
    createObjectBody(s, b2_dynamicBody);
    addCircleFixture(s, {15.0f, 1.0f, 0.1f});
}

Box2DSprite* TrackObjects::addBox1(rl::Vec2 p) {
    Box2DSprite* s = placeObject("box1.png", kTagBox1, kZBehind, p, false);
    addBox1InBox2d(s);
    return s;
}

void TrackObjects::addBox1InBox2d(Box2DSprite* s) {
    createObjectBody(s, b2_dynamicBody);
    addBoxFixture(s, 0.5f, {2.0f, 0.5f, 0.2f});
}

// ---- stones, drums and pumpkins

Box2DSprite* TrackObjects::addStone(rl::Vec2 p, int n) {
    if (!barrierAllowed()) return nullptr;
    Box2DSprite* s = placeObject(numbered("stone%d.png", n), kTagStone, kZBehind, p, false);
    addStoneInBox2d(s, n);
    ++placedBarrierCount;
    return s;
}

void TrackObjects::addStoneInBox2d(Box2DSprite* s, int n) {
    b2Body* body = createObjectBody(s, b2_dynamicBody);
    if (n < 1 || n > 8) return;  // an unknown stone has no shape
    addObjectFixture(body, outlineShape(kStoneOutlines[n - 1]), {20.0f, 0.8f, 0.2f});
}

Box2DSprite* TrackObjects::addDrum(rl::Vec2 p, int n) {
    if (!barrierAllowed()) return nullptr;
    Box2DSprite* s = placeObject(numbered("drum%d.png", n), kTagDrum, kZBehind, p, false);
    addDrumInBox2d(s, n);
    ++placedBarrierCount;
    return s;
}

void TrackObjects::addDrumInBox2d(Box2DSprite* s, int n) {
    createObjectBody(s, b2_dynamicBody);
    const FixtureSpec spec{25.0f, 1.0f, 0.6f};
    if (n >= 1 && n <= 4) {
        addCircleFixture(s, spec);  // lying drums roll
    } else if (n >= 5 && n <= 8) {
        addBoxFixture(s, 0.5f, spec);  // standing drums
    }
}

Box2DSprite* TrackObjects::addPumpkin(rl::Vec2 p, int n) {
    if (!barrierAllowed()) return nullptr;
    Box2DSprite* s = placeObject(numbered("pumpkin%d.png", n), kTagPumpkin, kZBehind, p, true);
    addPumpkinInBox2d(s);
    ++placedBarrierCount;
    return s;
}

void TrackObjects::addPumpkinInBox2d(Box2DSprite* s) {
    b2Body* body = createObjectBody(s, b2_dynamicBody);
    addObjectFixture(body, outlineShape(kPumpkinOutline), {20.0f, 0.8f, 0.2f});
}

// ---- water

rl::Sprite* TrackObjects::addWater1(rl::Vec2 p) {
    rl::Sprite* water = rl::Sprite::create("water1.png");
    water->setPosition(p);
    if (rl::Node* layer = objectsLayer()) layer->addChild(water, kZWater);
    return water;
}
