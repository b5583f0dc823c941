#pragma once
// The game's application delegate: the first scene on launch, and what happens when the
// application leaves or returns to the foreground.
#include "director/Application.h"

namespace rl {
class Scene;
}

class AppDelegate : public rl::Application {
public:
    // Builds the first scene (autoreleased). Until the splash screen is wired in, the host sets
    // it (the desktop host to its own demo scene); unset, the launch runs no scene.
    using SceneFactory = rl::Scene* (*)();
    static SceneFactory firstSceneFactory;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
