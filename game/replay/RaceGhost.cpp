// The best run's ghost.
#include "replay/RaceGhost.h"

#include "bike/MotorCycle.h"
#include "hud/mainSceneHud.h"
#include "race/mainSceneLayer.h"
#include "scene/Sprite.h"

namespace {
// A cool tint tells the ghost from the player's own bike at a glance.
constexpr rl::Color3B kTint{150, 200, 255};
}  // namespace

RaceGhost* RaceGhost::attach(mainSceneLayer& race, std::shared_ptr<const Replay> run) {
    if (!run || run->poses.empty()) return nullptr;
    auto* ghost = new RaceGhost();
    ghost->init();
    ghost->autorelease();
    ghost->run_ = std::move(run);
    const Replay& r = *ghost->run_;
    const char* pictures[GhostPose::kParts] = {
        MotorCycle::chassisPicture(r.bike),      MotorCycle::wheelPicture(r.wheel, false),
        MotorCycle::wheelPicture(r.wheel, true), MotorCycle::riderPicture(0, r.gear),
        MotorCycle::riderPicture(1, r.gear),     MotorCycle::riderPicture(2, r.gear),
        MotorCycle::riderPicture(3, r.gear),     MotorCycle::riderPicture(4, r.gear),
        MotorCycle::riderPicture(5, r.gear)};
    // Drawn in the order the race draws its own bike: head behind, wheels in front of the chassis.
    const int z[GhostPose::kParts] = {2, 3, 3, 0, 2, 2, 2, 2, 2};
    for (int i = 0; i < GhostPose::kParts; ++i) {
        rl::Sprite* s = rl::Sprite::create(pictures[i]);
        s->setColor(kTint);
        s->setOpacity(kOpacity);
        ghost->addChild(s, z[i]);
        ghost->parts_[i] = s;
    }
    ghost->setVisible(false);
    race.addChild(ghost, kZ);

    if (mainSceneHud* hud = race.hud; hud && hud->progressMarker && hud->progressBoard) {
        rl::Sprite* marker = rl::Sprite::create("progress_moto.png");
        marker->setColor(kTint);
        marker->setOpacity(150);
        marker->setPosition(0.5f * hud->progressBoard->getContentSize().width,
                            0.5f * hud->progressBoard->getContentSize().height);
        marker->setVisible(false);
        // On the bar itself, so it goes wherever the bar goes (the pause menu hides it, and no race
        // update runs then to hide the marker); drawn with the bar, under the player's marker.
        hud->progressBoard->addChild(marker);
        ghost->marker_ = marker;
    }
    return ghost;
}

void RaceGhost::show(mainSceneLayer& race, unsigned long updates, bool on) {
    GhostPose pose;
    showing_ = on && run_->poseAt(static_cast<float>(updates), pose);
    setVisible(showing_);
    if (showing_) {
        for (int i = 0; i < GhostPose::kParts; ++i) {
            parts_[i]->setPosition(pose.parts[i].x, pose.parts[i].y);
            parts_[i]->setRotation(pose.parts[i].rotation);
        }
    }
    if (!marker_) return;
    marker_->setVisible(showing_ && race.hillOffsetX > 0);
    if (marker_->isVisible()) {
        // In the bar's own points: its centre is half its width from its left end.
        const float fraction = pose.parts[0].x / race.hillOffsetX;
        const float centre = 0.5f * marker_->getParent()->getContentSize().width;
        marker_->setPosition(centre - mainSceneHud::kWayHalfSpan + 2 * mainSceneHud::kWayHalfSpan * fraction,
                             marker_->getPosition().y);
    }
}
