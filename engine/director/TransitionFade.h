#pragma once
// A scene change through a colour: the old scene fades out to the colour during the first half,
// the new one fades in from it during the second; the new scene is the running scene exactly when
// the duration has passed. Touches are ignored while it plays.
#include "base/Geometry.h"
#include "base/Ref.h"
#include "scene/Scene.h"

namespace rl {

class LayerColor;

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* next, Color3B color = Color3B{0, 0, 0});
    using Scene::init;  // the plain init stays callable beside this one
    bool init(float duration, Scene* next, Color3B color);

    bool isTransition() const override { return true; }
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }

protected:
    ~TransitionFade() override;

private:
    void apply();

    RefPtr<Scene> in_, out_;
    RefPtr<LayerColor> curtain_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace rl
