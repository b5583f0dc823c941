// Actions under fixed 1/60 s frames: the frame each one ends on, composites carrying time over,
// easing, tags, and stopping from inside an action.
#include <gtest/gtest.h>

#include <vector>

#include "actions/Actions.h"
#include "core_fixture.h"

using namespace rl;
using rl::test::CoreTest;

namespace {

// Time moves only when a test calls frames(n), so an action of t seconds is expected to end on
// frame t * 60. Tests compare the frame numbers gathered in hits, which shows both when a call
// came and how often.
class ActionsTest : public CoreTest {
protected:
    // Frames (counted from the first frame after runAction) on which `fn` was called.
    std::vector<unsigned long> hits;
    // The callback appends to the fixture's own list, so several actions, or clones of one, can
    // report into the same hits.
    std::function<void()> record() {
        return [this] { hits.push_back(frame()); };
    }
};

}  // namespace

TEST_F(ActionsTest, DelayThenCallFiresOnceOnTheFrameItsTimeIsReached) {
    struct Case {
        float delay;
        unsigned long frame;
    };
    // The frame is the delay times 60, as in 2.5 s and 150. A delay of zero still gives frame 1:
    // runAction itself fires nothing, and the first step comes with the next frame.
    for (Case c :
         {Case{0.5f, 30}, Case{1.0f, 60}, Case{0.1f, 6}, Case{2.5f, 150}, Case{1 / 60.0f, 1}, Case{0, 1}}) {
        // Each case needs a fresh fixture, because its expected frame is counted from zero.
        SetUp();
        hits.clear();
        Layer* l = stage();
        l->runAction(Sequence::create({DelayTime::create(c.delay), CallFunc::create(record())}));
        // The 90 extra frames would expose a second call, which would make hits longer than one
        // entry.
        frames(static_cast<int>(c.frame) + 90);
        EXPECT_EQ(hits, std::vector<unsigned long>{c.frame}) << "delay " << c.delay;
        EXPECT_EQ(l->numberOfRunningActions(), 0);
    }
}

TEST_F(ActionsTest, ActionRunBeforeTheNodeEntersStartsWhenItRuns) {
    Layer* l = Layer::create();
    l->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(record())));
    // The layer is in no running scene yet, so these 100 frames must not use up its delay. Once it
    // enters, the full 30 frames still have to pass, which puts the call on frame 130.
    frames(100);
    EXPECT_TRUE(hits.empty());
    Scene* s = Scene::create();
    s->addChild(l);
    Director::shared()->runWithScene(s);
    frames(30);
    EXPECT_EQ(hits, std::vector<unsigned long>{130});
}

TEST_F(ActionsTest, SequenceInsideRepeatForeverCarriesLeftOverTime) {
    // 0.025 s is a frame and a half: with the remainder carried over, runs end on frames 2, 3, 5, 6, ...
    // (dropping it would give every second frame). Whole-frame periods must never drift.
    struct Case {
        float period;
        std::vector<unsigned long> expected;
    };
    std::vector<unsigned long> every18, every1_5;
    for (unsigned long k = 1; k * 18 <= 1800; ++k) every18.push_back(k * 18);
    // Run k ends at 1.5 * k frames, rounded up to a whole frame; the integer division does the
    // rounding. For k = 1, 2, 3, 4 it gives 2, 3, 5, 6, and the list stops at frame 60 with k =
    // 40.
    for (unsigned long k = 1; (k * 3 + 1) / 2 <= 60; ++k) every1_5.push_back((k * 3 + 1) / 2);
    for (const Case& c : {Case{0.3f, every18}, Case{0.025f, every1_5}}) {
        SetUp();
        hits.clear();
        Layer* l = stage();
        l->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(c.period), CallFunc::create(record())})));
        // The action never ends, so the run stops exactly on the last expected frame; one more
        // period would add a hit that is not in the list.
        frames(static_cast<int>(c.expected.back()));
        EXPECT_EQ(hits, c.expected) << "period " << c.period;
    }
}

