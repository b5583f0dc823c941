// The scheduler under fixed 1/60 s frames: interval timers, delays and repeats, update priorities,
// pausing a node, and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Actions.h"
#include "core_fixture.h"
#include "director/Scheduler.h"

using namespace rl;
using rl::test::CoreTest;

namespace {

class SchedulerTest : public CoreTest {
protected:
    std::vector<unsigned long> hits;
    std::function<void(float)> record() {
        return [this](float) { hits.push_back(frame()); };
    }
};

// Records the frames its update ran on, and its name into a shared list.
struct Updater : Node {
    std::vector<std::string>* order = nullptr;
    std::string name;
    int updates = 0;
    void update(float) override {
        ++updates;
        if (order) order->push_back(name);
    }
};

std::vector<unsigned long> multiples(unsigned long first, unsigned long step, unsigned long last) {
    std::vector<unsigned long> v;
    for (unsigned long f = first; f <= last; f += step) v.push_back(f);
    return v;
}

}  // namespace

TEST_F(SchedulerTest, IntervalTimersFireOnTheFramesTheirTimeIsReached) {
    struct Case {
        const char* what;
        float interval;
        int repeat;
        float delay;
        std::vector<unsigned long> expected;  // over 600 frames
    };
    const Case cases[] = {
        {"1 s forever", 1.0f, -1, 0, multiples(60, 60, 600)},
        {"0.1 s forever", 0.1f, -1, 0, multiples(6, 6, 600)},
        {"every frame", 0, -1, 0, multiples(1, 1, 600)},
        {"1 s after a 0.5 s delay", 1.0f, -1, 0.5f, multiples(30, 60, 600)},
        {"1 s, two repeats", 1.0f, 2, 0, {60, 120, 180}},
        {"once after 0.5 s", 0, 0, 0.5f, {30}},
        {"every frame after 0.25 s, three repeats", 0, 3, 0.25f, {15, 16, 17, 18}},
    };
    for (const Case& c : cases) {
        SetUp();
        hits.clear();
        stage()->schedule(record(), "t", c.interval, c.repeat, c.delay);
        frames(600);
        EXPECT_EQ(hits, c.expected) << c.what;
    }
}

