#pragma once
// Timed actions on nodes. Concrete actions live in actions/*.h, each made by a static create():
//   MoveTo, MoveBy, RotateBy, RotateTo, ScaleTo, ScaleBy, FadeIn, FadeOut, FadeTo, TintTo,
//   EaseIn (an inner action and a rate), DelayTime, CallFunc (no argument), CallFuncN (the node),
//   Sequence, Spawn, Repeat, RepeatForever, Show, Hide.
#include "base/Ref.h"

namespace rl {

class Node;

// Frame times are sums of float 1/60 steps: an action due within this margin ends in this frame.
constexpr float kActionEpsilon = 1e-4f;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual void step(float dt) = 0;   // advance by dt seconds
    virtual bool isDone() const = 0;
    virtual Action* clone() const = 0; // a fresh copy, not started
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // Never done (repeats forever): the action manager need not ask isDone() after each step.
    bool isEndless() const { return endless_; }

protected:
    Node* target_ = nullptr;  // not retained: the action manager retains both
    int tag_ = -1;
    bool endless_ = false;
};

// An action with a duration; update(t) receives the eased fraction 0..1.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    virtual void update(float t) = 0;

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Final: the steps of timed actions ask it every frame, and a direct call costs least.
    bool isDone() const final { return elapsed_ + kActionEpsilon >= duration_; }
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// Instant actions finish on their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float) override { update(1); done_ = true; }
    bool isDone() const override { return done_; }
    void startWithTarget(Node* t) override { FiniteTimeAction::startWithTarget(t); done_ = false; }

protected:
    bool done_ = false;
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* a, Node* target, bool paused);
    void removeAction(Action* a);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    void removeAllActions();  // everything (the director's reset)

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace rl
