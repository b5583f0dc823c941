// Track objects: what every object shares (sprite placement, the body and fixture set-up), the
// obstacle quota, and the dispatcher the level data calls by operation name.
//
// Sections: hooks · shared set-up · quota · level data
#include "terrain/TrackObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/Log.h"
#include "bike/Box2DSprite.h"
#include "director/Director.h"
#include "levels/LevelData.h"
#include "state/GameManager.h"
#include "terrain/HillTerrain.h"

namespace {
constexpr float PTM = HillTerrain::PTM_RATIO;
}  // namespace

// ---- hooks

rl::Size TrackObjects::objectsWinSize() const { return rl::Director::shared()->getWinSize(); }

int TrackObjects::objectsRand() { return std::rand(); }

// ---- shared set-up

Box2DSprite* TrackObjects::placeObject(const std::string& picture, int tag, int z, rl::Vec2 position,
                                       bool bottomCentre) {
    // A missing picture leaves an empty sprite (the texture cache says so): the object keeps its
    // place and tag, and the fixture builders give it no shape.
    auto* sprite = new Box2DSprite();
    sprite->initWithFile(picture);
    sprite->autorelease();
    sprite->setTag(tag);
    // The height is known only once the picture is loaded, so this has to follow initWithFile. A
    // missing picture has no height to add, and the point stays as given.
    if (bottomCentre) position.y += sprite->getContentSize().height / 2;
    sprite->setPosition(position);
    if (rl::Node* layer = objectsLayer()) layer->addChild(sprite, z, tag);
    return sprite;
}

// The sprite must already stand at its final place, because the body takes its position from it
// here. Without a world or a sprite nothing is built and null comes back, which addObjectFixture
// accepts.
b2Body* TrackObjects::createObjectBody(Box2DSprite* sprite, b2BodyType type, bool enabled) {
    b2World* world = objectsWorld();
    if (!world || !sprite) return nullptr;
    b2BodyDef bd;  // no angle, no damping, awake, sleep allowed, gravity scale 1
    bd.type = type;
    bd.enabled = enabled;
    const rl::Vec2 p = sprite->getPosition();
    // Sprites are placed in pixels and Box2D works in its own length unit, so each coordinate is
    // divided by PTM, as the fixture sizes below are.
    bd.position.Set(p.x / PTM, p.y / PTM);
    b2Body* body = world->CreateBody(&bd);
    sprite->attachBody(body);
    return body;
}

// CreateFixture copies the shape, so callers can pass one that lives on their stack.
void TrackObjects::addObjectFixture(b2Body* body, const b2Shape& shape, const FixtureSpec& spec) {
    if (!body) return;
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = spec.density;
    fd.friction = spec.friction;
    fd.restitution = spec.restitution;
    fd.isSensor = spec.sensor;
    // Category 1 with a full mask lets the object meet everything whose own mask accepts category
    // 1. Group 0 leaves that decision to these bits.
    fd.filter.categoryBits = 0x0001;
    fd.filter.maskBits = 0xFFFF;
    fd.filter.groupIndex = 0;
    body->CreateFixture(&fd);
}

// widthShare is a share of the full width used as a half extent, because SetAsBox takes half
// sizes: 0.5 covers the whole picture and 0.4 covers 80 % of its width. The height is always
// covered in full. The sprite's body must be created first, since without one no fixture is added.
void TrackObjects::addBoxFixture(Box2DSprite* sprite, float widthShare, const FixtureSpec& spec) {
    const rl::Size s = sprite->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;  // no picture, no shape
    b2PolygonShape box;
    box.SetAsBox(s.width * widthShare / PTM, s.height / 2 / PTM);
    addObjectFixture(sprite->body, box, spec);
}

// The radius comes from the width alone, so the circle fits a picture that is as high as it is
// wide.
void TrackObjects::addCircleFixture(Box2DSprite* sprite, const FixtureSpec& spec) {
    const float w = sprite->getContentSize().width;
    if (w <= 0) return;
    b2CircleShape circle;
    circle.m_radius = w / 2 / PTM;
    addObjectFixture(sprite->body, circle, spec);
}

// ---- quota

int TrackObjects::getMaxBarrier() const {
    // Integer division groups the levels by nine: level 8 gives 0 and a quota of 5, level 9 gives
    // 1 and 10, level 26 gives 2 and 15. From level 27 on the quota stays at 20.
    const int chapterThird = GameManager::sharedGameManager()->currentLevel / 9;
    return chapterThird < 3 ? 5 * chapterThird + 5 : 20;
}

