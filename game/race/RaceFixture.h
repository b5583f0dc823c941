#pragma once
// One race built the way the game builds it, for tests, benchmarks and tools: level N with a
// chosen bike, rider gear and steering, on the real director, frame by frame. Input goes through
// rl::InputQueue, the path every device and script takes. Headless by default (the null renderer
// still reads picture sizes from the files, so the physics matches a drawn race); a caller may
// hand in a real renderer instead.
#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace rl {
class InputQueue;
class Scene;
class NullRenderer;
class Renderer;
}  // namespace rl
class mainSceneLayer;

struct RaceSetup {
    int level = 1;
    int bike = 0;   // the profile's active bike, 0..11
    int gear = 0;   // the rider's gear level, 0..3
    int wheel = 0;  // the profile's wheel choice
    bool touchSteering = false;
    int difficulty = 0;
    int coins = 0;
    // The surface in pixels; the design size and content scale follow as at start-up.
    int surfaceWidth = 1280, surfaceHeight = 720;
    std::string assetRoot;             // the built assets; empty keeps the current root
    std::string levelDir;              // empty: found beside the assets or the executable
    std::string profileDir;            // empty: a scratch folder, removed with the fixture
    rl::Renderer* renderer = nullptr;  // not owned; null: the fixture's own null renderer
    // The scene to run once the profile is set up; null: the race scene of `level` (a replay's
    // scene rides a recorded race instead).
    rl::Scene* (*scene)() = nullptr;
};

class RaceFixture {
public:
    explicit RaceFixture(const RaceSetup& setup);
    ~RaceFixture();
    RaceFixture(const RaceFixture&) = delete;
    RaceFixture& operator=(const RaceFixture&) = delete;

    // The race layer that was built; kept alive for inspection after the race hands over.
    mainSceneLayer* race() const { return race_.get(); }
    // The race layer of the scene on screen now (the next race after a hand-over), or null.
    static mainSceneLayer* runningRace();

    void frames(int n);
    unsigned long frameNumber() const;
    rl::InputQueue& input();

    // Tilt mode's pedals: a finger held on the right (throttle) or left (brake) half.
    void holdThrottle(int finger = 1);
    void holdBrake(int finger = 2);
    void lift(int finger);

    const RaceSetup& setup() const { return setup_; }
    rl::Size winSize() const;

private:
    RaceSetup setup_;
    rl::NullRenderer* ownRenderer_ = nullptr;
    rl::RefPtr<mainSceneLayer> race_;
    std::string scratchDir_;
};
