#pragma once
// Real devices → the game's input, all through rl::InputQueue:
// - mouse (left button; the platform reports drawable pixels) and touchscreen fingers → touches in
//   design points (View::pixelsToDesign);
// - Escape, Backspace, gamepad Start and Back → the back key; R and gamepad Y → the restart key;
// - Left/Right arrows (a lean that grows while held) and the gamepad's left stick → accelerometer x,
//   sent once a frame on top of a resting hand's reading (RestingHand), so it is never exactly 0 g;
// - keys bound in rl::KeyTouchMap (the race binds Up/Down, arrows, W/A/S/D) → a reserved finger held
//   at the bound point while the key is down, moved to a new binding of a held key; a bound
//   Left/Right presses its finger instead of tilting;
// - gamepad A = Up (throttle), B = Down (brake), d-pad = arrows;
// - minimise / restore → background / foreground; F11 → full screen on/off.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RestingHand.h"
#include "base/Geometry.h"
#include "director/Input.h"
#include "platform/Platform.h"

namespace rl {
class View;
}

namespace host {

class DeviceMapper {
public:
    // An arrow leans about as far as a hand tilts a phone for a correction (a 6-frame tap turns
    // the bike some 16°), and more the longer it is held. Chosen by riding chapters 1 to 4 with
    // the human-model rider (tools/human) and blind riders (tools/riders/blind_rides.py).
    static constexpr float kKeyTiltStart = 0.2f;  // g on the first frame an arrow is held
    static constexpr float kKeyTiltFull = 0.3f;   // g once held for kKeyRampFrames
    static constexpr int kKeyRampFrames = 20;
    static constexpr float kStickTilt = 0.5f;  // g at full stick
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr int kMouseFinger = 200;
    static constexpr int kLeftButton = 1;  // the mouse button that touches
    static constexpr int kFirstDeviceFinger = 300;

    // view: where pixels become design points (View::shared() when null).
    explicit DeviceMapper(rl::InputQueue& queue, rl::View* view = nullptr);

    void handle(const rl::DeviceEvent& e);
    // Takes every event the platform has waiting: a new drawable size goes to the view, the rest
    // are handled as above. Returns whether the platform was asked to quit (the host decides).
    bool pump(rl::Platform& platform);
    // A key by its SDL name, from the keyboard or a script (repeats are the caller's to drop).
    void key(const std::string& name, bool down);
    // The tilt a script holds (added to the keys' and the stick's).
    void setScriptTilt(float x) { scriptTilt_ = x; }
    // The device's own motion sensor where it has one (a phone's browser): added the same way, and
    // it replaces the resting hand (a real sensor is held by a real hand).
    void setSensorTilt(float x) {
        sensorTilt_ = x;
        hasSensor_ = true;
    }
    // The tilt the keys, the stick and the script ask for this frame (without the hand's reading).
    float tiltX() const;
    // The tilt one arrow gives after it has been held for n frames (0 on the frame it went down).
    static float keyTilt(int framesHeld);
    // Once a frame before the director's frame: the accelerometer sample (the hand's reading added).
    void frame();
    float lastSample() const { return lastSample_; }

    void setOnToggleFullscreen(std::function<void()> f) { toggleFullscreen_ = std::move(f); }

    // The keys scripts may name, as SDL spells them; canonicalKey("w") == "W", "" when not one of them.
    static const std::vector<std::string>& mappedKeys();
    static std::string canonicalKey(const std::string& name);
    // An input event of one of the kinds that carry nothing else (background, foreground).
    static rl::InputEvent lifecycleEvent(rl::InputEvent::Kind kind) {
        rl::InputEvent e;
        e.kind = kind;
        return e;
    }

private:
    enum Source : unsigned { Keyboard = 1, Pad = 2 };
    void keyFrom(const std::string& name, bool down, Source source);
    void keyPressed(const std::string& name);
    void keyReleased(const std::string& name);
    rl::Vec2 toDesign(rl::Vec2 framePixels) const;

    rl::InputQueue& queue_;
    rl::View* view_;
    std::map<std::string, unsigned> holders_;  // key → sources holding it
    struct Pressed {
        int id;
        rl::Vec2 point;
        unsigned generation;  // of the binding it was pressed for
    };
    // Held keys follow their bindings: a binding gone lifts the finger, a new one presses afresh.
    void followBindings();
    std::map<std::string, Pressed> keyFingers_;  // bound keys held down
    bool followed_ = false;                      // followBindings has looked at the map once
    unsigned long followedChanges_ = 0;          // the map's changes() it saw then
    bool leftTilt_ = false, rightTilt_ = false;
    int leftFrames_ = 0, rightFrames_ = 0;  // frames each arrow has leaned so far
    float stick_ = 0, scriptTilt_ = 0, sensorTilt_ = 0;
    bool hasSensor_ = false;
    RestingHand hand_;
    float lastSample_ = 0;
    bool mouseDown_ = false;
    std::map<int, int> fingers_;  // device finger → engine id
    bool background_ = false;
    std::function<void()> toggleFullscreen_;
};

}  // namespace host
