#pragma once
// The application delegate: the game subclasses it; the director calls it on launch and when the
// application leaves or returns to the foreground.

namespace rl {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* shared();  // the one created last, or null

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the run loop: calls applicationDidFinishLaunching once. The host then drives frames.
    int run();
    bool launched() const { return launched_; }

private:
    bool launched_ = false;
};

}  // namespace rl
