// The race layer's assembly and teardown.
//
// Sections: the scene · construction and teardown · assembly (initWithGround and its steps) ·
// the level's hooks and data
#include "race/mainSceneLayer.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "base/Log.h"
#include "director/Director.h"
#include "hud/mainSceneHud.h"
#include "levels/LevelData.h"
#include "levels/LevelFiles.h"
#include "race/ContactListener.h"
#include "race/PassLevelLayer.h"
#include "race/RaceObserver.h"
#include "race/mainSceneGround.h"
#include "scene/ParallaxNode.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr float PTM = HillTerrain::PTM_RATIO;

bool hasWheelCoversBike(int bike) { return bike == 5 || bike == 6 || bike == 10 || bike == 11; }

// A race's first step runs the physics' code for the first time since the race was built (the
// build ran everything else): a small world of the same kinds of bodies, shapes, joints and
// contacts, stepped a few times here, brings that code back, so the first frame steps at the
// speed of any other. The race's own world is not touched.
void warmPhysics() {
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));  // large: not on the stack
    b2World& w = *world;
    b2BodyDef groundDef;
    b2Body* ground = w.CreateBody(&groundDef);
    const b2Vec2 track[] = {{-20, 0}, {0, 0.5f}, {20, 0}};
    b2ChainShape chain;
    chain.CreateChain(track, 3, track[0], track[2]);
    ground->CreateFixture(&chain, 0);
    b2EdgeShape edge;
    edge.SetTwoSided({-20, -1}, {20, -1});
    ground->CreateFixture(&edge, 0);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(0, 2);
    b2Body* frame = w.CreateBody(&bodyDef);
    b2PolygonShape box;
    box.SetAsBox(1, 0.3f);
    frame->CreateFixture(&box, 1);
    b2CircleShape wheelShape;
    wheelShape.m_radius = 0.4f;
    b2WheelJointDef wheelDef;
    b2RevoluteJointDef pinDef;
    for (float x : {-0.8f, 0.8f}) {
        bodyDef.position.Set(x, 1.4f);
        b2Body* wheel = w.CreateBody(&bodyDef);
        wheel->CreateFixture(&wheelShape, 1);
        wheelDef.Initialize(frame, wheel, wheel->GetPosition(), {0, 1});
        wheelDef.enableMotor = true;
        wheelDef.maxMotorTorque = 10;
        w.CreateJoint(&wheelDef);
    }
    bodyDef.position.Set(0, 2.8f);
    b2Body* rider = w.CreateBody(&bodyDef);
    rider->CreateFixture(&box, 1);
    pinDef.Initialize(frame, rider, {0, 2.5f});
    w.CreateJoint(&pinDef);
    for (int i = 0; i < 3; ++i)
        w.Step(mainSceneLayer::kStep, mainSceneLayer::kVelocityIterations,
               mainSceneLayer::kPositionIterations);
}
}  // namespace

mainSceneLayer::SceneFactory mainSceneLayer::resultSceneFactory = nullptr;
RaceObserver* mainSceneLayer::observer = nullptr;

// ---- the scene

rl::Scene* mainSceneLayer::scene2() {
    const int level = GameManager::sharedGameManager()->currentLevel;
    rl::Scene* scene = rl::Scene::create();

    mainSceneGround* groundLayer = mainSceneGround::node();
    scene->addChild(groundLayer, 2);

    mainSceneLayer* layer = createLevelLayer(level);
    layer->init();
    const bool assembled = layer->initWithGround(groundLayer);
    if (!assembled && layer->levelUnbuildable()) {
        rl::log("race: level %d cannot be built", level);
        layer->release();
        return nullptr;
    }
    // Otherwise, as the game always has, the scene goes on whatever the layer's initialisation said.
    if (!assembled) rl::log("race: level %d did not assemble", level);
    layer->setAnchorPoint({0, 0});
    scene->addChild(layer, 5);
    groundLayer->raceLayer = layer;

    mainSceneHud* hudLayer = mainSceneHud::create();
    if (hudLayer) {
        hudLayer->raceLayer = layer;
        scene->addChild(hudLayer, 6);
    }
    layer->hud = hudLayer;
    PassLevelLayer::prepare(layer->resultReady, &layer->resultSprites);
    GameState::sharedGameState()->readyForFrames();
    layer->savesLookedFor = std::make_unique<ProfileWriter::FramesRunning>();
    // The race as its first frame will show it, drawn once before any frame shows it: every
    // picture's quads, the labels' and boards' kept drawings, the ground's first pieces and the
    // textures' uploads are made here rather than in the race's first frame.
    rl::Director::shared()->drawAhead(scene);
    warmPhysics();
    layer->release();  // the scene holds it now
    return scene;
}

