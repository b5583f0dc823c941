// Platform backend on SDL2: window, GL context, event translation, clock.
//
// Sections: creation · events · window and clock
#include "platform/SdlPlatform.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "render/GlRenderer.h"
#include "render/TextureCache.h"

namespace rl {

// ---- creation

std::unique_ptr<SdlPlatform> SdlPlatform::create(const WindowConfig& cfg, ContextPreference prefer) {
    // Held by the smart pointer from the start, so each early return below runs the destructor,
    // which copes with a half-built object.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("platform: cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    // Records what really started, since the destructor quits exactly these subsystems.
    p->subsystems_ = SDL_INIT_VIDEO;
    // Controllers are optional: a machine without them still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) p->subsystems_ |= SDL_INIT_GAMECONTROLLER;
    p->start_ = SDL_GetPerformanceCounter();

    bool opened = false;
#ifdef __EMSCRIPTEN__
    // A browser has no desktop GL. WebGL 2 (GLES 3) repeats textures of any size; WebGL 1 is the
    // fall-back. The shaders stay at the GLES 2 level either way.
    (void)prefer;
    opened = p->openContext(cfg, true, 3) || p->openContext(cfg, true, 2);
#else
    // Auto tries desktop GL first and GLES 2 only if that fails; the other two preferences each
    // allow a single attempt.
    if (prefer != ContextPreference::Gles2) opened = p->openContext(cfg, false);
    if (!opened && prefer != ContextPreference::Desktop21) opened = p->openContext(cfg, true);
#endif
    if (!opened) {
        log("platform: no OpenGL 2.1 or OpenGL ES 2 context (video driver %s)",
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // An offscreen surface is a pbuffer: presenting leaves its contents in place.
    p->backBufferKept_ = driver && std::strcmp(driver, "offscreen") == 0;
    // The swap interval belongs to the current context, so this has to follow a successful
    // openContext. SDL returns 0 when the driver accepts it.
    p->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    TextureCache::instance().setRenderer(p->renderer_.get());
    log("platform: %s window %dx%d, %s", driver ? driver : "?", p->drawableWidth(), p->drawableHeight(),
        p->renderer_->contextDescription().c_str());
    return p;
}

// One complete attempt: window, context, then renderer. A failed attempt puts all three members
// back to null, which lets create() call this again with another API without leaking a window or
// drawing on a stale context.
bool SdlPlatform::openContext(const WindowConfig& cfg, bool gles, int glesMajor) {
    const char* api = gles ? (glesMajor >= 3 ? "GLES 3" : "GLES 2") : "GL 2.1";
    // Attributes are global to SDL and would otherwise carry over from an earlier attempt. They
    // are set before the window is made because SDL picks the window's pixel format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gles ? glesMajor : 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= cfg.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (cfg.highDensity) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    int w = std::max(cfg.width, 1), h = std::max(cfg.height, 1);
    window_ =
        SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log("platform: cannot open a %s window: %s", api, SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
        renderer_ = std::make_unique<GlRenderer>();
        // A context alone is not enough: the renderer must also initialise on it. If it does not,
        // the renderer goes first, while the context is current, then the context, then the
        // window.
        if (renderer_->init(gles ? GlRenderer::Api::Gles2 : GlRenderer::Api::Desktop21)) {
            gles_ = gles;
            return true;
        }
        renderer_.reset();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    } else {
        log("platform: no %s context: %s", api, SDL_GetError());
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

// Teardown runs in reverse order of dependence: renderer, controllers, context, window, and the
// SDL subsystems last because the other calls need them. The checks matter for objects that
// create() gave up on halfway.
SdlPlatform::~SdlPlatform() {
    // GPU objects go while their context is still current.
    renderer_.reset();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

Renderer* SdlPlatform::renderer() { return renderer_.get(); }

// ---- events

bool SdlPlatform::poll(DeviceEvent& e) {
    SDL_Event ev;
    // Events that translate() swallows are skipped here, so false means that SDL's queue is empty
    // and not merely that one event was of no interest.
    while (SDL_PollEvent(&ev)) {
        if (translate(ev, e)) return true;
    }
    return false;
}

// Maps SDL's arbitrary finger ids to small reusable numbers. With A in slot 0 and B in slot 1,
// lifting A frees slot 0 and the next finger down takes it, while B stays at 1. Without create, an
// unknown finger gives -1.
int SdlPlatform::fingerSlot(SDL_FingerID id, bool create) {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerUsed_[i] && fingers_[i] == id) return static_cast<int>(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerUsed_[i]) {
            fingers_[i] = id;
            fingerUsed_[i] = true;
            return static_cast<int>(i);
        }
    }
    fingers_.push_back(id);
    fingerUsed_.push_back(true);
    return static_cast<int>(fingers_.size() - 1);
}

// Turns one SDL event into at most one DeviceEvent. The output is reset first, so after a false
// return it holds only defaults, whose kind is Quit; read it only when the result is true.
bool SdlPlatform::translate(const SDL_Event& ev, DeviceEvent& out) {
    out = DeviceEvent{};
    using K = DeviceEvent::Kind;
    // Window coordinates → drawable pixels (they differ on high-density screens).
    auto toPixels = [&](int x, int y) {
        // A mouse x of 100 in a window 800 wide with a drawable of 1600 becomes 200. The sizes
        // start at 1 and are held there to avoid dividing by zero.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        out.x = static_cast<float>(x) * drawableWidth() / std::max(ww, 1);
        out.y = static_cast<float>(y) * drawableHeight() / std::max(wh, 1);
    };
    switch (ev.type) {
        case SDL_QUIT:
            out.kind = K::Quit;
            return true;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.kind = K::Resized;
                    // For Resized, x and y carry the new drawable size in pixels, not a position.
                    out.x = static_cast<float>(drawableWidth());
                    out.y = static_cast<float>(drawableHeight());
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag lets one Minimized through until a Restored has followed, so the
                    // host sees the two strictly in turn.
                    if (minimized_) return false;
                    minimized_ = true;
                    out.kind = K::Minimized;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Only a return from the minimised state counts (un-maximising is no restore).
                    if (!minimized_) return false;
                    minimized_ = false;
                    out.kind = K::Restored;
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID) return false;  // the finger events carry it
            out.kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
            out.id = ev.button.button;
            toPixels(ev.button.x, ev.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.kind = K::MouseMove;
            out.id = static_cast<int>(ev.motion.state);  // buttons held (bit 0: left)
            toPixels(ev.motion.x, ev.motion.y);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may claim a slot; motion and lift must find the one already
            // held.
            int slot = fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            if (slot < 0) return false;  // a finger we never saw go down
            out.kind = ev.type == SDL_FINGERDOWN ? K::FingerDown
                       : ev.type == SDL_FINGERUP ? K::FingerUp
                                                 : K::FingerMove;
            out.id = slot;
            out.x = std::clamp(ev.tfinger.x, 0.0f, 1.0f);
            out.y = std::clamp(ev.tfinger.y, 0.0f, 1.0f);
            // Freed only after the slot was reported, so the FingerUp still carries its id. The
            // vectors keep their length, which leaves the other fingers' slots unchanged.
            if (ev.type == SDL_FINGERUP) fingerUsed_[static_cast<std::size_t>(slot)] = false;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const char* name = SDL_GetKeyName(ev.key.keysym.sym);
            // SDL gives an empty name for keys it cannot name, and the host could not tell those
            // apart.
            if (!name || !*name) return false;
            out.kind = ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
            out.key = name;
            out.repeat = ev.key.repeat != 0;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In the added event, which is a device index; in the removed event it is an instance
            // id. The pads are therefore keyed by the instance id looked up after opening, or
            // removal would not find them.
            if (!SDL_IsGameController(ev.cdevice.which)) return false;
            SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
            if (!pad) {
                log("platform: cannot open game controller %d: %s", ev.cdevice.which, SDL_GetError());
                return false;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.count(id)) {
                SDL_GameControllerClose(pad);  // already open: SDL reports present pads again
                return false;
            }
            // The map owns the open handle until the pad is removed or the destructor closes it.
            pads_[id] = pad;
            log("platform: game controller \"%s\"",
                SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            // Plugging in or out is dealt with here entirely, so the host gets no event for it.
            return false;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            return false;
        case SDL_CONTROLLERAXISMOTION:
            out.kind = K::PadAxis;
            out.id = ev.caxis.axis;  // SDL_CONTROLLER_AXIS_LEFTX is 0
            // The raw range is lopsided: -32768 / 32767 falls just below -1 and is clamped, while
            // 32767 gives exactly 1.
            out.value = std::clamp(ev.caxis.value / 32767.0f, -1.0f, 1.0f);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = SDL_GameControllerGetStringForButton(
                static_cast<SDL_GameControllerButton>(ev.cbutton.button));
            if (!name) return false;
            out.kind = ev.type == SDL_CONTROLLERBUTTONDOWN ? K::PadButtonDown : K::PadButtonUp;
            out.id = ev.cbutton.button;
            out.key = name;
            return true;
        }
        default:
            return false;
    }
}

// ---- window and clock

void SdlPlatform::swap() {
    // The renderer hears of the swap before it happens, along with whether the back buffer's
    // contents will survive it.
    if (renderer_) renderer_->willSwap(backBufferKept_);
    SDL_GL_SwapWindow(window_);
}

int SdlPlatform::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlPlatform::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void SdlPlatform::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log("platform: cannot %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
}

// The desktop full-screen flag contains the plain full-screen bit, so this one test recognises
// both modes.
bool SdlPlatform::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

double SdlPlatform::vsyncHz() const {
    // Zero tells the host that swap() does not wait, so it must not rely on the display for
    // pacing.
    if (!vsync_) return 0;
    SDL_DisplayMode mode;
    // A display that does not tell its rate is taken for 60 Hz; the host checks that swaps wait.
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

double SdlPlatform::nowSeconds() const {
    // The counters are subtracted as integers before the conversion, which keeps full precision
    // however large the raw counter is.
    return static_cast<double>(SDL_GetPerformanceCounter() - start_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::sleepSeconds(double s) {
    // The fraction of a millisecond is dropped, so the wait asked for is never longer than s; zero
    // and negative times return at once.
    if (s > 0) SDL_Delay(static_cast<Uint32>(s * 1000.0));
}

}  // namespace rl
