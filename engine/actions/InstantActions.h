#pragma once
// Actions that happen at once: calls, show and hide. Inside a sequence they happen in the frame
// the sequence reaches them.
#include <functional>

#include "actions/Action.h"

namespace rl {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    void update(float) override;
    CallFunc* clone() const override;

protected:
    std::function<void()> fn_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);
    void update(float) override;
    CallFuncN* clone() const override;

protected:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float) override;
    Hide* clone() const override;
};

}  // namespace rl
