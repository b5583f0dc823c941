#include "DeviceMapper.h"

#include <algorithm>
#include <cmath>

#include "AsciiLower.h"
#include "director/KeyTouchMap.h"
#include "director/View.h"

namespace host {

namespace {

// Gamepad buttons that act as keys.
const char* padKey(const std::string& button) {
    if (button == "a") return "Up";
    if (button == "b") return "Down";
    if (button == "dpup") return "Up";
    if (button == "dpdown") return "Down";
    if (button == "dpleft") return "Left";
    if (button == "dpright") return "Right";
    if (button == "y") return "R";
    return nullptr;
}

}  // namespace

DeviceMapper::DeviceMapper(rl::InputQueue& queue, rl::View* view) : queue_(queue), view_(view) {}

const std::vector<std::string>& DeviceMapper::mappedKeys() {
    static const std::vector<std::string> keys = {"Up", "Down", "Left",   "Right",     "W",   "A",
                                                  "S",  "D",    "Escape", "Backspace", "F11", "R"};
    return keys;
}

std::string DeviceMapper::canonicalKey(const std::string& name) {
    std::string l = asciiLower(name);
    for (const auto& k : mappedKeys())
        if (asciiLower(k) == l) return k;
    return "";
}

rl::Vec2 DeviceMapper::toDesign(rl::Vec2 framePixels) const {
    rl::View* v = view_ ? view_ : rl::View::shared();
    return v->pixelsToDesign(framePixels);
}

void DeviceMapper::handle(const rl::DeviceEvent& e) {
    using Kind = rl::DeviceEvent::Kind;
    rl::View* v = view_ ? view_ : rl::View::shared();
    switch (e.kind) {
        case Kind::MouseDown:
            if (e.id == kLeftButton && !mouseDown_) {
                mouseDown_ = true;
                queue_.touchDown(kMouseFinger, toDesign({e.x, e.y}));
            }
            break;
        case Kind::MouseMove:
            if (mouseDown_) queue_.touchMove(kMouseFinger, toDesign({e.x, e.y}));
            break;
        case Kind::MouseUp:
            if (e.id == kLeftButton && mouseDown_) {
                mouseDown_ = false;
                queue_.touchUp(kMouseFinger, toDesign({e.x, e.y}));
            }
            break;
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp: {
            rl::Size frame = v->getFrameSize();
            rl::Vec2 p = toDesign({e.x * frame.width, e.y * frame.height});
            auto it = fingers_.find(e.id);
            if (e.kind == Kind::FingerDown) {
                if (it != fingers_.end()) break;
                // The lowest engine id not in use, so ids stay small however long the session.
                int id = kFirstDeviceFinger;
                for (bool used = true; used;) {
                    used = false;
                    for (const auto& f : fingers_)
                        if (f.second == id) {
                            used = true;
                            ++id;
                            break;
                        }
                }
                fingers_[e.id] = id;
                queue_.touchDown(id, p);
            } else if (it != fingers_.end()) {
                if (e.kind == Kind::FingerMove) {
                    queue_.touchMove(it->second, p);
                } else {
                    queue_.touchUp(it->second, p);
                    fingers_.erase(it);
                }
            }
            break;
        }
        case Kind::KeyDown:
            if (!e.repeat) keyFrom(e.key, true, Keyboard);
            break;
        case Kind::KeyUp:
            keyFrom(e.key, false, Keyboard);
            break;
        case Kind::PadAxis:
            if (e.id == 0) {
                float a = std::clamp(e.value, -1.0f, 1.0f);
                float m = std::fabs(a);
                stick_ =
                    m < kStickDeadZone ? 0 : std::copysign((m - kStickDeadZone) / (1 - kStickDeadZone), a);
            }
            break;
        case Kind::PadButtonDown:
        case Kind::PadButtonUp: {
            bool down = e.kind == Kind::PadButtonDown;
            if (e.key == "start" || e.key == "back") {
                if (down) queue_.backKey();
            } else if (const char* k = padKey(e.key)) {
                keyFrom(k, down, Pad);
            }
            break;
        }
        case Kind::Minimized:
            if (!background_) {
                background_ = true;
                queue_.push(lifecycleEvent(rl::InputEvent::Kind::Background));
            }
            break;
        case Kind::Restored:
            if (background_) {
                background_ = false;
                queue_.push(lifecycleEvent(rl::InputEvent::Kind::Foreground));
            }
            break;
        case Kind::Quit:
        case Kind::Resized:
            break;  // the host's own business
    }
}

bool DeviceMapper::pump(rl::Platform& platform) {
    bool quit = false;
    rl::DeviceEvent e;
    while (platform.poll(e)) {
        switch (e.kind) {
            case rl::DeviceEvent::Kind::Quit:
                quit = true;
                break;
            case rl::DeviceEvent::Kind::Resized:
                (view_ ? view_ : rl::View::shared())
                    ->setFrameSize(static_cast<float>(platform.drawableWidth()),
                                   static_cast<float>(platform.drawableHeight()));
                break;
            default:
                handle(e);
                break;
        }
    }
    return quit;
}

void DeviceMapper::key(const std::string& name, bool down) { keyFrom(name, down, Keyboard); }

// A key acts when its first holder presses it and when its last holder lets go, so the keyboard and
// the gamepad can hold the same key without releasing it for each other.
void DeviceMapper::keyFrom(const std::string& name, bool down, Source source) {
    std::string k = canonicalKey(name);
    if (k.empty()) k = name;  // other keys may still be bound by the game
    unsigned& holders = holders_[k];
    unsigned before = holders;
    holders = down ? (holders | source) : (holders & ~static_cast<unsigned>(source));
    if (before == 0 && holders != 0) keyPressed(k);
    if (before != 0 && holders == 0) keyReleased(k);
}

void DeviceMapper::keyPressed(const std::string& k) {
    if (k == "Escape" || k == "Backspace") {
        queue_.backKey();
        return;
    }
    if (k == "F11") {
        if (toggleFullscreen_) toggleFullscreen_();
        return;
    }
    if (k == "R") {
        queue_.restartKey();
        return;
    }
    rl::KeyTouchMap& map = rl::KeyTouchMap::instance();
    rl::Vec2 point;
    if (map.lookup(k, point)) {
        Pressed p{map.fingerIdFor(k), point, map.generationOf(k)};
        keyFingers_[k] = p;
        queue_.touchDown(p.id, p.point);
        return;
    }
    if (k == "Left") {
        leftTilt_ = true;
        leftFrames_ = 0;
    }
    if (k == "Right") {
        rightTilt_ = true;
        rightFrames_ = 0;
    }
}

void DeviceMapper::keyReleased(const std::string& k) {
    // Lift at the point the finger went down, even if the game moved the binding meanwhile.
    auto it = keyFingers_.find(k);
    if (it != keyFingers_.end()) {
        queue_.touchUp(it->second.id, it->second.point);
        keyFingers_.erase(it);
    }
    if (k == "Left") leftTilt_ = false;
    if (k == "Right") rightTilt_ = false;
}

float DeviceMapper::keyTilt(int framesHeld) {
    if (kKeyRampFrames <= 0 || framesHeld >= kKeyRampFrames) return kKeyTiltFull;
    return kKeyTiltStart + (kKeyTiltFull - kKeyTiltStart) * static_cast<float>(std::max(framesHeld, 0)) /
                               static_cast<float>(kKeyRampFrames);
}

float DeviceMapper::tiltX() const {
    float keys = (rightTilt_ ? keyTilt(rightFrames_) : 0.0f) - (leftTilt_ ? keyTilt(leftFrames_) : 0.0f);
    return std::clamp(scriptTilt_ + sensorTilt_ + keys + stick_ * kStickTilt, -1.0f, 1.0f);
}

void DeviceMapper::followBindings() {
    rl::KeyTouchMap& map = rl::KeyTouchMap::instance();
    // A key pressed between frames took its binding as it was then: only a binding that changed
    // since the last look can move a held key's finger.
    if (followed_ && map.changes() == followedChanges_) return;
    followed_ = true;
    followedChanges_ = map.changes();
    for (const auto& [k, holders] : holders_) {
        if (holders == 0 || k == "R" || k == "F11" || k == "Escape" || k == "Backspace") continue;
        auto it = keyFingers_.find(k);
        const unsigned now = map.generationOf(k);
        if (it != keyFingers_.end() && it->second.generation == now) continue;
        if (it == keyFingers_.end() && now == 0) continue;  // an unbound key tilts or does nothing
        // Lift, then press again as if the key had just gone down, which also sets the tilt of an
        // arrow that has lost its binding.
        keyReleased(k);
        keyPressed(k);
    }
}

void DeviceMapper::frame() {
    followBindings();
    // A phone reports its tilt continuously; so does the desktop, once a frame, with the hand that
    // holds it. Sources that cancel out exactly still leave the hand's reading. z keeps |a| at 1 g.
    const float rest = hasSensor_ ? 0.0f : hand_.sample();
    float x = std::clamp(tiltX() + rest, -1.0f, 1.0f);
    if (x == 0 && !hasSensor_) x = rest;
    lastSample_ = x;
    queue_.accelerometer(x, 0, -std::sqrt(std::max(0.0f, 1 - x * x)));
    if (leftTilt_ && leftFrames_ < kKeyRampFrames) ++leftFrames_;
    if (rightTilt_ && rightFrames_ < kKeyRampFrames) ++rightFrames_;
}

}  // namespace host
