// Easing actions.
#include "actions/EaseActions.h"

#include <cmath>

#include "base/Log.h"

namespace rl {

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return makeAutoreleased<EaseIn>(action, rate); }
bool EaseIn::init(ActionInterval* action, float rate) {
    if (!action) {
        log("EaseIn: null action");
        return false;
    }
    inner_ = action;
    rate_ = rate;
    // Both share one length, and this action alone keeps the time: inner_ is never stepped here,
    // it only receives fractions through update().
    return initWithDuration(action->getDuration());
}
void EaseIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}
void EaseIn::stop() {
    inner_->stop();
    ActionInterval::stop();
}
// At rate 2, halfway gives the inner action 0.25. The end passes exactly 1.
void EaseIn::update(float t) { inner_->update(t >= 1 ? 1.0f : std::pow(t, rate_)); }
EaseIn* EaseIn::clone() const { return create(static_cast<ActionInterval*>(inner_->clone()), rate_); }

}  // namespace rl
