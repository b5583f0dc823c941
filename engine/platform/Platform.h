#pragma once
// The window, its GL context and the event pump, behind one small interface. The host maps the
// raw device events below to the game's input (touches, back key, tilt, lifecycle).
#include <functional>
#include <memory>
#include <string>

#include "base/Geometry.h"

namespace rl {

class Renderer;

struct DeviceEvent {
    enum class Kind {
        Quit, Resized, Minimized, Restored,
        MouseDown, MouseMove, MouseUp,          // x, y in window pixels (top left origin)
        FingerDown, FingerMove, FingerUp,       // id; x, y normalised 0..1 of the window
        KeyDown, KeyUp,                         // key: SDL key name ("Up", "Escape", "F11", "A"...)
        PadAxis,                                // axis 0 = left stick x, value -1..1
        PadButtonDown, PadButtonUp,             // button name ("a", "b", "start", "dpup"...)
    };
    Kind kind = Kind::Quit;
    int id = 0;
    float x = 0, y = 0;
    float value = 0;
    std::string key;
    bool repeat = false;
};

struct WindowConfig {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool visible = true;   // false: offscreen / hidden (screenshots in CI)
    bool highDensity = false;  // a drawable of the screen's own pixels where they are denser (browsers)
    std::string title = "Ridgeline";
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual bool poll(DeviceEvent& e) = 0;
    virtual void swap() = 0;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    virtual Renderer* renderer() = 0;
    virtual double nowSeconds() const = 0;       // monotonic
    virtual void sleepSeconds(double s) = 0;
    // The refresh rate presenting waits for; 0 when swap() does not wait for the display.
    virtual double vsyncHz() const { return 0; }

    // The SDL window with a GL (2.1 or ES 2) context and the GL renderer; null and a log line on failure.
    static std::unique_ptr<Platform> createWindowed(const WindowConfig& cfg);
    // No window, no GL: the null renderer (picture sizes still come from the files).
    static std::unique_ptr<Platform> createHeadless(int width, int height);
};

}  // namespace rl
