// Application: the one delegate the director calls on launch and on lifecycle changes.
#include "director/Application.h"

namespace rl {

namespace {
Application* gShared = nullptr;
}

Application::Application() { gShared = this; }
Application::~Application() {
    if (gShared == this) gShared = nullptr;
}

Application* Application::shared() { return gShared; }

int Application::run() {
    if (launched_) return 0;  // a re-created surface must not launch the game twice
    launched_ = true;
    return applicationDidFinishLaunching() ? 0 : 1;
}

}  // namespace rl
