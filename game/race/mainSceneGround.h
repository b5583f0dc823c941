#pragma once
// The layer under the race: it carries the parallax background and is moved by the race camera,
// so the backdrop scrolls at its own pace behind the track.
#include "scene/Layer.h"

class mainSceneLayer;

class mainSceneGround : public rl::Layer {
public:
    static mainSceneGround* node();

    mainSceneLayer* raceLayer = nullptr;  // not owned: both live in the same scene

    mainSceneGround() = default;
};
