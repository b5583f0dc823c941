// Calls, show and hide.
#include "actions/InstantActions.h"

#include "base/Log.h"
#include "scene/Node.h"

namespace rl {

CallFunc* CallFunc::create(std::function<void()> fn) { return makeAutoreleased<CallFunc>(std::move(fn)); }
bool CallFunc::init(std::function<void()> fn) {
    // Calling an empty std::function throws, so it is refused here instead of failing in the frame
    // that reaches the action.
    if (!fn) {
        log("CallFunc: empty function");
        return false;
    }
    fn_ = std::move(fn);
    return true;
}
void CallFunc::update(float) {
    // Copy first: the call may stop and free this action.
    std::function<void()> fn = fn_;
    fn();
}
// The copy gets its own function object, but pointers captured in it still refer to the same
// things.
CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return makeAutoreleased<CallFuncN>(std::move(fn));
}
bool CallFuncN::init(std::function<void(Node*)> fn) {
    if (!fn) {
        log("CallFuncN: empty function");
        return false;
    }
    fn_ = std::move(fn);
    return true;
}
void CallFuncN::update(float) {
    // Copied for the same reason as in CallFunc. target_ is read before the call begins, so the
    // function keeps its node argument even if it stops this action.
    std::function<void(Node*)> fn = fn_;
    fn(target_);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }

Show* Show::create() { return makeAutoreleased<Show>(); }
void Show::update(float) {
    // target_ is null before a start and after stop().
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return makeAutoreleased<Hide>(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

}  // namespace rl
