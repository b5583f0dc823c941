#pragma once
// The platform on SDL2: a resizable window with a GL context (desktop GL 2.1, else GLES 2), the
// GL renderer, and SDL's events translated into DeviceEvents (mouse, fingers, keys, game
// controllers, window state). Works without a display under SDL_VIDEODRIVER=offscreen.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace rl {

class GlRenderer;

class SdlPlatform : public Platform {
public:
    enum class ContextPreference { Auto, Desktop21, Gles2 };

    // Null (and a log line) when no window or no usable GL context can be made.
    static std::unique_ptr<SdlPlatform> create(const WindowConfig& cfg,
                                               ContextPreference prefer = ContextPreference::Auto);
    ~SdlPlatform() override;

    bool poll(DeviceEvent& e) override;
    void swap() override;
    int drawableWidth() const override;
    int drawableHeight() const override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    Renderer* renderer() override;
    double nowSeconds() const override;
    void sleepSeconds(double s) override;

    GlRenderer* glRenderer() { return renderer_.get(); }
    bool isGles() const { return gles_; }
    // False when the driver could not turn on vsync (the host then paces frames itself).
    bool hasVsync() const { return vsync_; }
    double vsyncHz() const override;
    SDL_Window* window() const { return window_; }

private:
    SdlPlatform() = default;
    bool openContext(const WindowConfig& cfg, bool gles, int glesMajor = 2);
    bool translate(const SDL_Event& ev, DeviceEvent& out);
    int fingerSlot(SDL_FingerID id, bool create);

    Uint32 subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    bool gles_ = false, vsync_ = false, minimized_ = false, backBufferKept_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::vector<SDL_FingerID> fingers_;  // slot → finger; slots are the small ids handed out
    std::vector<bool> fingerUsed_;
    Uint64 start_ = 0;
};

}  // namespace rl
