/*
 * Reads the bike's pose, the pause flag and key positions from the game's live objects on each
 * call and keeps nothing in between.
 */
#include "Probe.h"

#include "director/KeyTouchMap.h"
#include "director/View.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

namespace host::probe {

bool raceBike(rl::Node* scene, BikePose& pose) {
    if (!scene) return false;
    for (rl::Node* child : scene->getChildren()) {
        // A race layer without its bike or chassis body yet is passed over.
        auto* race = dynamic_cast<mainSceneLayer*>(child);
        if (race && race->moto && race->moto->body) {
            const MotorCycle& m = *race->moto;
            pose.x = m.body->GetPosition().x;
            pose.angle = m.body->GetAngle();
            // Without a rider body the chassis's angle stands in.
            pose.riderAngle = m.riderBody && m.riderBody->body ? m.riderBody->body->GetAngle() : pose.angle;
            return true;
        }
    }
    return false;
}

bool gamePaused() { return GameManager::sharedGameManager()->paused; }

bool keyPointInPixels(const std::string& key, float& px, float& py) {
    rl::Vec2 d;
    if (!rl::KeyTouchMap::instance().lookup(key, d)) return false;
    // The inverse of View::pixelsToDesign.
    const rl::View* v = rl::View::shared();
    const rl::Rect vp = v->viewportInPixels();
    const float s = v->scale();
    px = vp.origin.x + d.x * s;
    // Design y grows upwards, pixel y downwards: height 720, origin 0, scale 2 and d.y 100 give
    // 520.
    py = v->getFrameSize().height - vp.origin.y - d.y * s;
    return true;
}

}  // namespace host::probe
