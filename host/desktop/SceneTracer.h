#pragma once
// "trace: scene <layer class>" whenever the running scene changes. The host looks at the director's
// running scene after every frame; a scene names itself by the class of its screen layer.
#include <string>

namespace rl {
class Node;
}

namespace host {

class SceneTracer {
public:
    // Call after every frame with the running scene (may be null).
    void check(rl::Node* runningScene);

    // The screen layer's class of a scene: the first child whose class ends in "Layer" or is a level
    // class ("particleLevel7"); else the first child of a class of the game's own; else the scene's class.
    static std::string layerName(const rl::Node* scene);
    // True for the engine's fade transitions, which are scenes only while they play.
    static bool isTransition(const rl::Node* scene);

private:
    const rl::Node* last_ = nullptr;
};

}  // namespace host