// ---- construction and teardown

mainSceneLayer::mainSceneLayer() {
    brakeHeld = throttleHeld = false;
    motorSpeed = 0;
    timeLeft = 0;
    goodsCount = goodsLeft = 0;
    raceOver = false;
    score = 0;
    raceMusicStarted = false;
    riderHits = 0;
    countdownSoundId = 0;
    viewLeftX = 0;
    lastFlipBonusSecond = kNoFlipBonusYet;
}

mainSceneLayer::~mainSceneLayer() {
    rl::log("mainSceneLayer dealloc");
    moto.reset();
    // Every body and joint goes with the world; the sprites that showed them only keep stale links.
    delete world;
    world = nullptr;
    groundBody = wallBody = groundEdgeBody = moduleBody = nullptr;
    delete contactListener;
    contactListener = nullptr;
    releaseHillTerrain();  // the fill texture, then the border sprite
    delete levelData_;
    levelData_ = nullptr;
}

// ---- assembly

bool mainSceneLayer::initWithGround(mainSceneGround* groundLayer) {
    if (!rl::Layer::init()) return false;
    // The camera moves this layer; what lies in it keeps its vertices from frame to frame.
    setLocalView(true);
    // The race's own seed: what the screens before it drew from the generator makes no difference,
    // and a recorded race starts from the seed it had.
    raceSeed = static_cast<unsigned>(std::rand());
    if (observer) raceSeed = observer->raceSeed(raceSeed);
    std::srand(raceSeed);
    GameManager* gm = GameManager::sharedGameManager();
    gm->resumedFromBackground = false;

    ground = groundLayer;
    initHillTerrain();  // stretch (1, 1), no window yet, one slot for the left end, "terrain1.png"
    gm->raceCoins = 0;

    initWorld();
    createGround();
    createLevel();
    stretchHillVertice(terrainScale.x, terrainScale.y);
    if (levelUnbuildable()) return false;
    createBackground();
    insertSideHillVertice();
    insertStaticGroundObjects();
    generateWayPoints();
    resetHillVertices3();
    createWall();
    createMotor();
    createModuleBody();
    resetBox2DBodyWhole();
    insertDynamicGroundObjectsWhole();
    findFirstContacts();
    raceBodies.refresh(world);  // gathered here rather than in the first frame

    GameState* profile = GameState::sharedGameState();
    timeLeft = GameManager::getLevelParam(gm->currentLevel).timeLimit;
    if (profile->havingProduct(5)) timeLeft += 30;
    if (profile->havingProduct(11)) timeLeft += 60;

    scheduleUpdate();
    schedule([this](float dt) { clockIt(dt); }, "clockIt", 1.0f);
    setTouchEnabled(true);
    setAccelerometerEnabled(true);
    runAction(
        rl::Sequence::create(rl::DelayTime::create(0.5f), rl::CallFunc::create([this] { setKeypad(); })));
    geneADJNI(2);
    return true;
}

void mainSceneLayer::initWorld() {
    world = new b2World(b2Vec2(0, -GameManager::getGravity()));
    world->SetAllowSleeping(true);
    world->SetContinuousPhysics(true);
    contactListener = new ContactListener();
    world->SetContactListener(contactListener);
    world->SetDestructionListener(&raceBodies);
}

void mainSceneLayer::findFirstContacts() {
    // The first step would pair every fixture the build made with its neighbours; doing it now moves
    // that search out of the race's first frame. The pairs, and their order, are the ones the step
    // would find (nothing moves in between), and the step then finds none new.
    const_cast<b2ContactManager&>(world->GetContactManager()).FindNewContacts();
}

void mainSceneLayer::createGround() {
    b2BodyDef bd;
    groundBody = world->CreateBody(&bd);
}

void mainSceneLayer::createWall() {
    const float H = rl::Director::shared()->getWinSize().height;
    b2BodyDef bd;
    wallBody = world->CreateBody(&bd);
    // Two-sided: the bike meets a wall from whichever side it comes.
    b2EdgeShape edge;
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.density = 0;
    edge.SetTwoSided(b2Vec2(0, 0), b2Vec2(0, 20 * H / PTM));
    wallBody->CreateFixture(&fd);
    edge.SetTwoSided(b2Vec2(hillOffsetX / PTM, 0), b2Vec2(hillOffsetX / PTM, 20 * H / PTM));
    wallBody->CreateFixture(&fd);
}

