// The race fixture: the engine's services set up as the host would, a profile of its own, the
// race scene run on the director.
#include "race/RaceFixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/Startup.h"
#include "base/Files.h"
#include "director/Director.h"
#include "director/Input.h"
#include "director/View.h"
#include "levels/LevelFiles.h"
#include "race/mainSceneLayer.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
// Returns an empty string when no folder could be made. An unset and an empty TMPDIR both fall
// back to /tmp.
std::string makeScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/rl-race-XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable,
    // null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// The scratch profile folder holds only files the race wrote.
void removeScratchDir(const std::string& dir) {
    // Empty when the caller named a profile folder of its own, which must outlive the fixture.
    if (dir.empty()) return;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") unlink((dir + "/" + n).c_str());
        }
        closedir(d);
    }
    // rmdir takes only an empty folder, so a subfolder, which unlink leaves alone, would keep the
    // scratch folder in place.
    rmdir(dir.c_str());
}

// Looks at direct children only and returns the first race layer; null for a null scene, which
// scene2() gives when a level cannot be built.
mainSceneLayer* raceIn(rl::Node* scene) {
    if (!scene) return nullptr;
    for (rl::Node* child : scene->getChildren())
        if (auto* race = dynamic_cast<mainSceneLayer*>(child)) return race;
    return nullptr;
}
}  // namespace

RaceFixture::RaceFixture(const RaceSetup& setup) : setup_(setup) {
    rl::Director* director = rl::Director::shared();
    director->reset();
    rl::TextureCache::instance().removeAll();

    rl::View* view = rl::View::shared();
    view->setFrameSize(static_cast<float>(setup.surfaceWidth), static_cast<float>(setup.surfaceHeight));
    ViewAutoScale(view, setup.surfaceWidth, setup.surfaceHeight);
    director->setView(view);
    director->setAnimationInterval(1.0 / 60);

    rl::Renderer* renderer = setup.renderer;
    // ownRenderer_ is set only here, so the destructor never deletes a renderer the caller handed
    // in.
    if (!renderer) renderer = ownRenderer_ = new rl::NullRenderer();
    director->setRenderer(renderer);
    rl::TextureCache::instance().setRenderer(renderer);
    if (!setup.assetRoot.empty()) rl::FileUtils::setAssetRoot(setup.assetRoot);
    setLevelDirectory(setup.levelDir);

    if (setup.profileDir.empty()) scratchDir_ = makeScratchDir();
    // The folder is chosen before the shared state is reset and fetched again, and the setup's
    // values are written after that.
    GameState::setProfileDirectory(setup.profileDir.empty() ? scratchDir_ : setup.profileDir);
    GameState::resetSharedGameState();
    GameState* profile = GameState::sharedGameState();
    profile->activeBike = setup.bike;
    profile->riderGearLevel = setup.gear;
    profile->wheelChoice = setup.wheel;
    profile->coins = setup.coins;

    GameManager* gm = GameManager::sharedGameManager();
    // Must be set before the scene is built: scene2() reads currentLevel to choose the race layer.
    gm->currentLevel = setup.level;
    gm->steerMode = setup.touchSteering;
    gm->askSteerMode = false;
    gm->paused = false;
    gm->difficulty = setup.difficulty;
    gm->raceOutcome = gm->failReason = gm->lastScore = gm->raceCoins = 0;

    rl::Scene* scene = setup.scene ? setup.scene() : mainSceneLayer::scene2();
    // Holding a reference from before the first frame keeps this layer alive even after the
    // director moves to another scene.
    race_ = raceIn(scene);
    director->runWithScene(scene);
}

RaceFixture::~RaceFixture() {
    // Teardown runs from user to used: the layer, the scenes and the textures go while the
    // renderer still exists, then director and cache drop their pointers to it, and only then is
    // it deleted. The scratch folder goes last, once the profile state is reset.
    race_.reset();
    rl::Director* director = rl::Director::shared();
    director->reset();
    rl::TextureCache::instance().removeAll();
    director->setRenderer(nullptr);
    rl::TextureCache::instance().setRenderer(nullptr);
    delete ownRenderer_;
    GameManager::sharedGameManager()->paused = false;
    GameState::resetSharedGameState();
    GameState::setProfileDirectory("");
    setLevelDirectory("");
    removeScratchDir(scratchDir_);
}

// Looks the layer up afresh on each call, so unlike race() it can change or become null.
mainSceneLayer* RaceFixture::runningRace() {
    rl::Scene* running = rl::Director::shared()->getRunningScene();
    return raceIn(running);
}

void RaceFixture::frames(int n) {
    for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
}

unsigned long RaceFixture::frameNumber() const { return rl::Director::shared()->getTotalFrames(); }

rl::InputQueue& RaceFixture::input() { return rl::InputQueue::instance(); }

rl::Size RaceFixture::winSize() const { return rl::Director::shared()->getWinSize(); }

// Touches the middle of the right half: x = 720 in a window 960 wide, where the brake gets 240.
// The finger stays down until lift() is called with the same number; the differing defaults let
// both pedals be held together.
void RaceFixture::holdThrottle(int finger) {
    const rl::Size win = winSize();
    input().touchDown(finger, {win.width * 0.75f, win.height * 0.5f});
}

void RaceFixture::holdBrake(int finger) {
    const rl::Size win = winSize();
    input().touchDown(finger, {win.width * 0.25f, win.height * 0.5f});
}

void RaceFixture::lift(int finger) { input().touchUp(finger, {0, 0}); }
