#pragma once
// Everything that stands on the track besides the ground: the catalogue of obstacles and pickups
// (coins, boards, the moving board, logs, boxes, stones, drums, pumpkins, water), the bridges and
// floating drums, the coins and trees scattered along the hill line and the module edges, the start
// and finish markers, the random obstacles of hard mode and the HUD's miniature of the track.
//
// The race layer derives from this class beside HillTerrain and answers the hooks at the end (its
// world, its ground anchor body, itself as the parent of the objects, its terrain).
//
// Files: TrackObjects.cpp (shared body set-up, quota, the level data's dispatcher),
// TrackObjectsCatalogue.cpp (the object operations), TrackObjectsBridges.cpp (bridges, floating
// drums and their lift), TrackObjectsDecorations.cpp (way points, scatter, markers, hard mode).
//
// Sections of the class: catalogue · bridges · way points and decorations · level data · state ·
// hooks.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "base/Geometry.h"

namespace rl {
class Node;
class Sprite;
}  // namespace rl
class Box2DSprite;
class CoinSpin;
class HillTerrain;
struct LevelStep;

class TrackObjects {
public:
    static constexpr int kMaxWayPoints = 1000;
    static constexpr int kMaxBarrierPoints = 512;
    static constexpr int kMaxBarrierSpots = 508;  // spots beyond this many are ignored
    static constexpr int kMaxFrontTrees = 256;    // more stay solid
    // A front tree over the rider fades to this opacity, by this much a frame, and comes back.
    static constexpr int kFrontTreeSeeThrough = 90, kFrontTreeFadeStep = 20;

    // Object kind tags (the node tag of the sprite a body's user data points at).
    enum Tag {
        kTagReward1 = 8,  // kinds 2..4 follow: 9, 10, 11
        kTagBoard10 = 22,
        kTagBoard2 = 23,  // also board4 and the moving board
        kTagBoard5 = 26,  // also board9
        kTagBoard6 = 27,
        kTagBoard7 = 28,
        kTagBoard8 = 29,
        kTagWood1 = 33,
        kTagWood2 = 34,
        kTagBridgePiece = 35,
        kTagBox1 = 36,
        kTagStone = 37,
        kTagDrum = 38,
        kTagFloatingDrum = 39,
        kTagPumpkin = 40,
        kTagTree = 42,
    };

    TrackObjects() = default;
    TrackObjects(const TrackObjects&) = delete;
    TrackObjects& operator=(const TrackObjects&) = delete;
    virtual ~TrackObjects() = default;

    // ---- catalogue: positions are world pixels. Each returns the object's sprite, or null when it
    // creates nothing (a coin kind outside 1..4, the obstacle quota used up).
    Box2DSprite* addReward(rl::Vec2 position, int kind);  // kinds 1..4, centred
    Box2DSprite* addStaticBoard(rl::Vec2 position);       // the given point is the bottom centre
    Box2DSprite* addStaticBoard2(rl::Vec2 position);
    Box2DSprite* addStaticBoard4(rl::Vec2 position);
    Box2DSprite* addStaticBoard5(rl::Vec2 position);
    Box2DSprite* addStaticBoard6(rl::Vec2 position);
    Box2DSprite* addStaticBoard7(rl::Vec2 position);
    Box2DSprite* addStaticBoard8(rl::Vec2 position);
    Box2DSprite* addStaticBoard9(rl::Vec2 position);
    Box2DSprite* addMoveBoard(rl::Vec2 position);   // shuttles sideways on a prismatic joint
    Box2DSprite* addStaticWood(rl::Vec2 position);  // counts against the quota
    Box2DSprite* addStaticWood2(rl::Vec2 position);
    Box2DSprite* addBox1(rl::Vec2 position);
    Box2DSprite* addStone(rl::Vec2 position, int n);    // "stone<n>.png"; quota
    Box2DSprite* addDrum(rl::Vec2 position, int n);     // "drum<n>.png"; quota
    Box2DSprite* addPumpkin(rl::Vec2 position, int n);  // "pumpkin<n>.png", bottom centre; quota
    rl::Sprite* addWater1(rl::Vec2 position);           // a picture only
    // The level's obstacle quota: 5 in levels 1..8, 10 in 9..17, 15 in 18..26, then 20. Stones,
    // drums, pumpkins and "wood1.png" logs are refused once more than this many are placed.
    int getMaxBarrier() const;