TEST_F(ActionsTest, InstantActionsFireInTheFrameTheSequenceReachesThem) {
    Layer* l = stage();
    std::vector<std::pair<char, unsigned long>> calls;
    auto mark = [&](char c) { return CallFunc::create([&calls, c] { calls.push_back({c, frame()}); }); };
    l->runAction(Sequence::create({mark('a'), DelayTime::create(0.1f), mark('b'), Hide::create(), mark('c'),
                                   DelayTime::create(0.1f), Show::create()}));
    // The first mark fires on frame 1. The 0.1 s delay ends on frame 6, and the two marks and the
    // Hide between them all run in that same step. The second delay ends on frame 12, so the layer
    // is still hidden after 11 frames.
    frames(6);
    EXPECT_EQ(calls, (std::vector<std::pair<char, unsigned long>>{{'a', 1}, {'b', 6}, {'c', 6}}));
    EXPECT_FALSE(l->isVisible());
    frames(5);
    EXPECT_FALSE(l->isVisible());
    frames(1);
    EXPECT_TRUE(l->isVisible());
    EXPECT_EQ(l->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, EaseInBendsTimeAsAPower) {
    struct Case {
        float rate;
        int frames;
        float x;
    };
    // The covered share of the move is the elapsed share raised to the rate: 0.5^2 gives 25, 0.5^3
    // gives 12.5 and 0.25^1.5 gives 12.5. At the full second any rate gives 100.
    for (Case c : {Case{2, 30, 25}, Case{3, 30, 12.5f}, Case{1.5f, 15, 12.5f}, Case{2, 60, 100}}) {
        SetUp();
        Layer* l = stage();
        l->runAction(EaseIn::create(MoveTo::create(1.0f, {100, 0}), c.rate));
        frames(c.frames);
        EXPECT_NEAR(l->getPosition().x, c.x, 0.01f) << "rate " << c.rate << " after " << c.frames;
    }
}

TEST_F(ActionsTest, TimedActionsReachTheirValuesAtTheEnd) {
    Layer* l = stage();
    l->setPosition(10, 10);
    l->setRotation(30);
    l->setScale(2);
    l->setColor({0, 0, 0});
    // The By actions work from the values set above: the move adds (20, -10), and the scale
    // multiplies, so 2 goes to 1 and passes 1.5 half way. The tint is a quarter done at frame 15:
    // 200 / 4 = 50 and 50 / 4 = 12.5.
    l->runAction(Spawn::create({MoveBy::create(0.5f, {20, -10}), RotateBy::create(1.0f, 360),
                                ScaleBy::create(0.5f, 0.5f), TintTo::create(1.0f, 200, 100, 50),
                                FadeOut::create(0.5f)}));
    frames(15);  // half way through the short ones, a quarter through the long ones
    EXPECT_NEAR(l->getPosition().x, 20, 1e-3);
    EXPECT_NEAR(l->getRotation(), 30 + 90, 1e-3);
    EXPECT_NEAR(l->getScale(), 1.5f, 1e-4);
    EXPECT_NEAR(l->getColor().r, 50, 1);
    EXPECT_NEAR(l->getColor().b, 13, 1);
    EXPECT_NEAR(l->getOpacity(), 128, 1);
    frames(15);
    EXPECT_EQ(l->getPosition(), (Vec2{30, 0}));
    EXPECT_FLOAT_EQ(l->getScale(), 1);
    EXPECT_EQ(l->getOpacity(), 0);
    EXPECT_EQ(l->numberOfRunningActions(), 1);  // the spawn lasts as long as its longest action
    frames(30);
    EXPECT_NEAR(l->getRotation(), 390, 1e-3);
    EXPECT_EQ(l->getColor(), (Color3B{200, 100, 50}));
    EXPECT_EQ(l->numberOfRunningActions(), 0);

    // The short way round, and a zero-length move lands on the first frame.
    l->setRotation(350);
    // From 350 to 10 the turn is +20, not -340, and the angle is not wrapped, so it ends at 370.
    l->runAction(RotateTo::create(0.5f, 10));
    l->runAction(MoveTo::create(0, {-5, 7}));
    // The fade starts from the opacity 0 that FadeOut left; the second fade begins at frame 30,
    // where the first has reached 255.
    l->runAction(Sequence::create(FadeIn::create(0.5f), FadeTo::create(0.5f, 100)));
    frames(1);
    EXPECT_EQ(l->getPosition(), (Vec2{-5, 7}));
    frames(29);
    EXPECT_NEAR(l->getRotation(), 370, 1e-3);
    EXPECT_EQ(l->getOpacity(), 255);
    frames(30);
    EXPECT_EQ(l->getOpacity(), 100);
}

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    Layer* l = stage();
    Action* a = l->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create(record())), 3));
    EXPECT_NE(a, nullptr);
    // Sixty frames would leave room for ten runs of 6 frames, so exactly three hits show that the
    // count ends it.
    frames(60);
    EXPECT_EQ(hits, (std::vector<unsigned long>{6, 12, 18}));
    EXPECT_EQ(l->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, TaggedActionsAreFoundAndStoppedByTag) {
    Layer* l = stage();
    Action* move = MoveBy::create(1, {60, 0});
    move->setTag(7);
    l->runAction(move);
    Action* spin = RotateBy::create(1, 60);
    spin->setTag(8);
    l->runAction(spin);
    EXPECT_EQ(l->getActionByTag(7), move);
    EXPECT_EQ(l->getActionByTag(9), nullptr);
    frames(30);
    // Stopping leaves the node where the action had brought it: half of 60 after 30 frames. The
    // spin has another tag and goes on to its full 60 degrees.
    l->stopActionByTag(7);
    EXPECT_EQ(l->getActionByTag(7), nullptr);
    EXPECT_EQ(l->getActionByTag(8), spin);
    frames(30);
    EXPECT_NEAR(l->getPosition().x, 30, 1e-3);
    EXPECT_NEAR(l->getRotation(), 60, 1e-3);
}

