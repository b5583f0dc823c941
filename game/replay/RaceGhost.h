#pragma once
// The ghost of a level's best run: the bike and rider of that run, translucent and tinted, drawn
// under the player's bike where the run was after as many updates, and its marker on the HUD's
// progress bar. Sprites only: it has no body and touches nothing in the world.
#include <memory>

#include "replay/Replay.h"
#include "scene/Node.h"

namespace rl {
class Sprite;
}
class mainSceneLayer;

class RaceGhost : public rl::Node {
public:
    static constexpr int kZ = -16;  // under every part of the player's bike (-15 .. -8), over the scenery
    static constexpr uint8_t kOpacity = 110;

    // Added to the race layer (and its marker to the HUD); null when the run has no poses.
    static RaceGhost* attach(mainSceneLayer& race, std::shared_ptr<const Replay> run);
    // Where the run was `updates` updates after its start; hidden when `on` is false or the run is over.
    void show(mainSceneLayer& race, unsigned long updates, bool on);
    bool isShowing() const { return showing_; }

private:
    std::shared_ptr<const Replay> run_;
    rl::Sprite* parts_[GhostPose::kParts] = {};
    rl::Sprite* marker_ = nullptr;  // a child of the HUD's progress bar
    bool showing_ = false;
};
