// The device mapping: desktop events go through the input queue and arrive as the touches, back
// keys, tilt and lifecycle calls the game's handlers see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "DeviceMapper.h"
#include "director/Application.h"
#include "director/Input.h"
#include "director/KeyTouchMap.h"
#include "director/Touch.h"
#include "director/View.h"

using host::DeviceMapper;
using Kind = rl::DeviceEvent::Kind;

namespace {

// Sends device events into the mapper and compares what comes out at the game's end of the input
// queue. The mapper queues touches and keys, deliver() empties the queue into the dispatchers, and
// the receiver turns each call into a line of text. Lifecycle calls are written to the same log,
// so their order against touches and keys is visible. Tilt is sent by frame() and recorded apart
// from the log. The queue, the dispatchers and the key map are shared singletons, which is why the
// fixture clears them before and after each test.
class RecordingApp : public rl::Application {
public:
    // Borrowed from the receiver and null until SetUp assigns it, so no lifecycle call may arrive
    // before that.
    std::vector<std::string>* log = nullptr;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { log->push_back("background"); }
    void applicationWillEnterForeground() override { log->push_back("foreground"); }
};

// Everything the game could receive, one line per call.
class Receiver : public rl::StandardTouchHandler, public rl::KeypadHandler, public rl::AccelerometerHandler {
public:
    std::vector<std::string> log;
    // Kept out of the log so that tests which call frame() can still compare exact lists of
    // touches.
    std::vector<float> tilts;
    // Writes one line per touch, not per call: "began 200 100,50" is the phase, the touch id and
    // the position in design points.
    void touches(const char* what, const rl::TouchSet& set) {
        for (const rl::Touch* t : set) {
            std::ostringstream o;
            o << what << " " << t->id << " " << t->location.x << "," << t->location.y;
            log.push_back(o.str());
        }
    }
    void touchesBegan(const rl::TouchSet& s) override { touches("began", s); }
    void touchesMoved(const rl::TouchSet& s) override { touches("moved", s); }
    void touchesEnded(const rl::TouchSet& s) override { touches("ended", s); }
    void keyBackClicked() override { log.push_back("back"); }
    void keyRestartClicked() override { log.push_back("restart"); }
    void didAccelerate(const rl::Acceleration& a) override { tilts.push_back(a.x); }
};

class DeviceMapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1136×640 pixels for a 568×320 design: two pixels a point, no bars.
        view.setFrameSize(1136, 640);
        view.setDesignResolutionSize(568, 320);
        rl::InputQueue::instance().clear();
        rl::TouchDispatcher::instance().addStandardHandler(&receiver);
        rl::KeypadDispatcher::instance().add(&receiver);
        rl::AccelerometerDispatcher::instance().add(&receiver);
        rl::KeyTouchMap::instance().clear();
        app.log = &receiver.log;
    }
    // The dispatchers were given the address of the receiver, a member of the fixture, so it has
    // to be removed before the fixture is destroyed.
    void TearDown() override {
        rl::TouchDispatcher::instance().removeAll();
        rl::KeypadDispatcher::instance().removeAll();
        rl::AccelerometerDispatcher::instance().removeAll();
        rl::KeyTouchMap::instance().clear();
        rl::InputQueue::instance().clear();
    }
    // Returns what arrived since the previous call and empties the log, so a test can check one
    // stage at a time. Nothing shows up in the log until this has drained the queue.
    std::vector<std::string> deliver() {
        rl::InputQueue::instance().deliver();
        auto out = receiver.log;
        receiver.log.clear();
        return out;
    }
    // The fields change meaning with the kind: x and y are pixels for the mouse but fractions from
    // 0 to 1 for fingers, and id is a mouse button, a finger or a pad axis.
    static rl::DeviceEvent ev(Kind k, float x = 0, float y = 0, std::string key = {}, int id = 0) {
        rl::DeviceEvent e;
        e.kind = k;
        e.x = x;
        e.y = y;
        e.key = std::move(key);
        e.id = id;
        return e;
    }
    static rl::DeviceEvent keyEv(Kind k, const std::string& name, bool repeat = false) {
        rl::DeviceEvent e = ev(k, 0, 0, name);
        e.repeat = repeat;
        return e;
    }

    rl::View view;
    Receiver receiver;
    RecordingApp app;
    // Declared after the view because it keeps the view's address; members are destroyed in
    // reverse order, so the mapper goes first.
    DeviceMapper mapper{rl::InputQueue::instance(), &view};
};