TEST_F(ActionsTest, StoppingFromInsideASequenceEndsItAtOnce) {
    Layer* l = stage();
    Node* child = Node::create();
    l->addChild(child);
    // The call removes its own node (cleanup stops the sequence): nothing after it may run.
    child->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                          CallFunc::create(record())}));
    // On frame 12 the layer stops its own endless repeat. If the sequence went on within that
    // step, the call after it would land in hits, as would the one after the child's removal on
    // frame 6.
    l->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create([l] { l->stopAllActions(); }),
                          CallFunc::create(record())})));
    frames(60);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(l->childrenCount(), 0u);
    EXPECT_EQ(l->numberOfRunningActions(), 0);
}

TEST_F(ActionsTest, WhatAStepStopsIsFreedOnceTheFramesActionsRan) {
    Layer* l = stage();
    // One frame runs before the count is taken, so what the stage does in its first frame does not
    // disturb the comparison. The child and its actions are created after the count and must all
    // be gone again.
    frames(1);
    const long before = Ref::liveObjects();
    Node* child = Node::create();
    l->addChild(child);
    // The node leaves (and stops its actions) inside its own action's step.
    child->runAction(Sequence::create(
        {DelayTime::create(0.05f), CallFuncN::create([](Node* n) { n->removeFromParent(); })}));
    frames(10);
    EXPECT_EQ(l->childrenCount(), 0u);
    EXPECT_EQ(Ref::liveObjects(), before) << "the node and its actions are gone";
}

TEST_F(ActionsTest, ClonesAreFreshCopies) {
    Layer* a = stage();
    Node* b = Node::create();
    a->addChild(b);
    auto* seq = Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create(record()));
    a->runAction(seq);
    // The clone is taken after the original was started, yet it must run from its own beginning on
    // its own node. Positions are relative to the parent, so b reads 10 although a moves as well.
    // Both copies call the same function, hence two hits on frame 30.
    b->runAction(seq->clone());
    frames(30);
    EXPECT_EQ(a->getPosition(), (Vec2{10, 0}));
    EXPECT_EQ(b->getPosition(), (Vec2{10, 0}));
    EXPECT_EQ(hits, (std::vector<unsigned long>{30, 30}));
}

TEST_F(ActionsTest, BadListsAreRefused) {
    // A refused list yields null, and the wrappers and runAction refuse null in turn, so a bad
    // list nested in other calls ends as a null result rather than a running action.
    EXPECT_EQ(Sequence::create({DelayTime::create(1), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(stage()->runAction(nullptr), nullptr);
}
