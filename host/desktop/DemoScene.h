#pragma once
// The engine's demo, shown until the game's own screens take over the launch: sprites tinted and
// turning under actions, a TrueType title, a menu with a picture item and a label item, particle
// bursts and a textured hill band. A tap on the empty screen (or a bound key: Up bursts on the right,
// Down on the left) sets off a burst there; the arrows tilt the bike; the back key ends the demo.
#include "scene/Layer.h"

namespace rl {
class Scene;
class Sprite;
}  // namespace rl

namespace host {

class DemoScene : public rl::Layer {
public:
    // The scene holding the demo layer (autoreleased).
    static rl::Scene* scene();
    static DemoScene* create();
    bool init() override;

    // A particle burst at a point of the layer.
    void burst(rl::Vec2 at);
    int burstCount() const { return bursts_; }
    float bikeTilt() const { return tilt_; }

    void onEnter() override;
    void onExit() override;
    void touchesBegan(const rl::TouchSet& touches) override;
    void keyBackClicked() override;
    void didAccelerate(const rl::Acceleration& a) override;

    DemoScene() = default;

private:
    void addSprites();
    void addMenu();

    rl::Sprite* bike_ = nullptr;  // a child
    int bursts_ = 0;
    float tilt_ = 0;
};

}  // namespace host
