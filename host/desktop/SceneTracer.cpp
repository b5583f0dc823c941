/*
 * Traces the running scene when it changes, named after its most telling child. check() remembers
 * the last scene seen outside a transition and compares by pointer.
 */
#include "SceneTracer.h"

#include "base/Trace.h"
#include "scene/Scene.h"

namespace host {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool SceneTracer::isTransition(const rl::Node* scene) {
    auto* s = dynamic_cast<const rl::Scene*>(scene);
    return s && s->isTransition();
}

std::string SceneTracer::layerName(const rl::Node* scene) {
    if (!scene) return "none";
    const rl::Node* ownClass = nullptr;
    for (const rl::Node* child : scene->getChildren()) {
        std::string n = rl::classNameOf(*child);
        // The first match wins; failing that, the first child of a class outside rl::, then the
        // first child, then the scene itself.
        if (endsWith(n, "Layer") && n.rfind("rl::", 0) != 0) return n;
        if (n.rfind("particleLevel", 0) == 0) return n;
        if (!ownClass && n.rfind("rl::", 0) != 0) ownClass = child;
    }
    if (ownClass) return rl::classNameOf(*ownClass);
    if (!scene->getChildren().empty()) return rl::classNameOf(*scene->getChildren().front());
    return rl::classNameOf(*scene);
}

void SceneTracer::check(rl::Node* runningScene) {
    // Transitions leave last_ alone, so one that ends on the same scene traces nothing.
    if (runningScene == last_ || isTransition(runningScene)) return;
    last_ = runningScene;
    if (runningScene) rl::trace("scene %s", layerName(runningScene).c_str());
}

}  // namespace host
