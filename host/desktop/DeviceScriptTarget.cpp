/*
 * Forwards a script's calls as input: touches, back and lifecycle events go straight to the shared
 * InputQueue, while tilt and keys pass through whichever DeviceMapper scriptMapper() returns.
 */
#include "DeviceScriptTarget.h"

#include "director/Input.h"

namespace host {

// Ids pass unchanged: InputScript uses 0 to 100, below the mapper's mouse finger (200) and device
// fingers (from 300).
void DeviceScriptTarget::scriptTouchDown(int id, rl::Vec2 p) { rl::InputQueue::instance().touchDown(id, p); }
void DeviceScriptTarget::scriptTouchMove(int id, rl::Vec2 p) { rl::InputQueue::instance().touchMove(id, p); }
void DeviceScriptTarget::scriptTouchUp(int id, rl::Vec2 p) { rl::InputQueue::instance().touchUp(id, p); }
void DeviceScriptTarget::scriptBack() { rl::InputQueue::instance().backKey(); }
void DeviceScriptTarget::scriptTilt(float x) { scriptMapper().setScriptTilt(x); }
void DeviceScriptTarget::scriptKey(const std::string& name, bool down) { scriptMapper().key(name, down); }
void DeviceScriptTarget::scriptBackground() {
    rl::InputQueue::instance().push(DeviceMapper::lifecycleEvent(rl::InputEvent::Kind::Background));
}
void DeviceScriptTarget::scriptForeground() {
    rl::InputQueue::instance().push(DeviceMapper::lifecycleEvent(rl::InputEvent::Kind::Foreground));
}

}  // namespace host
