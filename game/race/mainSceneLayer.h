#pragma once
// The race layer: the Box2D world of one race, the hill line it rides on (HillTerrain), what stands
// on it (TrackObjects: coins, boards, logs, bridges, the scatter and the track's miniature), the bike
// and rider, the camera, the clock and the race's end. One subclass per level (particleLevel1 …
// particleLevel90) fills the createLevel and createModules hooks.
//
// Sections of the class: assembly · the level's hooks · per-frame update and clock · input ·
// contacts · the race's end · race state.
// Files: mainSceneLayer.cpp (assembly, teardown), mainSceneLayerUpdate.cpp (update, clock,
// camera, draw, end), mainSceneLayerInput.cpp (pedals, lean, touches, tilt, back key),
// mainSceneLayerContacts.cpp (recorded contacts), mainSceneLayerScoring.cpp (finish tally,
// profile, hand-over).
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "bike/Box2DSprite.h"
#include "bike/MotorCycle.h"
#include "race/RaceBodies.h"
#include "scene/Layer.h"
#include "state/ProfileWriter.h"
#include "terrain/HillTerrain.h"
#include "terrain/TrackObjects.h"

namespace rl {
class Scene;
}
class ContactListener;
class LevelData;
class RaceObserver;
class mainSceneGround;
class mainSceneHud;

class mainSceneLayer : public rl::Layer, public HillTerrain, public TrackObjects {
public:
    static constexpr int kMaxGoods = 16;
    static constexpr float kStep = 1.0f / 60;  // one world step per frame, whatever the frame took
    static constexpr int kVelocityIterations = 3;
    static constexpr int kPositionIterations = 2;

    // --- assembly
    // The race scene of GameManager's currentLevel: ground layer (z 2), the level's race layer
    // (z 5) and the HUD (z 6). Null, with the reason logged, when the level cannot be built (its
    // file missing or broken): such a race never starts, so it can never pass or store anything.
    static rl::Scene* scene2();
    // The race layer of a level (1..90), allocated and not yet initialised (one reference).
    static mainSceneLayer* createLevelLayer(int level);

    mainSceneLayer();
    ~mainSceneLayer() override;
    bool initWithGround(mainSceneGround* groundLayer);
    void initWorld();
    void createGround();
    void findFirstContacts();
    void createWall();
    void createMotor();
    void createBackground();
    void createModuleBody();  // the module body, then the createModules hook

    // --- the level's hooks
    virtual void createLevel();
    virtual void createModules();
    // Placed objects, bridges, the ground scatter and the track's miniature come from TrackObjects
    // (placeLevelObject, createBridge, insertStaticGroundObjects, generateWayPoints, …).

