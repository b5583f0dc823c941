#pragma once
// The first screen: the start picture with the version line and a privacy link. It applies the
// stored sound setting and moves on to the main menu at a 3 s tick once the host allows it.
// Ten taps on it switch on the frame-rate display for the rest of the run.
#include "scene/Layer.h"

namespace rl {
class Scene;
}

class splashLayer : public rl::Layer {
public:
    static rl::Scene* scene();
    static splashLayer* create();
    bool init() override;

    void clockIt(float dt);
    void actionPrivacy(rl::Ref* sender);
    void ccTouchesEnded(const rl::TouchSet& touches);
    void touchesEnded(const rl::TouchSet& touches) override { ccTouchesEnded(touches); }

    bool debugTapsReached = false;  // the tenth tap came
    // Taps on the splash over the whole run (never reset by the game).
    static int tapCount;

    splashLayer() = default;
};