    // The physics halves of the operations above, each building the body and fixture of a sprite
    // already placed.
    void addRewardInBox2d(Box2DSprite* sprite);
    void addStaticBoardInBox2d(Box2DSprite* sprite);
    void addStaticBoard2InBox2d(Box2DSprite* sprite);
    void addStaticBoard4InBox2d(Box2DSprite* sprite);
    void addStaticBoard5InBox2d(Box2DSprite* sprite);
    void addStaticBoard6InBox2d(Box2DSprite* sprite);
    void addStaticBoard7InBox2d(Box2DSprite* sprite);
    void addStaticBoard8InBox2d(Box2DSprite* sprite);
    void addStaticBoard9InBox2d(Box2DSprite* sprite);
    void addMoveBoardInBox2d(Box2DSprite* sprite);
    void addStaticWoodInBox2d(Box2DSprite* sprite);
    void addStaticWood2InBox2d(Box2DSprite* sprite);
    void addBox1InBox2d(Box2DSprite* sprite);
    void addStoneInBox2d(Box2DSprite* sprite, int n);
    void addDrumInBox2d(Box2DSprite* sprite, int n);
    void addPumpkinInBox2d(Box2DSprite* sprite);
    // The moving board's timer: turns its drive round (sender is the board's sprite).
    static void moveBoardAgain(rl::Node* sender);

    // ---- bridges: laid from hillOffsetX at height y (pixels); hillOffsetX ends at the far end.
    void createBridge(float y, int n);   // planks "board3.png" hanging from both banks
    void createBridge2(float y, int n);  // logs "wood1.png" hanging from both banks
    void createBridge3(float y, int n);  // floating drums side by side
    void createBridge4(float y, int n);  // floating drums one drum apart
    // The floating drum's lift and drag for one frame (the race update's body walk, for tag 39,
    // after the sprite was moved to its body): inside its span it is pushed up by how deep it lies
    // below its water line; in or out of the span it slows by 2 %.
    static void applyFloatingDrumBuoyancy(Box2DSprite* drum, b2Body* body);

    // ---- way points and decorations (scene assembly, once the hill line is closed)
    void generateWayPoints();
    const rl::Vec2* getWayPoints() const { return wayPoints; }
    // Coins and trees along the hill line, then the start and finish markers.
    void insertStaticGroundObjects();
    // Hard mode from level 4: obstacle spots along the ground, the quotas drawn, then placed.
    void insertDynamicGroundObjectsWhole();
    void intertToBarrierBuffer(rl::Vec2 point);
    void applyBarrierBuffer();
    // Coins and trees of one module edge from a to b (world pixels); the race layer's
    // decorateModuleEdge passes its edges on to this. Edges that do not run left to right over
    // more than 24 pixels get nothing.
    void decorateModuleEdgeObjects(rl::Vec2 a, rl::Vec2 b);
    // Every frame: the trees in front of the bike that overlap `rider` (the bike and rider's box,
    // layer points) fade towards see-through, the others come back to solid. The trees keep their
    // place in front; only the rider never disappears behind one.
    void fadeFrontTrees(const rl::Rect& rider);
    // True when the fade has nothing to do for a rider anywhere inside `reach`: every tree stands
    // solid and none is near (the race then spares itself the rider's exact box).
    bool frontTreesSettledAwayFrom(const rl::Rect& reach) const {
        return frontTreesSolid && frontTreeBoxCount == frontTreeCount && !frontTreeNearRider(reach);
    }

    // ---- level data: a placed object or bridge by its operation name ("addStaticBoard",
    // "createBridge", ...) with its arguments ((x, y), (x, y, kind) or (y, count)). False, with a
    // log line, for an unknown name or the wrong number of arguments.
    bool placeLevelObject(const std::string& op, const std::vector<float>& args);
    // The same for a step of a level file (LevelData::createLevel's call).
    bool placeLevelObject(const LevelStep& step);