void mainSceneLayer::createMotor() {
    const float W = rl::Director::shared()->getWinSize().width;
    const rl::Vec2 start{W * 0.1f, hillVertices[hillVertexCount > 1 ? 1 : 0].y + 60};
    MotorCycle* bike = new MotorCycle();
    moto = bike;
    bike->release();  // moto holds the one reference
    if (!bike->initWithWorld(world, start)) rl::log("race: the bike is incomplete (pictures missing)");

    const bool covers = hasWheelCoversBike(bike->getBikeIndex());
    const int wheelZ = covers ? -8 : -12;
    addChild(bike, -10, 1);
    if (bike->rearWheelSprite) addChild(bike->rearWheelSprite.get(), wheelZ, 2);
    if (bike->frontWheelSprite) addChild(bike->frontWheelSprite.get(), wheelZ, 3);
    if (covers) {
        if (bike->rearWheelShadow) addChild(bike->rearWheelShadow.get(), -12);
        if (bike->frontWheelShadow) addChild(bike->frontWheelShadow.get(), -12);
    }
    if (bike->riderHead) addChild(bike->riderHead.get(), -15, 4);
    if (bike->riderBody) addChild(bike->riderBody.get(), -10, 5);
    if (bike->riderArmUp) addChild(bike->riderArmUp.get(), -10, 6);
    if (bike->riderArmDown) addChild(bike->riderArmDown.get(), -10, 6);
    if (bike->riderLegUp) addChild(bike->riderLegUp.get(), -10, 7);
    if (bike->riderLegDown) addChild(bike->riderLegDown.get(), -10, 7);
}

void mainSceneLayer::createBackground() {
    const float H = rl::Director::shared()->getWinSize().height;
    const float sx = terrainScale.x;
    rl::ParallaxNode* parallax = rl::ParallaxNode::create();
    // A level stretched further scrolls its backdrop slower per pixel, so every backdrop spans its
    // track the same way.
    const struct {
        const char* picture;
        int z;
        float ratio;
        float top;  // the picture's top edge, as a share of the window height (0: on the ground)
    } layers[] = {
        {"background_game.png", 10, 0, 0},
        {"foreground_game_0.png", 11, 0.02f, 1.0f},
        {"foreground_game_1.png", 12, 0.04f, 0.65f},
        {"foreground_game_2.png", 13, 0.06f, 0.53f},
        {"foreground_game_3.png", 14, 0.08f, 0.543f},
    };
    for (const auto& l : layers) {
        rl::Sprite* s = rl::Sprite::create(l.picture);
        s->setAnchorPoint({0, 0});
        const float y = l.top == 0 ? 0 : l.top * H - s->getContentSize().height;
        parallax->addChild(s, l.z, {l.ratio / sx, 0}, {0, y});
    }
    if (ground) ground->addChild(parallax, 0);
}

void mainSceneLayer::createModuleBody() {
    HillTerrain::createModuleBody();
    createModules();
}

// ---- the level's hooks and data

void mainSceneLayer::createLevel() { rl::log("mainscenelayer createlevel"); }

void mainSceneLayer::createModules() { rl::log("mainscenelayer createmodules"); }

const LevelData* mainSceneLayer::levelData(int level) {
    if (levelData_ && levelDataLevel_ == level) return levelData_;
    if (!levelData_) levelData_ = new LevelData();
    levelDataLevel_ = level;
    const std::string path = levelFilePath(level);
    // A missing or broken file leaves the level empty (the reader logs file and line) and the race
    // is not built.
    if (path.empty()) {
        const std::string dir = levelDirectory();
        const std::string name = LevelData::fileName(level);
        rl::log("can not open file %s", (dir.empty() ? name : dir + "/" + name).c_str());
        levelData_->clear();
        levelDataBroken_ = true;
    } else {
        levelDataBroken_ = !levelData_->readFile(path);
    }
    return levelData_;
}

bool mainSceneLayer::levelUnbuildable() {
    if (levelDataBroken_) return true;
    if (levelDataLevel_ == 0) return false;  // a layer with a ground of its own
    // A track that ends within the first screen would be "finished" on the first frame.
    const float W = rl::Director::shared()->getWinSize().width;
    if (hillVertexCount < 2 || hillOffsetX < W) {
        rl::log("%s: the track is %.0f points long, shorter than one screen (%.0f)",
                LevelData::fileName(levelDataLevel_).c_str(), hillOffsetX, W);
        levelDataBroken_ = true;
        return true;
    }
    return false;
}

void mainSceneLayer::createLevelFromData(int level) {
    levelData(level)->createLevel(*this, [this](const LevelStep& step) { placeLevelObject(step); });
}

void mainSceneLayer::createModulesFromData(int level) { levelData(level)->createModules(*this); }
