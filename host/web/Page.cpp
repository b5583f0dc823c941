// The host's calls into the page; each goes to a function of page.js (Module.rlPage).
#include "Page.h"

#include <emscripten.h>

#include <cmath>

#include "Probe.h"
#include "WebHost.h"
#include "director/Director.h"
#include "director/Input.h"
#include "scene/Scene.h"

namespace {

// clang-format off
EM_JS(int, rl_page_canvas_width, (), { return Module.rlPage.canvasSize()[0]; });
// Element 1 is the height; each dimension makes its own canvasSize() call.
EM_JS(int, rl_page_canvas_height, (), { return Module.rlPage.canvasSize()[1]; });
EM_JS(void, rl_page_flush_profile, (), { Module.rlPage.flushProfile(); });
// The C string lies in the module's memory, so UTF8ToString turns it into a JavaScript string
// first. The page's truthy or falsy answer becomes 1 or 0 to fit the int return type.
EM_JS(int, rl_page_open, (const char* url), { return Module.rlPage.openInNewTab(UTF8ToString(url)) ? 1 : 0; });
EM_JS(int, rl_page_share, (const char* text), { return Module.rlPage.share(UTF8ToString(text)) ? 1 : 0; });
EM_JS(void, rl_page_first_frame, (), { Module.rlPage.firstFrameShown(); });
EM_JS(void, rl_page_ended, (int code, int gameQuit), { Module.rlPage.ended(code, gameQuit != 0); });
EM_JS(void, rl_page_error, (const char* text), { Module.rlPage.showError(UTF8ToString(text)); });
// clang-format on

}  // namespace

namespace host::page {

int canvasWidth() { return rl_page_canvas_width(); }
int canvasHeight() { return rl_page_canvas_height(); }
void flushProfile() { rl_page_flush_profile(); }
bool openInNewTab(const std::string& url) { return rl_page_open(url.c_str()) != 0; }
bool share(const std::string& text) { return rl_page_share(text.c_str()) != 0; }
void firstFrameShown() { rl_page_first_frame(); }
void ended(int code, bool gameQuit) { rl_page_ended(code, gameQuit ? 1 : 0); }
void showError(const std::string& message) { rl_page_error(message.c_str()); }

}  // namespace host::page

extern "C" {

// The page may call at any time, so each report first asks for the current host and is dropped
// when there is none, as before start-up completes or after the run has ended.
EMSCRIPTEN_KEEPALIVE void rl_web_motion(float x) {
    if (host::WebHost* h = host::WebHost::current()) h->motion(x);
}

EMSCRIPTEN_KEEPALIVE void rl_web_back() {
    if (host::WebHost* h = host::WebHost::current()) h->back();
}

// Hiding runs a whole game frame before this returns, and that frame may end the run and clear the
// current host.
EMSCRIPTEN_KEEPALIVE void rl_web_visibility(int hidden) {
    if (host::WebHost* h = host::WebHost::current()) h->visibility(hidden != 0);
}

// Divided by rl_web_frames() this gives the mean cost: 1200 ms over 300 frames is 4 ms a frame.
EMSCRIPTEN_KEEPALIVE double rl_web_frame_ms() {
    host::WebHost* h = host::WebHost::current();
    return h ? h->frameMilliseconds() : 0;
}

// Zero also stands for no host, so check it before dividing.
EMSCRIPTEN_KEEPALIVE int rl_web_frames() {
    host::WebHost* h = host::WebHost::current();
    return h ? static_cast<int>(h->frames()) : 0;
}

// part 0: the chassis's x, 1: its angle, 2: the rider's angle.
EMSCRIPTEN_KEEPALIVE double rl_web_bike(int part) {
    host::probe::BikePose p;
    // NaN keeps "no race" apart from a real position or angle of 0.
    if (!host::probe::raceBike(rl::Director::shared()->getRunningScene(), p)) return std::nan("");
    return part == 0 ? p.x : part == 1 ? p.angle : p.riderAngle;
}

EMSCRIPTEN_KEEPALIVE int rl_web_paused() { return host::probe::gamePaused() ? 1 : 0; }

// The point a key is bound to, in canvas pixels (x, or y when `wantY`); NaN when unbound.
EMSCRIPTEN_KEEPALIVE double rl_web_key_point(const char* key, int wantY) {
    float px = 0, py = 0;
    // The null test must come first, because the lookup takes a std::string, which cannot be built
    // from null.
    if (!key || !host::probe::keyPointInPixels(key, px, py)) return std::nan("");
    return wantY ? py : px;
}

}  // extern "C"