    // --- per-frame update and clock
    void update(float dt) override;
    void clockIt(float dt);
    void followMoto();
    void draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }
    // Sprites to their bodies, the floating drums' lift, hazards fallen out of the world removed.
    void syncSprites();
    // The point on screen of a node of this layer (where the HUD shows a coin change).
    rl::Vec2 screenPointOf(const rl::Node* node) const;
    // The box around the bike, the rider's head and body (layer points); needs the bike.
    rl::Rect riderBox() const;
    // A box sure to hold riderBox(), found without the parts' transforms; needs the bike.
    rl::Rect riderReach() const;

    // --- input
    void checkControlButtons();
    void touchesBegan(const rl::TouchSet& touches) override;
    void touchesMoved(const rl::TouchSet& touches) override;
    void touchesEnded(const rl::TouchSet& touches) override;
    void didAccelerate(const rl::Acceleration& a) override;
    void keyBackClicked() override;
    // The restart key: this level again at once, also paused or during the hand-over after a crash.
    void keyRestartClicked() override;
    void setKeypad();
    // Leans bike and rider: L in radians per second, positive turns counter-clockwise.
    void lean(float L);
    // After a pedal changed: the kick of a slow bike and the brake light.
    void startImpulseAndBrakeLight();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- contacts
    void handleCollision();
    // Coins stay out of the broad phase (see TrackObjects::addRewardInBox2d); after each step the
    // race records a bike part newly touching one as the contact the world would have reported.
    void recordPickupContacts();
    void riderHit();
    // A goods item counts as lost once it touched the ground or fell far behind.
    static bool isGoodsLost(const Box2DSprite* item);
    static void markGoodsLost(Box2DSprite* item);

    // --- the race's end
    // The screen after a race; null (the default) for the result screen.
    using SceneFactory = rl::Scene* (*)();
    static SceneFactory resultSceneFactory;
    // Who watches every race (the replays and the ghost); null for nobody.
    static RaceObserver* observer;
    // kStuck: a bike that could not go on (upside down or wedged, hardly moving for 4 s) ends as a
    // crash does.
    enum EndReason { kNotEnded = 0, kFinish, kTimeout, kCrash, kGoodsShort, kStuck };
    void checkScores();
    void passLevel();
    // Time out, crash or goods short: the hand-over 2 s later.
    void failRace(EndReason reason);
    // Counts the frames the bike has hardly moved while upside down or pushing against something;
    // true once that has lasted kStuckFrames.
    bool isStuck();
    // The finish line reached by the bike, or by loose objects it pushes against the end.
    bool finishReached() const;
    static constexpr int kStuckFrames = 240;
    // Metres the bike may rock while stuck: little along the track, more up and down (a bike lying
    // on a bridge bounces with its planks).
    static constexpr float kStuckAlong = 0.5f, kStuckUpDown = 2.0f;

    // --- race state
    b2World* world = nullptr;
    rl::RefPtr<MotorCycle> moto;
    b2Body* groundBody = nullptr;
    b2Body* wallBody = nullptr;
    mainSceneHud* hud = nullptr;        // not owned: a sibling in the scene
    mainSceneGround* ground = nullptr;  // not owned: a sibling in the scene
    bool brakeHeld = false;
    bool throttleHeld = false;
    float motorSpeed = 0;
    int timeLeft = 0;
    Box2DSprite* goods[kMaxGoods] = {};
    int goodsCount = 0;
    int goodsLeft = 0;
    bool raceOver = false;
    int score = 0;
    ContactListener* contactListener = nullptr;
    // The bodies the update walks every frame (those that move, the pickups along the track).
    RaceBodies raceBodies;
    bool raceMusicStarted = false;
    int riderHits = 0;
    unsigned countdownSoundId = 0;
    float viewLeftX = 0;
    int lastFlipBonusSecond = kNoFlipBonusYet;  // race seconds (raceSecond())
    static constexpr int kNoFlipBonusYet = -1000;
    // The generator's seed of this race (drawn from it, or a recorded race's), and the updates run.
    unsigned raceSeed = 0;
    unsigned long updateCount = 0;
    // Whole seconds of race time: the updates run, paused or not, so a race ridden again sees the
    // same clock whatever the wall clock says.
    int raceSecond() const { return static_cast<int>(updateCount / 60); }

    // Where the bike has stayed since stillFrames frames, while it could not go on.
    b2Vec2 stillAt = b2Vec2_zero;
    int stillFrames = 0;

    // How and in which director frame the race ended (the end-of-race trace line).
    int endReason = kNotEnded;
    unsigned long endFrame = 0;
    // Added to the frame of the end line: a race ridden again from a replay reports the frame of
    // the ride it repeats.
    long traceFrameShift = 0;
    std::string endLine;  // the end line as traced ("race end level=…"), once the race ended
    // What the screen after the race needs, made ready while the race was built (kept till it goes).
    std::vector<rl::RefPtr<rl::Ref>> resultReady;
    std::vector<rl::RefPtr<rl::Sprite>> resultSprites;  // the sprites its first frame shows
    // While it lives, the profile's writer looks for the race's changes itself: handing them over
    // costs a frame no system call.
    std::unique_ptr<ProfileWriter::FramesRunning> savesLookedFor;

protected:
    // HillTerrain
    b2World* terrainWorld() const override { return world; }
    rl::Node* terrainLayer() override { return this; }
    float terrainViewLeftX() const override { return viewLeftX; }
    void decorateModuleEdge(rl::Vec2 a, rl::Vec2 b) override { decorateModuleEdgeObjects(a, b); }
    // TrackObjects
    b2World* objectsWorld() const override { return world; }
    b2Body* objectsGroundBody() const override { return groundBody; }
    rl::Node* objectsLayer() override { return this; }
    HillTerrain& objectsTerrain() override { return *this; }

    // The level classes' hooks: the steps and modules of the level's data file, read once a race.
    void createLevelFromData(int level);
    void createModulesFromData(int level);
    const LevelData* levelData(int level);
    // "trace: race end …" for tests and tools.
    void logRaceEnd(bool passed);
    // Leaves the race for the screen that follows it.
    void handOver();

private:
    // The level's file is missing or broken, or its track ends before it begins: this race
    // cannot be ridden, passed or stored.
    bool levelUnbuildable();

    LevelData* levelData_ = nullptr;
    int levelDataLevel_ = 0;
    bool levelDataBroken_ = false;
};