    // ---- state
    rl::Vec2 wayPoints[kMaxWayPoints];  // HUD screen points
    int wayPointCount = 0;
    int barrierStep = 0;  // 8 once any surface edge exists: the obstacles' offset from the ground
    int barrierPointCount = 0;
    rl::Vec2 barrierPoints[kMaxBarrierPoints];  // candidate obstacle spots, world pixels
    int stoneQuota = 0, woodQuota = 0, drumQuota = 0, pumpkinQuota = 0;
    int placedBarrierCount = 0;                   // quota-limited objects placed so far in this race
    rl::Sprite* frontTrees[kMaxFrontTrees] = {};  // the trees drawn over the bike (children of the layer)
    CoinSpin* coinSpin = nullptr;                 // the coins' one spin (a child of the layer), once there is a coin
    int frontTreeCount = 0;

private:
    // Each front tree's box for the position it had when the box was worked out: a tree stays
    // where it was planted, so the fade compares two numbers a tree and a frame.
    struct FrontTreeBox {
        rl::Vec2 position;
        rl::Rect box;
    };
    FrontTreeBox frontTreeBoxes[kMaxFrontTrees];
    int frontTreeBoxCount = 0;  // boxes worked out, for frontTrees[0 .. count)
    // Most frames every tree is solid and none is near the rider: then nothing changes, and a
    // search along the boxes by their left edge says so without walking every tree.
    short frontTreeOrder[kMaxFrontTrees] = {};  // the boxes by their left edge
    float widestFrontTree = 0;
    bool frontTreesSolid = false;  // every tree solid after the last walk, its box known
    bool frontTreeNearRider(const rl::Rect& rider) const;

protected:
    // ---- what the race layer provides
    virtual b2World* objectsWorld() const = 0;
    // The static anchor of bridges and the moving board.
    virtual b2Body* objectsGroundBody() const = 0;
    // The node every object is added to (the race layer).
    virtual rl::Node* objectsLayer() = 0;
    // The hill line the objects stand on and whose hillOffsetX the bridges advance.
    virtual HillTerrain& objectsTerrain() = 0;
    // Window size in points; the director's by default.
    virtual rl::Size objectsWinSize() const;
    // Every random choice of the placements; the C library's rand() by default.
    virtual int objectsRand();

private:
    struct FixtureSpec {
        float density, friction, restitution;
        bool sensor = false;
    };
    // A sprite of the picture (empty when the picture is missing) tagged and added to the layer,
    // at the point or, bottomCentre, raised by half its height.
    Box2DSprite* placeObject(const std::string& picture, int tag, int z, rl::Vec2 position,
                             bool bottomCentre);
    // A body at the sprite's position, linked with it both ways.
    // enabled false: a body outside the broad phase from the start (its fixtures get no proxies).
    b2Body* createObjectBody(Box2DSprite* sprite, b2BodyType type, bool enabled = true);
    static void addObjectFixture(b2Body* body, const b2Shape& shape, const FixtureSpec& spec);
    // Box and circle fixtures sized from the sprite's picture (none for an empty picture).
    static void addBoxFixture(Box2DSprite* sprite, float widthShare, const FixtureSpec& spec);
    static void addCircleFixture(Box2DSprite* sprite, const FixtureSpec& spec);
    void addBoxBoardInBox2d(Box2DSprite* sprite, float widthShare, float density);
    // The quota check of the limited kinds: true when one more may be placed.
    bool barrierAllowed() const;
    void createHangingBridge(float y, int n, const char* picture, bool logs);
    void createFloatingDrums(float y, int n, int spacing);
    // One draw of the scatter: a coin of kind 1 (1 in 16) or 2 (rarer) a random 32, 64 or 96
    // pixels above base; a tree (1 in 16) "tree<first + rand mod kinds>.png" standing at base.
    // Each returns whether it placed one.
    bool scatterCoin(rl::Vec2 base);
    bool scatterTree(rl::Vec2 base, int firstTree, int treeKinds);
};
