#pragma once
// Per-frame updates and interval timers of nodes, advanced by the director once a frame.
// Timers fire as often as their interval fits in the time that passed (fixed 1/60 s frames);
// a paused node's timers do not advance.
#include <functional>
#include <string>

namespace rl {

class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    void update(float dt);

    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    void schedule(Node* target, std::function<void(float)> cb, const std::string& key, float interval,
                  int repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    void unscheduleAllTargets();  // everything (the director's reset)
    bool isUpdateScheduled(const Node* target) const;
    bool isScheduled(const Node* target, const std::string& key) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Multiplies every frame's dt (1 = real speed).
    void setTimeScale(float s) { timeScale_ = s; }

private:
    struct Impl;
    Impl* impl_;
    float timeScale_ = 1;
};

}  // namespace rl
