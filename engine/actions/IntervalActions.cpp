// Actions that take time, and the composites.
//
// Sections: ActionInterval · move · rotate · scale · opacity and tint · delay · Sequence · Spawn ·
// Repeat · RepeatForever
#include "actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "scene/Node.h"

namespace rl {

namespace {
// The bytes widen to int before subtracting, so b may be below a. The result is rounded, not cut:
// from 0 to 255 at 0.5 is 127.5, which gives 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(std::clamp(a + (b - a) * t, 0.0f, 255.0f)));
}

// Checks the whole list before filling `out`, so a refused list leaves `out` as it was.
bool collect(const std::vector<FiniteTimeAction*>& in, std::vector<RefPtr<FiniteTimeAction>>& out,
             const char* who) {
    if (in.empty()) {
        log("%s: no actions", who);
        return false;
    }
    for (FiniteTimeAction* a : in) {
        if (!a) {
            log("%s: null action in the list", who);
            return false;
        }
    }
    out.assign(in.begin(), in.end());
    return true;
}

// The copies come back autoreleased and held by nobody else; the new composite's init() must take
// them into its RefPtrs, which the clone() methods do at once.
std::vector<FiniteTimeAction*> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& list) {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : list) copies.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return copies;
}
}  // namespace

// --- ActionInterval

bool ActionInterval::initWithDuration(float d) {
    // A negative duration becomes 0. Such an action counts as done from the start, so its first
    // step goes straight to update(1).
    duration_ = std::max(0.0f, d);
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

// Rewinds the clock, so one object can run many times; Repeat and RepeatForever rely on this.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    // The frame that runs the action counts: a 0.5 s action started before frame 1 ends on frame 30.
    firstTick_ = false;
    // Not capped at the duration: RepeatForever reads the excess to start its next run.
    elapsed_ += dt;
    float t = 1;
    // Once isDone() holds, t stays exactly 1. With a duration of 0.5 and 0.49995 elapsed, a plain
    // division would give 0.9999, and the last frame would miss the end value.
    if (!isDone()) t = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0f, 1.0f) : 1.0f;
    update(t);
}

// --- move

MoveTo* MoveTo::create(float duration, Vec2 position) { return makeAutoreleased<MoveTo>(duration, position); }
bool MoveTo::init(float duration, Vec2 position) {
    end_ = position;
    return initWithDuration(duration);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start, not at creation, so inside a sequence the move begins where the previous
    // action left the node.
    start_ = target->getPosition();
    delta_ = end_ - start_;
}
void MoveTo::update(float t) {
    // The last update sets end_ itself, because start_ + delta_ can miss it by a rounding error.
    if (target_) target_->setPosition(t >= 1 ? end_ : start_ + delta_ * t);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float duration, Vec2 delta) { return makeAutoreleased<MoveBy>(duration, delta); }
bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    // Computed from the start position each time, so rounding does not build up, but position
    // changes made by others during the run are overwritten.
    if (target_) target_->setPosition(start_ + delta_ * t);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

// --- rotate

RotateTo* RotateTo::create(float duration, float degrees) {
    return makeAutoreleased<RotateTo>(duration, degrees);
}
bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_, 360.0f) - start_;
    // From 350 to 10 the difference is -340, which becomes 20. The node then turns on past 360 and
    // ends at 370, the same heading as 10.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    return makeAutoreleased<RotateBy>(duration, degrees);
}
bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept whole, unlike in RotateTo, so a turn of 720 degrees really makes two rounds.
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

// --- scale

ScaleTo* ScaleTo::create(float duration, float scale) {
    return makeAutoreleased<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return makeAutoreleased<ScaleTo>(duration, sx, sy);
}
bool ScaleTo::init(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(duration);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(t >= 1 ? endX_ : startX_ + (endX_ - startX_) * t);
    target_->setScaleY(t >= 1 ? endY_ : startY_ + (endY_ - startY_) * t);
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    ScaleBy* a = makeAutoreleased<ScaleBy>(duration, sx, sy);
    // ScaleTo::init() has put the factors in endX_ and endY_, which each start overwrites; these
    // copies are what later starts and clone() use.
    a->byX_ = sx;
    a->byY_ = sy;
    return a;
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // A node at scale 2 with factor 1.5 ends at 3. A repeated run starts from 3 and ends at 4.5.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

// --- opacity and tint

FadeIn* FadeIn::create(float duration) { return makeAutoreleased<FadeIn>(duration); }
void FadeIn::update(float t) {
    // Ignores the opacity the node had: a half-transparent node drops to near 0 first. FadeTo is
    // the one that starts from the current value.
    if (target_) target_->setOpacity(lerpByte(0, 255, t));
}
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) { return makeAutoreleased<FadeOut>(duration); }
void FadeOut::update(float t) {
    if (target_) target_->setOpacity(lerpByte(255, 0, t));
}
FadeOut* FadeOut::clone() const { return create(duration_); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return makeAutoreleased<FadeTo>(duration, opacity);
}
bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}
FadeTo* FadeTo::clone() const { return create(duration_, end_); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return makeAutoreleased<TintTo>(duration, Color3B{r, g, b});
}
bool TintTo::init(float duration, Color3B color) {
    end_ = color;
    return initWithDuration(duration);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (target_)
        target_->setColor(
            {lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}
TintTo* TintTo::clone() const { return create(duration_, end_.r, end_.g, end_.b); }

// --- delay

DelayTime* DelayTime::create(float duration) { return makeAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(duration_); }

// --- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Sequence>(actions);
}
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect(actions, actions_, "Sequence")) return false;
    float total = 0;
    for (auto& a : actions_) {
        // Durations 1, 0 and 2 give starts 0, 1 and 1, and a total of 3.
        starts_.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(total);
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here. Each starts when update() reaches it, so it reads the node as the
    // children before it left it.
    current_ = 0;
    currentStarted_ = false;
}
void Sequence::stop() {
    // Only the child now playing needs stopping: finished ones were stopped in update(), later
    // ones have not started.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}
void Sequence::update(float t) {
    const float now = t >= 1 ? duration_ : t * duration_;
    // One update may pass several children. With durations 0.5, 0 and 1, an update at 0.6 s ends
    // the first, fires the second and gives the third 0.1 of its run.
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float local = now - starts_[current_];
        const float d = a->getDuration();
        // At t = 1 every remaining child is finished, even if rounding in the summed start times
        // leaves `local` a little short.
        if (t >= 1 || local + kActionEpsilon >= d) {
            a->update(1);
            a->stop();
            ++current_;
            currentStarted_ = false;
            // Going on would start the next child with a null target, which actions such as MoveTo
            // read from at once.
            if (!target_) return;  // the finished action stopped us
            continue;
        }
        // A child may end up to kActionEpsilon early, which leaves the next one's `local` just
        // below zero; max() keeps its fraction from going negative.
        a->update(d > 0 ? std::max(0.0f, local / d) : 1.0f);
        break;
    }
}
Sequence* Sequence::clone() const { return create(cloneAll(actions_)); }