TEST_F(DeviceMapperTest, MouseDragIsOneTouchInDesignPoints) {
    const int left = DeviceMapper::kLeftButton, right = 3;
    mapper.handle(ev(Kind::MouseMove, 10, 10));             // no button: nothing
    mapper.handle(ev(Kind::MouseDown, 20, 20, {}, right));  // only the left button touches
    // Pixels count down from the top and design points up from the bottom: 200 / 2 gives x = 100,
    // and (640 - 540) / 2 gives y = 50. The mouse touch carries the id 200.
    mapper.handle(ev(Kind::MouseDown, 200, 540, {}, left));
    mapper.handle(ev(Kind::MouseMove, 300, 440, {}, left));
    // Releasing another button must not lift the touch that the left button holds.
    mapper.handle(ev(Kind::MouseUp, 300, 440, {}, right));
    mapper.handle(ev(Kind::MouseUp, 300, 440, {}, left));
    mapper.handle(ev(Kind::MouseMove, 310, 440));
    const std::vector<std::string> expected = {"began 200 100,50", "moved 200 150,100", "ended 200 150,100"};
    EXPECT_EQ(deliver(), expected);
}

TEST_F(DeviceMapperTest, FingersKeepTheirOwnIds) {
    // Platform finger ids can be any number, so they are replaced by small ones counted from 300.
    // Finger 77 gets 300 and 12345 gets 301; when 77 lifts, finger 5 takes 300. Positions are
    // fractions with y flipped: 0.25 * 568 = 142 and (1 - 1.0) * 320 = 0.
    mapper.handle(ev(Kind::FingerDown, 0.5f, 0.5f, {}, 77));
    mapper.handle(ev(Kind::FingerDown, 0.25f, 1.0f, {}, 12345));
    mapper.handle(ev(Kind::FingerUp, 0.5f, 0.5f, {}, 77));
    mapper.handle(ev(Kind::FingerDown, 1.0f, 0.0f, {}, 5));  // takes the freed id
    const std::vector<std::string> expected = {"began 300 284,160", "began 301 142,0", "ended 300 284,160",
                                               "began 300 568,320"};
    EXPECT_EQ(deliver(), expected);
}

TEST_F(DeviceMapperTest, EscapeBackspaceAndPadStartAreTheBackKey) {
    mapper.handle(keyEv(Kind::KeyDown, "Escape"));
    mapper.handle(keyEv(Kind::KeyDown, "Escape", true));  // auto-repeat: ignored
    mapper.handle(keyEv(Kind::KeyUp, "Escape"));
    mapper.handle(keyEv(Kind::KeyDown, "Backspace"));
    mapper.handle(keyEv(Kind::KeyUp, "Backspace"));
    mapper.handle(ev(Kind::PadButtonDown, 0, 0, "start"));
    mapper.handle(ev(Kind::PadButtonUp, 0, 0, "start"));
    mapper.handle(ev(Kind::PadButtonDown, 0, 0, "back"));
    // One call for each of the four presses; neither the releases nor the repeat adds another.
    EXPECT_EQ(deliver(), (std::vector<std::string>{"back", "back", "back", "back"}));
}

