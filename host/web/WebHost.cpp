// The web host.
//   1. main(): the command line the page made of the address, the script, start
//   2. set-up and tear-down
//   3. the frame loop (the browser's animation frames, paced to 60 a second)
//   4. what the page reports
//   5. what scripts drive
#include "WebHost.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "CommandLine.h"
#include "Page.h"
#include "app/RaceStart.h"
#include "app/Startup.h"
#include "audio/Audio.h"
#include "base/Files.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/RandomSeed.h"
#include "base/Trace.h"
#include "director/Director.h"
#include "director/Input.h"
#include "platform/Platform.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "state/GameState.h"

#ifndef RL_WEB_SITE
#define RL_WEB_SITE "www.ridgeline-game.example"
#endif

namespace host {

namespace {

WebHost* g_current = nullptr;

// A frame of a display faster than 60 Hz that comes this early is left to the next one.
constexpr double kEarlySeconds = 0.004;

}  // namespace

// ---- 1. main() -------------------------------------------------------------------------------------

int WebHost::main(int argc, char** argv) {
    CommandLine::Result r = CommandLine::parse(argc, argv);
    if (!r.ok) {
        std::fprintf(stderr, "ridgeline: %s\n", r.error.c_str());
        page::showError(r.error);
        page::ended(2);
        return 2;
    }
    InputScript script;
    if (!r.options.script.empty()) {
        std::string error;
        if (!InputScript::load(r.options.script, script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            page::showError(error);
            page::ended(2);
            return 2;
        }
    }
    // Lives as long as the page: the browser calls the frames after main() has returned.
    auto* hostApp = new WebHost(r.options, std::move(script));
    if (!hostApp->setUp()) {
        page::showError("Ridgeline cannot draw in this browser (WebGL is needed).");
        page::ended(1);
        delete hostApp;
        return 1;
    }
    g_current = hostApp;
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebHost*>(self)->animationFrame(); }, hostApp,
                                 0, 0);
    return 0;
}

WebHost* WebHost::current() { return g_current; }

WebHost::WebHost(const Options& options, InputScript script)
    : options_(options),
      script_(std::move(script)),
      hasScript_(!options.script.empty()),
      mapper_(rl::InputQueue::instance()) {}

WebHost::~WebHost() {
    if (g_current == this) g_current = nullptr;
}

std::string WebHost::shotPath(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") base = "shot.png";
    return std::string(kShotFolder) + "/" + base;
}

// ---- 2. set-up and tear-down -----------------------------------------------------------------------

bool WebHost::setUp() {
    setDesktopOptions(options_);
    rl::setTraceEnabled(options_.trace);
    rl::setFixedRandomSeed(options_.seed);
    rl::seedRandomFromTime();
    // The page passes the browser's language as --lang.
    rl::setCurrentLanguage(options_.lang == "zh" ? rl::Language::Chinese : rl::Language::English);

    rl::FileUtils::setAssetRoot(kAssetFolder);
    GameState::setProfileDirectory(kProfileFolder);
    GameState::setSavedHook(&page::flushProfile);
    GameState::setBackgroundSaves(false);  // no threads in a page; its files are memory until flushed

    Settings settings;
    settings.webSite = RL_WEB_SITE;
    bridge_ = std::make_unique<DesktopHostBridge>(settings, options_.hostAnswers);
    // The bridge hands its opener the desktop's argument vector; the address is the last word.
    bridge_->setLauncher([](const std::vector<std::string>& argv) {
        return !argv.empty() && page::openInNewTab(argv.back());
    });
    bridge_->setClipboard(&page::share);
    HostBridge::install(bridge_.get());

    rl::WindowConfig cfg;
    cfg.width = page::canvasWidth();
    cfg.height = page::canvasHeight();
    cfg.highDensity = true;
    platform_ = rl::Platform::createWindowed(cfg);
    if (!platform_) return false;
    rl::Audio::instance().open(false);

    // A script's shots are read before the frame is presented: no frame needs keeping (a copy of
    // every frame would cost more than the frame).
    rl::Renderer* renderer = platform_->renderer();
    rl::Director::shared()->setRenderer(renderer);
    rl::TextureCache::instance().setRenderer(renderer);

    if (options_.level > 0) startRaceDirect(options_.level, options_.steerMode);
    rlSurfaceCreated(platform_->drawableWidth(), platform_->drawableHeight());
    next_ = platform_->nowSeconds();
    return true;
}

void WebHost::tearDown() {
    rl::Director::shared()->reset();
    rl::TextureCache::instance().removeAll();
    rl::Director::shared()->setRenderer(nullptr);
    rl::TextureCache::instance().setRenderer(nullptr);
    rl::Audio::instance().close();
    HostBridge::install(nullptr);
}

// ---- 3. the frame loop -----------------------------------------------------------------------------

void WebHost::animationFrame() {
    // The director advances 60 frames a second, whatever the display's refresh; a late frame moves
    // the schedule on (no catch-up).
    double now = platform_->nowSeconds();
    if (now + kEarlySeconds < next_) return;
    next_ += rl::Director::shared()->getAnimationInterval();
    if (next_ < now) next_ = now;
    runFrame();
}

void WebHost::runFrame() {
    double start = emscripten_get_now();
    rl::Director* director = rl::Director::shared();
    mapper_.pump(*platform_);  // a page is closed by the browser, not by the game: no quit
    if (hasScript_) script_.runFrame(*this);
    mapper_.frame();
    director->mainLoop();
    ++frames_;
    tracer_.check(director->getRunningScene());
    for (const auto& file : pendingShots_)
        if (!writeFrame(file)) outputFailed_ = true;
    pendingShots_.clear();
    platform_->swap();
    frameMs_ += emscripten_get_now() - start;
    if (frames_ == 1) page::firstFrameShown();
    bool gameQuit = director->isEnded();
    if (gameQuit || (options_.frames > 0 && frames_ >= options_.frames)) quit_ = true;
    if (quit_) {
        emscripten_cancel_main_loop();
        tearDown();
        g_current = nullptr;
        page::ended(outputFailed_ ? 1 : 0, gameQuit);
    }
}

bool WebHost::writeFrame(const std::string& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    rl::Renderer* r = platform_->renderer();
    std::string path = shotPath(file);
    bool folder = mkdir(kShotFolder, 0755) == 0 || errno == EEXIST;
    if (!r || !r->readPixels(w, h, rgba) || !folder || !rl::writePng(path, w, h, rgba)) {
        rl::log("screenshot %s not written", path.c_str());
        return false;
    }
    rl::log("screenshot %s (%dx%d)", path.c_str(), w, h);
    return true;
}

// ---- 4. what the page reports ----------------------------------------------------------------------

void WebHost::motion(float x) { mapper_.setSensorTilt(x); }

void WebHost::back() { rl::InputQueue::instance().backKey(); }

void WebHost::visibility(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    rl::DeviceEvent e;
    e.kind = hidden ? rl::DeviceEvent::Kind::Minimized : rl::DeviceEvent::Kind::Restored;
    mapper_.handle(e);
    if (hidden && !quit_) {
        // A hidden page gets no more animation frames: the game hears of it in a frame of its own.
        runFrame();
    } else if (platform_) {
        next_ = platform_->nowSeconds();
    }
}

// ---- 5. what scripts drive -------------------------------------------------------------------------

void WebHost::scriptShot(const std::string& file) { pendingShots_.push_back(file); }
void WebHost::scriptQuit() { quit_ = true; }

}  // namespace host
