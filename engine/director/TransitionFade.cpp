// TransitionFade: the old scene under a curtain that closes, then the new one under a curtain that opens.
#include "director/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "director/Director.h"
#include "director/Touch.h"
#include "scene/LayerColor.h"

namespace rl {

namespace {
// Frame times are sums of float 1/60 steps: a transition due within this margin ends now.
constexpr double kTimeEpsilon = 1e-4;
}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* next, Color3B color) {
    return makeAutoreleased<TransitionFade>(duration, next, color);
}

TransitionFade::~TransitionFade() = default;

bool TransitionFade::init(float duration, Scene* next, Color3B color) {
    if (!next) {
        log("TransitionFade: no scene to bring in");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    in_ = next;
    Scene* running = Director::shared()->getRunningScene();
    if (auto* t = dynamic_cast<TransitionFade*>(running)) running = t->getInScene();
    out_ = running;
    if (out_ == next) out_.reset();
    curtain_ = LayerColor::create(Color4B{color.r, color.g, color.b, 0});
    return curtain_ != nullptr;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    TouchDispatcher::instance().setDispatchEvents(false);
    // The new scene starts its life now; it plays under the curtain during the second half.
    if (!in_->isRunning()) in_->onEnter();
    elapsed_ = 0;
    apply();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    Scene::onExit();
    TouchDispatcher::instance().setDispatchEvents(true);
    if (out_ && out_->isRunning()) out_->onExit();
    if (finished_) {
        in_->setVisible(true);
        in_->onEnterTransitionDidFinish();
    } else if (in_->isRunning()) {
        in_->onExit();  // replaced before it ended: the new scene never got to play
    }
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
    if (!finished_) in_->cleanup();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        finished_ = true;
        unscheduleUpdate();
        Director::shared()->replaceScene(in_.get());
        return;
    }
    apply();
}

void TransitionFade::apply() {
    const double p = duration_ > 0 ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0;
    const bool firstHalf = p < 0.5;
    if (out_) out_->setVisible(firstHalf);
    in_->setVisible(!firstHalf);
    const double cover = firstHalf ? p * 2 : (1 - p) * 2;
    curtain_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0, 1.0) * 255)));
}

void TransitionFade::draw(Renderer& r, const Affine& m, uint8_t worldOpacity) {
    if (out_ && out_->isVisible()) out_->visit(r, m, worldOpacity);
    if (in_->isVisible()) in_->visit(r, m, worldOpacity);
    curtain_->visit(r, m, worldOpacity);
}

}  // namespace rl
