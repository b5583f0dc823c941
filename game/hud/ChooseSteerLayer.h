#pragma once
// The steering chooser shown before the first race entered from the chapter selection: tilt the
// device, or four buttons on the screen. The choice holds until the chapter selection is shown again.
#include "scene/Layer.h"

namespace rl {
class Ref;
class Scene;
}  // namespace rl
class ZoomButton;

class ChooseSteerLayer : public rl::Layer {
public:
    static constexpr float kKeypadDelay = 0.5f;
    static constexpr float kChoiceZoom = 1.1f;
    static constexpr int kMenuZ = 90;

    static rl::Scene* scene();
    static ChooseSteerLayer* create();
    bool init() override;

    // Both set GameManager's steerMode (0 tilt, 1 touch), clear askSteerMode and start the race.
    void actionTilt(rl::Ref* sender = nullptr);
    void actionTouch(rl::Ref* sender = nullptr);
    // Back to the chapter selection; the mode and the question stay as they were.
    void keyBackClicked() override;
    void setKeypad();

    ZoomButton* tiltButton = nullptr;
    ZoomButton* touchButton = nullptr;

    ChooseSteerLayer() = default;

private:
    void choose(bool touch);
};