TEST_F(DeviceMapperTest, EverySourceTiltsOncePerFrameOnTopOfTheRestingHand) {
    auto axis = [](int id, float value) {
        auto e = ev(Kind::PadAxis, 0, 0, {}, id);
        e.value = value;
        return e;
    };
    const float k0 = DeviceMapper::keyTilt(0);
    struct Step {
        std::vector<rl::DeviceEvent> events;
        float script;  // the script's tilt from this frame on
        float tilt;    // what the keys, the stick and the script ask for
    };
    // The steps build on each other, because held keys, stick position and key age carry over.
    // Left is pressed in the second step and is one frame old when Right joins, hence k0 -
    // keyTilt(1). The stick reaches 0.5 at full deflection; -0.575 giving -0.25 fits a linear rise
    // from a dead zone of 0.15, since (0.575 - 0.15) / 0.85 = 0.5, and half of 0.5 is 0.25.
    const std::vector<Step> steps = {
        {{}, 0, 0.0f},  // a desktop at rest
        {{keyEv(Kind::KeyDown, "Left")}, 0, -k0},
        {{keyEv(Kind::KeyDown, "Right")}, 0, k0 - DeviceMapper::keyTilt(1)},  // against each other
        {{keyEv(Kind::KeyUp, "Left")}, 0, DeviceMapper::keyTilt(1)},
        {{keyEv(Kind::KeyUp, "Right"), axis(0, 0)}, 0, 0.0f},
        {{axis(0, 1.0f)}, 0, 0.5f},
        {{axis(0, -0.1f)}, 0, 0.0f},  // dead zone
        {{axis(0, -0.575f)}, 0, -0.25f},
        {{axis(1, 1.0f)}, 0, -0.25f},  // other axis
        {{axis(0, 0)}, 0.3f, 0.3f},    // a script's tilt
        {{}, -0.002f, -0.002f},        // a script that cancels the hand's bias still reads
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        for (const auto& e : steps[i].events) mapper.handle(e);
        mapper.setScriptTilt(steps[i].script);
        // Read before frame(), which makes held keys one frame older and so changes their lean.
        // This value does not yet contain the resting hand's bias.
        EXPECT_NEAR(mapper.tiltX(), steps[i].tilt, 1e-5);
        mapper.frame();
        deliver();
        // One sample per frame, however many sources are active, and also when there was no event
        // at all.
        ASSERT_EQ(receiver.tilts.size(), i + 1);
        const float x = receiver.tilts.back();
        // The sample that is sent must not be exactly zero, even in the last step, where the
        // script pulls against the bias.
        EXPECT_NE(x, 0.0f);
        EXPECT_EQ(x, mapper.lastSample());
        // Subtracting the requested tilt leaves the hand's own share, which may stray from the
        // bias by no more than the tremor. The extra 1e-6 allows for float rounding.
        EXPECT_NEAR(x - steps[i].tilt, host::RestingHand::kBias, host::RestingHand::kTremor + 1e-6f);
    }
    mapper.setScriptTilt(0.5f);
    mapper.handle(keyEv(Kind::KeyDown, "Right"));
    EXPECT_FLOAT_EQ(mapper.tiltX(), 0.5f + DeviceMapper::kKeyTiltStart);
    // Each frame ages the held key by one, so after kKeyRampFrames frames the lean has gone from
    // its start value to its full one.
    for (int i = 0; i < DeviceMapper::kKeyRampFrames; ++i) mapper.frame();
    EXPECT_FLOAT_EQ(mapper.tiltX(), 0.5f + DeviceMapper::kKeyTiltFull);
    mapper.setScriptTilt(0.9f);
    EXPECT_FLOAT_EQ(mapper.tiltX(), 1.0f);  // clamped to 1 g
}

TEST(RestingHand, ReadsABiasWithATremorThatNeverCrossesZeroAndLeavesRandAlone) {
    std::srand(42);
    // Notes the first number after seeding, then seeds again with the same value. If one of the
    // samples drew from rand, the number read at the end would be a later one in the sequence.
    const int expected = std::rand();
    std::srand(42);
    // Two separate hands staying equal shows that the tremor depends on how many samples were
    // taken and on no shared state.
    host::RestingHand a, b;
    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        const float x = a.sample();
        ASSERT_EQ(x, b.sample());  // the same every run, whatever the seed
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_GT(lo, 0.0f);
    EXPECT_GE(lo, host::RestingHand::kBias - host::RestingHand::kTremor);
    EXPECT_LE(hi, host::RestingHand::kBias + host::RestingHand::kTremor);
    // The widest possible spread is twice the tremor, so this asks for more than half of it.
    EXPECT_GT(hi - lo, host::RestingHand::kTremor);  // it does tremble
    EXPECT_EQ(std::rand(), expected);                // the game's random sequence is untouched
}

TEST(KeyTilt, GrowsWhileHeldUpToItsFullLean) {
    EXPECT_FLOAT_EQ(DeviceMapper::keyTilt(0), DeviceMapper::kKeyTiltStart);
    // Starting from zero makes the first round check that even a fresh press leans, and later
    // rounds that the lean strictly grows.
    float before = 0;
    for (int n = 0; n <= DeviceMapper::kKeyRampFrames; ++n) {
        EXPECT_GT(DeviceMapper::keyTilt(n), before) << n;
        before = DeviceMapper::keyTilt(n);
    }
    EXPECT_FLOAT_EQ(DeviceMapper::keyTilt(DeviceMapper::kKeyRampFrames), DeviceMapper::kKeyTiltFull);
    // Past the ramp the value stays at the full lean, however long the key is held.
    EXPECT_FLOAT_EQ(DeviceMapper::keyTilt(100000), DeviceMapper::kKeyTiltFull);
}

