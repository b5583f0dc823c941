#pragma once
// Keys that stand for a finger on the screen. The game binds a desktop key name ("Up", "W", ...) to a
// design point (the race: the throttle and brake halves in tilt mode, its four control buttons in touch
// mode); while such a key is held the host keeps a reserved finger pressed at that point, so the key
// goes through exactly the touch path a finger would.
#include <map>
#include <string>

#include "base/Geometry.h"

namespace rl {

class KeyTouchMap {
public:
    static KeyTouchMap& instance();

    // Key names are matched without regard to case. Binding again moves the point.
    void bind(const std::string& key, Vec2 designPoint);
    void unbind(const std::string& key);
    void clear();
    bool lookup(const std::string& key, Vec2& designPoint) const;
    // Changes with every bind of the key (0 while unbound): a key held across a new binding (the
    // next screen bound it afresh) lifts its old finger and presses the new one.
    unsigned generationOf(const std::string& key) const;
    // Changes with every bind, unbind and clear: while it stays, no key's binding moved.
    unsigned long changes() const { return changes_; }
    std::size_t size() const { return bindings_.size(); }

    // The finger id a key presses: one per key name, all at or above kFirstFingerId, so they never
    // meet the ids of the mouse, real fingers or scripts.
    static constexpr int kFirstFingerId = 1000;
    int fingerIdFor(const std::string& key);

private:
    static std::string normalise(const std::string& key);
    struct Binding {
        Vec2 point;
        unsigned generation;
    };
    std::map<std::string, Binding> bindings_;
    unsigned lastGeneration_ = 0;
    unsigned long changes_ = 0;
    std::map<std::string, int> fingerIds_;
};

}  // namespace rl