// --- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeAutoreleased<Spawn>(actions);
}
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect(actions, actions_, "Spawn")) return false;
    float longest = 0;
    for (auto& a : actions_) longest = std::max(longest, a->getDuration());
    return initWithDuration(longest);
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All children start before the first update, so each reads the node as it was before any of
    // them changed it.
    for (auto& a : actions_) a->startWithTarget(target);
}
void Spawn::stop() {
    // finished_ is empty until the first start, so the size check lets stop() run on an action
    // that never started.
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    // With all marked finished, an update() loop still under way skips the remaining children, and
    // a second stop() leaves them alone.
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}
void Spawn::update(float t) {
    const float now = t >= 1 ? duration_ : t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const float d = a->getDuration();
        // The children share one start, so `now` is compared directly. With durations 1 and 2, at
        // 1.5 s the first is already finished and skipped, and the second gets 0.75.
        if (t >= 1 || now + kActionEpsilon >= d) {
            a->update(1);
            a->stop();
            finished_[i] = true;
            if (!target_) return;
        } else {
            a->update(d > 0 ? now / d : 1.0f);
        }
    }
}
Spawn* Spawn::clone() const { return create(cloneAll(actions_)); }

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return makeAutoreleased<Repeat>(action, times);
}
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: null action");
        return false;
    }
    inner_ = action;
    times_ = times;
    // Zero times gives duration 0, and the loop in update() then never starts the inner action.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerStarted_ = false;
}
void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}
void Repeat::update(float t) {
    const float d = inner_->getDuration();
    const float now = t >= 1 ? duration_ : t * duration_;
    while (count_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        // Each run's start follows from count_. For a 0.5 s action at 1.1 s with one run complete,
        // `local` is 0.6: that run ends, count_ becomes 2, and the third run gets 0.1 / 0.5 = 0.2.
        const float local = now - d * static_cast<float>(count_);
        if (t >= 1 || local + kActionEpsilon >= d) {
            inner_->update(1);
            // The stop and fresh start between runs make relative actions add up: a MoveBy takes
            // its new start from where the last run ended.
            inner_->stop();
            innerStarted_ = false;
            ++count_;
            if (!target_) return;
            continue;
        }
        inner_->update(d > 0 ? std::max(0.0f, local / d) : 1.0f);
        break;
    }
}
Repeat* Repeat::clone() const { return create(static_cast<FiniteTimeAction*>(inner_->clone()), times_); }

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return makeAutoreleased<RepeatForever>(action);
}
bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: null action");
        return false;
    }
    inner_ = action;
    // No duration is set, as this type has none. It is not a FiniteTimeAction, so Sequence, Spawn
    // and Repeat cannot hold it.
    endless_ = true;
    return true;
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}
void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}
void RepeatForever::step(float dt) {
    ActionInterval* inner = inner_.get();
    inner->step(dt);
    if (!inner->isDone()) return;  // most frames
    // A run that ends hands its left-over time to the next run (at most a few runs a frame; a run
    // with no duration repeats once a frame).
    for (int runs = 0; target_ && inner_->isDone() && runs < 64; ++runs) {
        // With a 0.5 s inner action at 0.6 s elapsed, 0.1 s passes to the next run. If the run
        // ended slightly early this is just below zero, and the next run starts that much behind,
        // so the rhythm does not drift. target_ is tested before each pass because a step may have
        // stopped this action.
        const float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // Such a run would be done again at once and use up all 64 passes. It has been restarted
        // but not stepped, so it plays in the next frame.
        if (inner_->getDuration() <= kActionEpsilon) break;
        inner_->step(over);
    }
}
RepeatForever* RepeatForever::clone() const { return create(static_cast<ActionInterval*>(inner_->clone())); }

}  // namespace rl