// The comparison includes the quota itself: with a quota of 5, a count of 5 still passes and 6 is
// refused. This only reads the count and does not raise it.
bool TrackObjects::barrierAllowed() const { return placedBarrierCount <= getMaxBarrier(); }

// ---- level data

namespace {

int whole(float v) { return static_cast<int>(std::lround(v)); }

// run reads its arguments by index without checking, so args must equal the number of values the
// lambda uses.
struct LevelOperation {
    const char* name;
    int args;
    void (*run)(TrackObjects&, const float*);
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constant. Names are compared exactly, including case. A new operation needs only an entry here,
// with its whole-number arguments passed through whole().
constexpr LevelOperation kLevelOperations[] = {
    {"addReward", 3,
     [](TrackObjects& t, const float* a) {
         t.addReward({a[0], a[1]}, whole(a[2]));
     }},
    {"addStaticBoard", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard({a[0], a[1]});
     }},
    {"addStaticBoard2", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard2({a[0], a[1]});
     }},
    {"addStaticBoard4", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard4({a[0], a[1]});
     }},
    {"addStaticBoard5", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard5({a[0], a[1]});
     }},
    {"addStaticBoard6", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard6({a[0], a[1]});
     }},
    {"addStaticBoard7", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard7({a[0], a[1]});
     }},
    {"addStaticBoard8", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard8({a[0], a[1]});
     }},
    {"addStaticBoard9", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticBoard9({a[0], a[1]});
     }},
    {"addMoveBoard", 2,
     [](TrackObjects& t, const float* a) {
         t.addMoveBoard({a[0], a[1]});
     }},
    {"addStaticWood", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticWood({a[0], a[1]});
     }},
    {"addStaticWood2", 2,
     [](TrackObjects& t, const float* a) {
         t.addStaticWood2({a[0], a[1]});
     }},
    {"addBox1", 2,
     [](TrackObjects& t, const float* a) {
         t.addBox1({a[0], a[1]});
     }},
    {"addWater1", 2,
     [](TrackObjects& t, const float* a) {
         t.addWater1({a[0], a[1]});
     }},
    {"addStone", 3,
     [](TrackObjects& t, const float* a) {
         t.addStone({a[0], a[1]}, whole(a[2]));
     }},
    {"addDrum", 3,
     [](TrackObjects& t, const float* a) {
         t.addDrum({a[0], a[1]}, whole(a[2]));
     }},
    {"addPumpkin", 3,
     [](TrackObjects& t, const float* a) {
         t.addPumpkin({a[0], a[1]}, whole(a[2]));
     }},
    {"createBridge", 2, [](TrackObjects& t, const float* a) { t.createBridge(a[0], whole(a[1])); }},
    {"createBridge2", 2, [](TrackObjects& t, const float* a) { t.createBridge2(a[0], whole(a[1])); }},
    {"createBridge3", 2, [](TrackObjects& t, const float* a) { t.createBridge3(a[0], whole(a[1])); }},
    {"createBridge4", 2, [](TrackObjects& t, const float* a) { t.createBridge4(a[0], whole(a[1])); }},
};

}  // namespace

// True means the operation was found and run, not that an object now stands on the track: the
// result of run is dropped, so a coin kind outside 1..4 or a used-up quota also ends in true.
bool TrackObjects::placeLevelObject(const std::string& op, const std::vector<float>& args) {
    for (const LevelOperation& o : kLevelOperations) {
        if (op != o.name) continue;
        // This must come before run, which would otherwise read past the end of a short list.
        // Surplus arguments are refused as well.
        if (static_cast<int>(args.size()) != o.args) {
            rl::log("level object %s: %d arguments, expected %d", op.c_str(), static_cast<int>(args.size()),
                    o.args);
            return false;
        }
        o.run(*this, args.data());
        return true;
    }
    rl::log("level object %s: no such operation", op.c_str());
    return false;
}

bool TrackObjects::placeLevelObject(const LevelStep& step) {
    // The stored count is limited to the array, so a negative one gives no arguments and one that
    // is too large cannot read beyond step.args. The other overload then checks the count against
    // the operation.
    const int n = std::clamp(step.argCount, 0, static_cast<int>(std::size(step.args)));
    // strnlen stops at the size of the field, so a name that fills it without a terminating zero
    // is still read correctly.
    return placeLevelObject(std::string(step.name, strnlen(step.name, sizeof step.name)),
                            std::vector<float>(step.args, step.args + n));
}
