#pragma once
// The game's application delegate: the first scene on launch, and what happens when the
// application leaves or returns to the foreground.
#include "director/Application.h"

namespace rl {
class Scene;
}

class AppDelegate : public rl::Application {
public:
    // Builds the first scene (autoreleased): the splash screen unless a host or test sets another;
    // null runs no scene.
    using SceneFactory = rl::Scene* (*)();
    static SceneFactory firstSceneFactory;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
