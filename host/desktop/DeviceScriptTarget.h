#pragma once
// The input side of what a script drives, the same on every host: touches, the back key and the
// application's lifecycle go into the input queue, tilt and keys through the host's device mapping,
// so a script reaches the game by the very path the devices take. Pictures and quitting are the
// host's own (scriptShot, scriptQuit).
#include "DeviceMapper.h"
#include "InputScript.h"

namespace host {

class DeviceScriptTarget : public ScriptTarget {
public:
    void scriptTouchDown(int id, rl::Vec2 p) override;
    void scriptTouchMove(int id, rl::Vec2 p) override;
    void scriptTouchUp(int id, rl::Vec2 p) override;
    void scriptBack() override;
    void scriptTilt(float x) override;
    void scriptKey(const std::string& name, bool down) override;
    void scriptBackground() override;
    void scriptForeground() override;

protected:
    // The mapping the host's own devices go through.
    virtual DeviceMapper& scriptMapper() = 0;
};

}  // namespace host
