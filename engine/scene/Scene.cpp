// Scene: window-sized root node.
#include "scene/Scene.h"

#include "director/Director.h"

namespace rl {

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
    // The position then places the bottom-left corner, while the centred anchor is still the pivot
    // for scaling and turning.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::shared()->getWinSize());
    return true;
}

}  // namespace rl