TEST_F(DeviceMapperTest, BoundKeysHoldAReservedFinger) {
    // Bindings are already in design points with y upwards, so they reach the touch unchanged,
    // with no scaling or flipping.
    rl::KeyTouchMap::instance().bind("Up", {400, 100});
    rl::KeyTouchMap::instance().bind("left", {50, 60});  // any case
    mapper.handle(keyEv(Kind::KeyDown, "Up"));
    mapper.handle(keyEv(Kind::KeyDown, "Up", true));
    // The game moves the binding while the key is held: the finger lifts where it went down.
    rl::KeyTouchMap::instance().bind("Up", {1, 1});
    // Lifting at the new position would look like a jump from 400,100 to 1,1, so the mapper has to
    // remember where the finger went down.
    mapper.handle(keyEv(Kind::KeyUp, "Up"));
    mapper.handle(keyEv(Kind::KeyDown, "Left"));
    int upId = rl::KeyTouchMap::instance().fingerIdFor("Up");
    int leftId = rl::KeyTouchMap::instance().fingerIdFor("LEFT");
    // Bound keys use ids from a reserved range, one per key, so that two held keys are two
    // separate touches.
    EXPECT_GE(upId, rl::KeyTouchMap::kFirstFingerId);
    EXPECT_NE(upId, leftId);
    const std::vector<std::string> expected = {"began " + std::to_string(upId) + " 400,100",
                                               "ended " + std::to_string(upId) + " 400,100",
                                               "began " + std::to_string(leftId) + " 50,60"};
    EXPECT_EQ(deliver(), expected);
    EXPECT_FLOAT_EQ(mapper.tiltX(), 0.0f);  // a bound arrow presses instead of tilting
}

TEST_F(DeviceMapperTest, RAndPadYAreTheRestartKey) {
    mapper.handle(keyEv(Kind::KeyDown, "R"));
    mapper.handle(keyEv(Kind::KeyDown, "R", true));  // auto-repeat: ignored
    mapper.handle(keyEv(Kind::KeyUp, "R"));
    mapper.handle(ev(Kind::PadButtonDown, 0, 0, "y"));
    mapper.handle(ev(Kind::PadButtonUp, 0, 0, "y"));
    mapper.key("r", true);  // a script's key
    EXPECT_EQ(deliver(), (std::vector<std::string>{"restart", "restart", "restart"}));
    EXPECT_EQ(DeviceMapper::canonicalKey("r"), "R");
}

TEST_F(DeviceMapperTest, AHeldKeyFollowsItsBindingToTheNextScreen) {
    rl::KeyTouchMap& map = rl::KeyTouchMap::instance();
    // The id belongs to the key's name and not to a binding, so it can be fetched before one
    // exists and stays the same through every rebinding below.
    const int up = map.fingerIdFor("Up");
    const std::string id = std::to_string(up);
    mapper.handle(keyEv(Kind::KeyDown, "Up"));  // nothing binds it yet: nothing happens
    mapper.frame();
    map.bind("Up", {400, 100});  // the race arrives
    // frame() compares the held keys with the current bindings, which is how a key pressed too
    // early gets its touch without a new press.
    mapper.frame();
    map.unbind("Up");  // and leaves for the next race, which binds it afresh in the same frame
    map.bind("Up", {410, 100});
    // The key is bound before and after this frame, but at another place, so checking just whether
    // a binding exists would miss the change. The old touch ends at 400,100 and a new one begins
    // at 410,100.
    mapper.frame();
    // An unchanged binding adds nothing, so this second frame leaves no line in the expected list.
    mapper.frame();
    map.unbind("Up");  // a screen without it
    mapper.frame();
    const std::vector<std::string> expected = {"began " + id + " 400,100", "ended " + id + " 400,100",
                                               "began " + id + " 410,100", "ended " + id + " 410,100"};
    EXPECT_EQ(deliver(), expected);
    // A held arrow that loses its binding tilts instead.
    map.bind("Left", {50, 60});
    mapper.handle(keyEv(Kind::KeyDown, "Left"));
    EXPECT_FLOAT_EQ(mapper.tiltX(), 0.0f);
    map.unbind("Left");
    // With the binding gone the same held key counts as an arrow again, and Left leans to the
    // negative side.
    mapper.frame();
    EXPECT_LT(mapper.tiltX(), 0.0f);
    deliver();
    // Every binding going at once lifts a held key as well.
    map.bind("Up", {420, 100});
    // Up has been held since the start of the test, so this new binding presses it at once.
    mapper.frame();
    map.clear();
    mapper.frame();
    EXPECT_EQ(deliver(), (std::vector<std::string>{"began " + id + " 420,100", "ended " + id + " 420,100"}));
}

