// The autopilot: it rides only through the input queue, in both steering modes; it jumps a hole it
// can clear and waits at one it cannot; and the report's measures of a level.
#include "Autopilot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "GroundProbe.h"
#include "RideRunner.h"
#include "TrackSurvey.h"
#include "base/Files.h"
#include "bike/MotorCycle.h"
#include "hud/mainSceneHud.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "widgets/ControlButton.h"

namespace {

const std::string kAssets = RL_BUILD_DIR "/assets";
const std::string kLevels = RL_SOURCE_DIR "/game/levels";

// A level of one segment from points in world pixels (no stretch), with terrain modules given as
// closed point lists in world pixels, written as level `number` into a scratch folder. (Only
// level classes that have modules build them: 38 and on.)
class ScratchLevel {
public:
    using Points = std::vector<std::pair<float, float>>;
    explicit ScratchLevel(const Points& px, const std::vector<Points>& modules = {}, int number = 1) {
        char tmpl[] = "/tmp/rl-autopilot-XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.txt", number);
        file_ = dir_ + name;
        const float w = px.back().first, h = 200;
        std::ofstream out(file_);
        out << "ridgeline-level 1\nsegment " << w << ' ' << h << '\n';
        for (const auto& [x, y] : px) out << (x - w / 2) / 32 << ' ' << (y - h / 2) / 32 << '\n';
        out << "scale 1 1\n";
        for (const Points& m : modules) {
            // One box over the whole track, its lower-left corner at the origin.
            out << "module " << w << ' ' << h << " 0 0 2\n";
            for (const auto& [x, y] : m) out << (x - w / 2) / 32 << ' ' << (y - h / 2) / 32 << '\n';
        }
    }
    ~ScratchLevel() {
        std::remove(file_.c_str());
        rmdir(dir_.c_str());
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_, file_;
};

RideSetup rideOf(const std::string& levelDir, const std::string& style) {
    RideSetup s;
    s.level = 1;
    s.assetRoot = kAssets;
    s.levelDir = levelDir;
    s.style = *RidingStyle::named(style);
    return s;
}

RaceSetup raceOf(bool touch) {
    RaceSetup s;
    s.level = 1;
    s.assetRoot = kAssets;
    s.levelDir = kLevels;
    s.touchSteering = touch;
    return s;
}

class AutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rl::FileUtils::exists(kAssets + "/moto.png")) GTEST_SKIP() << "the built pictures are missing";
    }
};

}  // namespace

// Whatever the autopilot did, it did through the input queue: the same events queued in the
// same frames, with no autopilot, ride the bike to the same place.
TEST_F(AutopilotTest, ItsInputsAloneRideTheBike) {
    constexpr int kFrames = 600;
    std::vector<std::vector<rl::InputEvent>> queued(kFrames);
    rl::Vec2 ridden, replayed;
    {
        std::srand(7);  // the same scatter of coins and trees both times
        RaceFixture fixture(raceOf(false));
        Autopilot pilot(fixture, RidingStyle::all().front());
        int frame = 0;
        pilot.setRecorder([&](const rl::InputEvent& e) { queued[frame].push_back(e); });
        for (; frame < kFrames; ++frame) {
            pilot.drive();
            fixture.frames(1);
        }
        ridden = fixture.race()->moto->getPosition();
    }
    {
        std::srand(7);
        RaceFixture fixture(raceOf(false));
        for (int frame = 0; frame < kFrames; ++frame) {
            for (const rl::InputEvent& e : queued[frame]) fixture.input().push(e);
            fixture.frames(1);
        }
        replayed = fixture.race()->moto->getPosition();
    }
    EXPECT_GT(ridden.x, 1000) << "ten seconds of riding";
    EXPECT_NEAR(replayed.x, ridden.x, 0.01f);
    EXPECT_NEAR(replayed.y, ridden.y, 0.01f);
}

// In touch mode the autopilot holds the HUD's buttons: the race reads the throttle from the
// accelerate button and the lean from the two lean buttons.
TEST_F(AutopilotTest, TouchModePressesTheControlButtons) {
    RaceFixture fixture(raceOf(true));
    mainSceneHud* hud = fixture.race()->hud;
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->accelerateButton, nullptr) << "touch mode has its buttons";
    RidingStyle style = RidingStyle::all().front();
    style.touchSteering = true;
    Autopilot pilot(fixture, style);
    int throttleFrames = 0, leanFrames = 0;
    for (int frame = 0; frame < 600 && !fixture.race()->raceOver; ++frame) {
        pilot.drive();
        fixture.frames(1);
        throttleFrames += hud->accelerateButton->isActive() && fixture.race()->throttleHeld;
        leanFrames += hud->clockwiseButton->isActive() || hud->counterclockwiseButton->isActive();
    }
    EXPECT_GT(throttleFrames, 300);
    EXPECT_GT(leanFrames, 0);
    EXPECT_GT(fixture.race()->moto->getPosition().x, 1000);
}

TEST_F(AutopilotTest, LevelOneIsFinishedInBothSteeringModes) {
    for (bool touch : {false, true}) {
        RideSetup s = rideOf(kLevels, "steady");
        s.style.touchSteering = touch;
        const RideResult r = RideRunner::ride(s);
        EXPECT_TRUE(r.finished()) << (touch ? "touch: " : "tilt: ") << r.summary();
        EXPECT_LT(r.seconds, 60);
        EXPECT_EQ(r.riderHits, 0);
    }
}

