// Input dispatch: targeted handlers claim touches that begin on them, unclaimed touches reach
// touch-enabled layers, and the back key and tilt reach only enabled layers that are running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "director/Input.h"
#include "director/Touch.h"

using namespace rl;
using rl::test::CoreTest;

namespace {

// Feeds input events through the queue and checks who hears them, by comparing a list of notes
// with the expected order. A touch is first offered to the targeted handlers by priority; a claim
// that swallows keeps it from the layers, otherwise enabled layers on the running scene get it.
// Back key and tilt go to layers that enabled them and are on stage. Events wait in the queue
// until a frame runs, so a test sets up handlers or layers, runs a frame, then reads the list.
class InputTest : public CoreTest {
protected:
    // Events passed together are handled in one frame, in the order given. A test that needs a
    // change between two events sends them in separate calls.
    static void send(std::initializer_list<InputEvent> events) {
        for (const InputEvent& e : events) InputQueue::instance().push(e);
        frames(1);
    }
    static InputEvent down(int id, float x, float y) { return ev(InputEvent::Kind::TouchDown, id, {x, y}); }
    static InputEvent move(int id, float x, float y) { return ev(InputEvent::Kind::TouchMove, id, {x, y}); }
    static InputEvent up(int id, float x, float y) { return ev(InputEvent::Kind::TouchUp, id, {x, y}); }
    static InputEvent ev(InputEvent::Kind k, int id = 0, Vec2 p = {}) {
        InputEvent e;
        e.kind = k;
        e.id = id;
        e.point = p;
        return e;
    }
};

// A button-like handler owning a rectangle; notes everything it sees as "<name>:<event>".
struct Button : TargetedTouchHandler {
    std::string name;
    Rect area;
    std::vector<std::string>* log;
    Button(std::string n, Rect r, std::vector<std::string>* l) : name(std::move(n)), area(r), log(l) {}
    // Returning true claims the touch for this handler; false leaves it for the next one to ask
    // and in the end for the layers.
    bool touchBegan(Touch* t) override {
        if (!area.containsPoint(t->getLocation())) return false;
        log->push_back(name + ":began");
        return true;
    }
    void touchMoved(Touch* t) override {
        // Movement since the touch's previous point: down at x 60 and a move to x 300 note 240.
        log->push_back(name + ":moved " + std::to_string(static_cast<int>(t->getDelta().x)));
    }
    void touchEnded(Touch*) override { log->push_back(name + ":ended"); }
    void touchCancelled(Touch*) override { log->push_back(name + ":cancelled"); }
};

// A touch-, key- and tilt-enabled screen layer noting what reaches it.
struct Screen : Layer {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void note(const std::string& what) { log->push_back(name + ":" + what); }
    void touchesBegan(const TouchSet& s) override { note("began " + std::to_string(s.front()->id)); }
    void touchesMoved(const TouchSet& s) override { note("moved " + std::to_string(s.front()->id)); }
    void touchesEnded(const TouchSet& s) override { note("ended " + std::to_string(s.front()->id)); }
    void keyBackClicked() override { note("back"); }
    void didAccelerate(const Acceleration& a) override {
        note("tilt " + std::to_string(static_cast<int>(a.x * 10)));
    }
};

Screen* screen(const std::string& name, std::vector<std::string>* log) {
    auto* s = makeAutoreleased<Screen>();
    s->name = name;
    s->log = log;
    return s;
}

}  // namespace

TEST_F(InputTest, TargetedHandlersClaimTouchesThatBeginOnThemTheRestReachTheLayer) {
    std::vector<std::string> log;
    Layer* root = stage();
    Screen* layer = screen("layer", &log);
    layer->setTouchEnabled(true);
    root->addChild(layer);
    // The areas overlap from 50 to 100 on both axes, so (60, 60) lies on both and priority
    // decides, while (120, 120) lies on the pad alone.
    Button menu("menu", {0, 0, 100, 100}, &log), pad("pad", {50, 50, 100, 100}, &log);
    TouchDispatcher& d = TouchDispatcher::instance();
    d.addTargetedHandler(&pad, 1, true);
    d.addTargetedHandler(&menu, -128, true);  // lower priority value asks first

    struct Case {
        const char* what;
        std::vector<InputEvent> events;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"on both: the menu asks first and swallows",
         {down(1, 60, 60), move(1, 300, 60), up(1, 300, 60)},
         {"menu:began", "menu:moved 240", "menu:ended"}},
        {"on the pad only", {down(2, 120, 120), up(2, 120, 120)}, {"pad:began", "pad:ended"}},
        {"on nothing: the layer gets it, even if it then moves over a button",
         {down(3, 300, 300), move(3, 60, 60), up(3, 60, 60)},
         {"layer:began 3", "layer:moved 3", "layer:ended 3"}},
        {"two fingers at once",
         {down(4, 10, 10), down(5, 400, 10), up(5, 400, 10), up(4, 10, 10)},
         {"menu:began", "layer:began 5", "layer:ended 5", "menu:ended"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // One event a frame. Who owns a touch is settled when it begins, so the menu keeps its
        // finger at x 300, outside its area.
        for (const InputEvent& e : c.events) send({e});
        EXPECT_EQ(log, c.seen) << c.what;
        EXPECT_EQ(d.activeTouches(), 0u) << c.what;
    }

    // A handler that claims without swallowing lets the touch go on to the layer too.
    d.removeHandler(&menu);
    // With false as the last argument the menu still claims the touch and hears its end, but the
    // layer hears it as well, after the menu.
    d.addTargetedHandler(&menu, -128, false);
    log.clear();
    send({down(6, 10, 10), up(6, 10, 10)});
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "layer:began 6", "menu:ended", "layer:ended 6"}));
}