TEST_F(DeviceMapperTest, GamepadAAndBAreUpAndDown) {
    rl::KeyTouchMap::instance().bind("Up", {500, 100});
    rl::KeyTouchMap::instance().bind("Down", {50, 100});
    int up = rl::KeyTouchMap::instance().fingerIdFor("Up");
    int down = rl::KeyTouchMap::instance().fingerIdFor("Down");
    mapper.handle(ev(Kind::PadButtonDown, 0, 0, "a"));
    // Two sources now hold Up. The touch began with the first press and ends when the last source
    // lets go, so this press and the pad's release add no lines.
    mapper.handle(keyEv(Kind::KeyDown, "Up"));        // the keyboard holds it too
    mapper.handle(ev(Kind::PadButtonUp, 0, 0, "a"));  // still held by the keyboard
    mapper.handle(ev(Kind::PadButtonDown, 0, 0, "b"));
    mapper.handle(keyEv(Kind::KeyUp, "Up"));
    mapper.handle(ev(Kind::PadButtonUp, 0, 0, "b"));
    const std::vector<std::string> expected = {
        "began " + std::to_string(up) + " 500,100", "began " + std::to_string(down) + " 50,100",
        "ended " + std::to_string(up) + " 500,100", "ended " + std::to_string(down) + " 50,100"};
    EXPECT_EQ(deliver(), expected);
}

TEST_F(DeviceMapperTest, MinimiseAndRestoreAreBackgroundAndForeground) {
    mapper.handle(ev(Kind::Minimized));
    // A repeated minimise or restore is dropped, so the game sees strictly alternating calls.
    mapper.handle(ev(Kind::Minimized));
    mapper.handle(ev(Kind::Restored));
    mapper.handle(ev(Kind::Restored));
    EXPECT_EQ(deliver(), (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DeviceMapperTest, F11TogglesFullscreen) {
    int toggles = 0;
    // The toggle is called directly and does not go through the queue, so the count is right
    // before deliver() runs, and the game receives nothing.
    mapper.setOnToggleFullscreen([&] { ++toggles; });
    mapper.handle(keyEv(Kind::KeyDown, "F11"));
    mapper.handle(keyEv(Kind::KeyDown, "F11", true));
    mapper.handle(keyEv(Kind::KeyUp, "F11"));
    mapper.key("F11", true);  // a script's key goes the same way
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(deliver().empty());
}

TEST(DeviceMapperKeys, CanonicalNames) {
    EXPECT_EQ(DeviceMapper::canonicalKey("w"), "W");
    EXPECT_EQ(DeviceMapper::canonicalKey("ESCAPE"), "Escape");
    EXPECT_EQ(DeviceMapper::canonicalKey("f11"), "F11");
    // A name the mapper has no use for becomes an empty string, while known ones come back in a
    // single spelling whatever case they were typed in.
    EXPECT_EQ(DeviceMapper::canonicalKey("Space"), "");
}

}  // namespace

// What both hosts take from the platform each frame: a new drawable size goes to the view (events
// after it map with the new size), the rest are mapped, and a quit is only reported.
TEST_F(DeviceMapperTest, PumpingThePlatformResizesTheViewMapsTheRestAndReportsAQuit) {
    // Plays back a list of events and gives fixed answers to everything else. The read position is
    // kept between calls, so events appended later are picked up by the next pump.
    struct QueuedPlatform : rl::Platform {
        std::vector<rl::DeviceEvent> events;
        std::size_t next = 0;
        bool poll(rl::DeviceEvent& e) override {
            if (next == events.size()) return false;
            e = events[next++];
            return true;
        }
        void swap() override {}
        int drawableWidth() const override { return 568; }
        int drawableHeight() const override { return 320; }
        void setFullscreen(bool) override {}
        bool isFullscreen() const override { return false; }
        rl::Renderer* renderer() override { return nullptr; }
        double nowSeconds() const override { return 0; }
        void sleepSeconds(double) override {}
    } platform;
    // The resize event carries no size of its own; the view gets 568 by 320 from the platform. The
    // click behind it already uses that size: 320 - 300 gives y = 20 at one pixel a point, where
    // the old size would have given other numbers.
    platform.events = {ev(Kind::Resized), ev(Kind::MouseDown, 100, 300, {}, DeviceMapper::kLeftButton)};
    EXPECT_FALSE(mapper.pump(platform));
    EXPECT_EQ(view.getFrameSize(), rl::Size(568, 320));
    const std::vector<std::string> expected = {"began 200 100,20"};  // one pixel a point now
    EXPECT_EQ(deliver(), expected);
    platform.events.push_back(ev(Kind::Quit));
    // True belongs to the call that met the quit event; the mapper does not remember it, so the
    // next call returns false.
    EXPECT_TRUE(mapper.pump(platform));
    EXPECT_FALSE(mapper.pump(platform)) << "nothing waiting";
}
