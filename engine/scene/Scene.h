#pragma once
// The root of what the director shows: as large as the window, origin at the bottom left.
#include "scene/Node.h"

namespace rl {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // Transitions are scenes too; the director treats them apart when it swaps scenes.
    virtual bool isTransition() const { return false; }
};

}  // namespace rl
