#pragma once
// The director: runs one scene at a time, advances frames, owns the scheduler and action manager.
//
// One frame = queued input → scheduler (timers, then actions) → draw → drain the autorelease pool.
// A paused director (the application in the background) still takes input, but runs no timers or
// actions and draws nothing.
// Every frame advances the animation interval (1/60 s) whatever the real time: a faster display is
// paced by the host, a slow machine plays in slow motion.
#include <functional>
#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace rl {

class Node;
class Scene;
class Scheduler;
class ActionManager;
class Renderer;
class View;

class Director {
public:
    static Director* shared();

    // --- the surface
    void setView(View* v);
    View* getView() const { return view_; }
    void setRenderer(Renderer* r);
    Renderer* getRenderer() const { return renderer_; }
    Size getWinSize() const;  // design points
    Size getWinSizeInPixels() const;
    void setContentScaleFactor(float f);
    float getContentScaleFactor() const { return contentScale_; }
    void setGLDefaultValues();  // after a re-created surface

    // --- timing
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    unsigned long getTotalFrames() const { return frames_; }
    float getDeltaTime() const;

    // --- scenes
    void runWithScene(Scene* s);
    void replaceScene(Scene* s);
    Scene* getRunningScene() const { return running_; }
    // Called by transitions when they end.
    void setNextScene();
    // Draws a scene about to come on as a frame would, without showing it (the next frame clears
    // it): its quads, kept drawings and uploads are made now rather than in its first frame.
    void drawAhead(Node* scene);

    // --- state
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void end();  // the application quits after this frame
    bool isEnded() const { return ended_; }
    void setDisplayStats(bool on);
    bool isDisplayStats() const { return stats_; }

    // One frame (the host calls it at the animation interval).
    void mainLoop();
    // Runs at the end of every frame's updates, before the draw (the application's own upkeep);
    // kept across reset().
    void setFrameEndCallback(std::function<void()> cb) { frameEnd_ = std::move(cb); }
    // Tear everything down (tests, and the host at exit).
    void reset();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }

private:
    Director();
    void drawScene();
    // Starts the renderer's frame on the view's whole drawable.
    void beginRendererFrame();
    void drawStats();
    // A letterboxed frame's bars show the scene's backdrop stretched over the whole window.
    void drawBarsBackdrop();
    // The running scene's backdrop, searched for once a scene (the search walks the whole scene)
    // and again only when the one found stops being the backdrop; null when there is none. toWorld:
    // its transform to the window.
    const class Sprite* sceneBackdrop(Size design, Affine& toWorld);

    View* view_ = nullptr;
    Renderer* renderer_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    float contentScale_ = 1;
    double interval_ = 1.0 / 60;
    unsigned long frames_ = 0;
    bool paused_ = false, ended_ = false, stats_ = false;
    bool evictTextures_ = false;  // a scene change asks the texture cache to drop what went with it
    bool sendCleanupToScene_ = false;
    class Node* statsLabel_ = nullptr;
    RefPtr<Ref> backdropHold_;  // keeps backdrop_ alive while it is remembered
    const class Sprite* backdrop_ = nullptr;
    const Scene* backdropScene_ = nullptr;  // the scene backdrop_ was found in
    double statsSince_ = -1;                // wall-clock seconds of the last rate measurement
    unsigned long statsFrames_ = 0;
    float fps_ = 0;
    std::function<void()> frameEnd_;
};

}  // namespace rl