TEST_F(SchedulerTest, ScheduleOnceAndUnscheduleByKey) {
    Layer* l = stage();
    l->scheduleOnce(record(), "once", 0.5f);
    l->schedule(record(), "clock", 0.25f);
    EXPECT_TRUE(l->isScheduled("once"));
    frames(30);
    EXPECT_FALSE(l->isScheduled("once"));
    l->unschedule("clock");
    frames(60);
    EXPECT_EQ(hits, (std::vector<unsigned long>{15, 30, 30}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInOrderOfScheduling) {
    Layer* l = stage();
    std::vector<std::string> order;
    for (auto [name, priority] :
         std::initializer_list<std::pair<const char*, int>>{{"b0", 0}, {"c5", 5}, {"a-1", -1}, {"d0", 0}}) {
        auto* u = makeAutoreleased<Updater>();
        u->order = &order;
        u->name = name;
        l->addChild(u);
        u->scheduleUpdateWithPriority(priority);
    }
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a-1", "b0", "d0", "c5"}));
}

TEST_F(SchedulerTest, PausingANodeHoldsItsTimersAndActionsButNotItsChildren) {
    Layer* l = stage();
    auto* kid = makeAutoreleased<Updater>();
    l->addChild(kid);
    kid->scheduleUpdate();
    l->schedule(record(), "clock", 1.0f);
    l->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(30);
    l->pauseSchedulerAndActions();
    EXPECT_TRUE(l->isPaused());
    frames(100);
    EXPECT_TRUE(hits.empty());
    EXPECT_NEAR(l->getPosition().x, 30, 1e-3);
    EXPECT_EQ(kid->updates, 130);
    l->resumeSchedulerAndActions();
    frames(30);
    EXPECT_EQ(hits, std::vector<unsigned long>{160});  // the paused time does not count
    EXPECT_NEAR(l->getPosition().x, 60, 1e-3);
}

TEST_F(SchedulerTest, TimersOfANodeOffStageWaitUntilItRuns) {
    Layer* parked = Layer::create();
    parked->retain();
    parked->schedule(record(), "clock", 0.5f);
    frames(100);
    EXPECT_TRUE(hits.empty());
    Layer* l = stage();
    l->addChild(parked);
    frames(30);
    l->removeChild(parked, false);  // off stage again, timers kept
    frames(60);
    l->addChild(parked);
    frames(30);
    EXPECT_EQ(hits, (std::vector<unsigned long>{130, 220}));
    parked->release();
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndDestroyNodes) {
    Layer* l = stage();
    Node* victim = Node::create();
    l->addChild(victim);
    int victimRuns = 0, selfRuns = 0;
    // Scheduled first, so it runs before the victim's timers in the same frame.
    l->schedule(
        [&, l](float) {
            ++selfRuns;
            l->unschedule("killer");          // itself, while running
            victim->removeFromParent(false);  // no cleanup: the node dies with its timers still set
        },
        "killer", 0.5f);
    victim->schedule([&](float) { ++victimRuns; }, "v", 0);
    victim->schedule([&](float) { ++victimRuns; }, "v2", 0.5f);
    // Reverse order too: a node's own callback frees the node.
    Node* suicidal = Node::create();
    l->addChild(suicidal);
    suicidal->schedule([suicidal](float) { suicidal->removeFromParent(false); }, "s", 0.25f);
    AutoreleasePool::drain();
    long before = Ref::liveObjects();
    frames(60);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(victimRuns, 29);  // every frame until the killer's frame, never after
    EXPECT_EQ(Ref::liveObjects(), before - 2);
    EXPECT_EQ(l->childrenCount(), 0u);
}

TEST_F(SchedulerTest, ACallbackMayEmptyTheWholeSchedulerAndGoOn) {
    Layer* l = stage();
    std::string seen;
    int runs = 0;
    // The callback's own captures must outlive the emptying: its timer goes after the walk.
    l->schedule(
        [&seen, &runs, word = std::string(64, 'w')](float) {
            ++runs;
            Director::shared()->getScheduler()->unscheduleAllTargets();
            seen = word;
        },
        "empties", 0);
    frames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, std::string(64, 'w'));
    EXPECT_FALSE(Director::shared()->getScheduler()->isScheduled(l, "empties"));
}

TEST_F(SchedulerTest, RescheduleFromInsideItsOwnCallback) {
    Layer* l = stage();
    l->schedule(
        [this, l](float) {
            hits.push_back(frame());
            l->schedule(record(), "t", 0.1f);  // the same key, new settings, from now on
        },
        "t", 0.5f);
    frames(42);
    EXPECT_EQ(hits, (std::vector<unsigned long>{30, 36, 42}));
}

TEST_F(SchedulerTest, TimeScaleSlowsEverything) {
    Layer* l = stage();
    l->schedule(record(), "t", 1.0f);
    Director::shared()->getScheduler()->setTimeScale(0.5f);
    frames(240);
    EXPECT_EQ(hits, (std::vector<unsigned long>{120, 240}));
}

TEST_F(SchedulerTest, ATimerMayOwnTheScheduledNodesItUses) {
    // Dropping such a timer frees the node, whose destructor unschedules its own timers.
    Layer* l = stage();
    for (int way = 0; way < 3; ++way) {
        Node* owned = Node::create();
        owned->schedule([](float) {}, "own", 0.1f);
        l->schedule([keep = RefPtr<Node>(owned)](float) {}, "holder", 1.0f);
        frames(1);  // the pool lets go: only the timer holds the node now
        const long before = Ref::liveObjects();
        if (way == 0) l->unschedule("holder");
        if (way == 1) l->unscheduleAllSelectors();
        if (way == 2) Director::shared()->getScheduler()->unscheduleAllTargets();
        EXPECT_EQ(Ref::liveObjects(), before - 1) << "way " << way;
        frames(10);
    }
}

// Updates scheduled or unscheduled from inside an update: the lists are walked in place, so a new
// update starts on the next frame and one unscheduled earlier in the frame does not run in it.
TEST_F(SchedulerTest, UpdatesChangedDuringTheWalkTakeEffectInOrder) {
    Layer* l = stage();
    std::vector<std::string> order;
    auto make = [&](std::string name) {
        auto* u = new Updater;
        u->order = &order;
        u->name = std::move(name);
        u->autorelease();
        l->addChild(u);
        return u;
    };
    Updater* a = make("a");
    Updater* b = make("b");
    Updater* late = make("late");
    struct Changer : Node {
        std::function<void()> once;
        void update(float) override {
            if (once) std::exchange(once, nullptr)();
        }
    };
    auto* changer = new Changer;
    changer->autorelease();
    l->addChild(changer);
    changer->scheduleUpdateWithPriority(-1);  // first in the frame
    a->scheduleUpdate();
    b->scheduleUpdate();
    changer->once = [&] {
        b->unscheduleUpdate();
        late->scheduleUpdateWithPriority(-2);  // would run first, but only from the next frame
    };
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    order.clear();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "a"}));
    EXPECT_FALSE(Director::shared()->getScheduler()->isUpdateScheduled(b));
}