TEST_F(InputTest, TouchesReachLayersOnlyWhileRunningAndEnabled) {
    std::vector<std::string> log;
    Layer* root = stage();
    Screen* b = screen("b", &log);
    b->setTouchEnabled(true);
    root->addChild(b);  // b registers first, so hears first
    send({down(1, 5, 5), up(1, 5, 5)});
    Screen* a = screen("a", &log);
    a->setTouchEnabled(true);
    root->addChild(a);
    send({down(2, 5, 5)});
    // Touch 2 is still down here. A layer switched off midway doesn't hear its end, so `a` alone
    // notes it.
    b->setTouchEnabled(false);
    send({up(2, 5, 5)});
    root->removeChild(a);
    // Nobody is left to hear touch 3: `a` is off stage and `b` is on stage but switched off.
    send({down(3, 5, 5), up(3, 5, 5)});
    EXPECT_EQ(log,
              (std::vector<std::string>{"b:began 1", "b:ended 1", "b:began 2", "a:began 2", "a:ended 2"}));
}

TEST_F(InputTest, TouchesUnderWayAreCancelledWhenDispatchIsTurnedOff) {
    std::vector<std::string> log;
    stage();
    Button menu("menu", {0, 0, 100, 100}, &log);
    TouchDispatcher::instance().addTargetedHandler(&menu, -128, true);
    send({down(1, 10, 10)});
    TouchDispatcher::instance().setDispatchEvents(false);
    // Touch 1 gets its cancel from the switch-off, so its late release must not add an ended note,
    // and touch 2 is dropped from start to finish.
    send({down(2, 20, 20), up(1, 10, 10), up(2, 20, 20)});
    TouchDispatcher::instance().setDispatchEvents(true);
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "menu:cancelled"}));
    EXPECT_EQ(TouchDispatcher::instance().activeTouches(), 0u);
}

TEST_F(InputTest, BackKeyAndTiltReachOnlyEnabledRunningLayers) {
    std::vector<std::string> log;
    Layer* root = stage();
    Screen* on = screen("on", &log);
    Screen* off = screen("off", &log);
    Screen* offStage = screen("offstage", &log);
    // It isn't in a scene yet, so without this reference the pool drain at the end of the first
    // frame would free it. The release at the end of the test pairs with it.
    offStage->retain();
    for (Screen* s : {on, offStage}) {
        s->setKeypadEnabled(true);
        s->setAccelerometerEnabled(true);
    }
    root->addChild(on);
    root->addChild(off);
    InputQueue& q = InputQueue::instance();
    q.backKey();
    q.accelerometer(0.5f, 0, 0);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"on:back", "on:tilt 5"}));

    // Switching the key off, or leaving the stage, stops it; a layer that enters later hears it.
    log.clear();
    // Turns off the key alone; tilt stays on, hence the closing tilt note of -1 * 10.
    on->setKeypadEnabled(false);
    root->addChild(offStage);
    q.backKey();
    frames(1);
    root->removeChild(offStage);
    q.backKey();
    q.accelerometer(-1, 0, 0);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"offstage:back", "on:tilt -10"}));
    offStage->release();
}

TEST_F(InputTest, ABackKeyHandlerMayRemoveOtherListeners) {
    std::vector<std::string> log;
    Layer* root = stage();
    // Hears first and removes the last listener before its turn.
    struct Remover : KeypadHandler {
        Node* victim = nullptr;
        void keyBackClicked() override { victim->removeFromParent(); }
    } remover;
    // Added before the two screens enter the scene and register, so it is called first and takes
    // `second` out while the dispatcher is still going through its listeners.
    KeypadDispatcher::instance().add(&remover);
    Screen* first = screen("first", &log);
    Screen* second = screen("second", &log);
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    root->addChild(first);
    root->addChild(second);
    remover.victim = second;
    InputQueue::instance().backKey();
    frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"first:back"});
    EXPECT_EQ(root->childrenCount(), 1u);
    // The dispatcher was given a pointer to this stack object, so it is taken out before the test
    // returns.
    KeypadDispatcher::instance().remove(&remover);
}