// A kicker before a hole five metres wide: taken at speed, and the bike lands beyond.
TEST_F(AutopilotTest, AHoleWithAKickerIsJumped) {
    ScratchLevel level({{0, 100}, {600, 100}, {700, 125}, {701, 0}, {860, 0}, {861, 100}, {1600, 100}});
    const RideResult r = RideRunner::ride(rideOf(level.dir(), "steady"));
    EXPECT_TRUE(r.finished()) << r.summary();
}

// A hole eight metres wide between banks of one height cannot be jumped: the careful rider stops
// at its lip and waits for something to carry him over; when nothing comes, he tries the jump.
TEST_F(AutopilotTest, AHoleTooWideToJumpIsWaitedAt) {
    ScratchLevel level({{0, 100}, {500, 100}, {501, 0}, {760, 0}, {761, 100}, {1400, 100}});
    RaceSetup s = raceOf(false);
    s.levelDir = level.dir();
    RaceFixture fixture(s);
    Autopilot pilot(fixture, *RidingStyle::named("careful"));
    auto ride = [&](int frames) {
        for (int f = 0; f < frames && !fixture.race()->raceOver; ++f) {
            pilot.drive();
            fixture.frames(1);
        }
    };
    ride(12 * 60);
    const MotorCycle* bike = fixture.race()->moto.get();
    EXPECT_FALSE(fixture.race()->raceOver);
    EXPECT_GT(bike->getPosition().x, 380) << "it rode up to the lip";
    EXPECT_LT(bike->getPosition().x, 500);
    EXPECT_LT(std::fabs(bike->body->GetLinearVelocity().x), 0.3f) << "and waits there";
    ride(50 * 60);
    EXPECT_EQ(fixture.race()->endReason, mainSceneLayer::kCrash) << "then it tried";
}

// With no ground to ride the race would end at once at the finish line: no finish.
TEST_F(AutopilotTest, ALevelThatDoesNotBuildIsNoFinish) {
    char tmpl[] = "/tmp/rl-autopilot-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const RideResult r = RideRunner::ride(rideOf(tmpl, "steady"));
    rmdir(tmpl);
    EXPECT_EQ(r.outcome, RideResult::kNoTrack);
    EXPECT_FALSE(r.finished());
}

// A boulder sitting on the track is ground to ride over, not a roof to stay under: the probe
// finds its top, and the bike gets over it.
TEST_F(AutopilotTest, ABoulderOnTheTrackIsRiddenOver) {
    const ScratchLevel level({{0, 100}, {1600, 100}}, {{{300, 90}, {360, 90}, {360, 125}, {300, 125}}}, 38);
    RaceSetup s = raceOf(false);
    s.level = 38;
    s.levelDir = level.dir();
    {
        RaceFixture fixture(s);
        fixture.frames(2);
        const GroundProbe probe(fixture.race());
        const GroundProbe::Hit top = probe.surfaceNear(330.0f / 32, 100.0f / 32, 2.5f, 8.0f);
        ASSERT_TRUE(top.hit);
        EXPECT_NEAR(top.point.y * 32, 125, 1) << "the boulder's top, not the ground under it";
        const GroundProbe::Hit beside = probe.surfaceNear(450.0f / 32, 100.0f / 32, 2.5f, 8.0f);
        ASSERT_TRUE(beside.hit);
        EXPECT_NEAR(beside.point.y * 32, 100, 1);
    }
    RideSetup ride = rideOf(level.dir(), "steady");
    ride.level = 38;
    const RideResult r = RideRunner::ride(ride);
    EXPECT_TRUE(r.finished()) << r.summary();
}

TEST_F(AutopilotTest, TheSurveyMeasuresLengthClimbsAndHoles) {
    ScratchLevel level({{0, 100},
                        {300, 100},
                        {400, 160},
                        {500, 160},
                        {520, 100},
                        {700, 100},
                        {701, 0},
                        {900, 0},
                        {901, 100},
                        {1200, 100}});
    TrackSurvey survey;
    {
        RaceSetup s = raceOf(false);
        s.levelDir = level.dir();
        RaceFixture fixture(s);
        survey.measure(fixture.race());
    }
    EXPECT_FLOAT_EQ(survey.length, 1202) << "the box and its seam";
    EXPECT_NEAR(survey.highestClimb, 60, 0.5f);
    EXPECT_NEAR(survey.climbAt, 300, 1);
    EXPECT_NEAR(survey.steepest, std::atan2(60.0f, 100.0f) * 57.29578f, 0.5f);
    EXPECT_NEAR(survey.largestGap, 199, 0.5f);
    EXPECT_NEAR(survey.gapAt, 701, 0.5f);
    EXPECT_FLOAT_EQ(survey.heightAt(450), 160);
}

// The probe sees only what is on screen.
TEST_F(AutopilotTest, TheGroundProbeLooksOnlyAtTheScreen) {
    RaceFixture fixture(raceOf(false));
    fixture.frames(2);
    const GroundProbe probe(fixture.race());
    const float x = (probe.left() + probe.right()) / 2;
    const GroundProbe::Hit seen = probe.below(b2Vec2(x, probe.top()), probe.top() - probe.bottom());
    ASSERT_TRUE(seen.hit) << "the ground on screen";
    EXPECT_GT(seen.normal.y, 0.5f);
    const float beyond = probe.right() + 5;
    EXPECT_FALSE(probe.below(b2Vec2(beyond, probe.top()), 20).hit) << "the ground off screen";
}
