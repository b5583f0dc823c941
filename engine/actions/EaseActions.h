#pragma once
// Easing: an inner action played on a bent time line.
#include "actions/Action.h"
#include "base/Ref.h"

namespace rl {

// Time t becomes t^rate: starts slow, ends fast.
class EaseIn : public ActionInterval {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    EaseIn* clone() const override;
    float getRate() const { return rate_; }

protected:
    RefPtr<ActionInterval> inner_;
    float rate_ = 1;
};

}  // namespace rl
