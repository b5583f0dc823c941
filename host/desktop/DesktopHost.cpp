// The desktop host.
//   1. main(): command line, script, run
//   2. decisions before start-up (offscreen, language, folders)
//   3. set-up and tear-down
//   4. the frame loop
//   5. what scripts drive
#include "DesktopHost.h"

#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "CommandLine.h"
#include "DemoScene.h"
#include "FramePacer.h"
#include "app/AppDelegate.h"
#include "app/RaceStart.h"
#include "app/Startup.h"
#include "audio/Audio.h"
#include "base/Files.h"
#include "base/Log.h"
#include "base/RandomSeed.h"
#include "base/Trace.h"
#include "director/Director.h"
#include "director/Input.h"
#include "platform/Platform.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "replay/ReplayFiles.h"
#include "replay/ReplaySession.h"
#include "scene/Scene.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace host {

namespace {

bool isSet(const char* v) { return v && v[0] != '\0'; }

// The run --replay plays: read and checked before anything starts.
std::shared_ptr<const Replay>& replayToPlay() {
    static std::shared_ptr<const Replay> run;
    return run;
}

bool& replayFailed() {
    static bool failed = false;
    return failed;
}

rl::Scene* replayScene() {
    rl::Scene* scene = ReplaySession::instance().scenePlaying(replayToPlay());
    if (!scene) {
        replayFailed() = true;
        rl::Director::shared()->end();
    }
    return scene;
}

}  // namespace

// ---- 1. main() -------------------------------------------------------------------------------------

int DesktopHost::main(int argc, char** argv) {
    CommandLine::Result r = CommandLine::parse(argc, argv);
    if (!r.ok) {
        std::fprintf(stderr, "ridgeline: %s\nTry 'ridgeline --help' for the options.\n", r.error.c_str());
        return 2;
    }
    if (r.options.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    if (r.options.version) {
        std::printf("%s\n", CommandLine::versionLine().c_str());
        return 0;
    }
    // The whole script is read and checked before anything starts.
    InputScript script;
    if (!r.options.script.empty()) {
        std::string error;
        if (!InputScript::load(r.options.script, script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    if (!r.options.replay.empty()) {
        auto run = std::make_shared<Replay>();
        if (!ReplayFiles::read(r.options.replay, *run)) {
            std::fprintf(stderr,
                         "ridgeline: --replay %s: not a replay this game can play (see the log above)\n",
                         r.options.replay.c_str());
            return 2;
        }
        replayToPlay() = run;
    }
    DesktopHost hostApp(r.options, std::move(script));
    return hostApp.run();
}

DesktopHost::DesktopHost(const Options& options, InputScript script)
    : options_(options),
      script_(std::move(script)),
      hasScript_(!options.script.empty()),
      mapper_(rl::InputQueue::instance()) {}

DesktopHost::~DesktopHost() = default;

// ---- 2. decisions before start-up ------------------------------------------------------------------

bool DesktopHost::wantsOffscreen(const Options& o, const char* display, const char* wayland) {
    if (o.headless) return false;
    if (!isSet(display) && !isSet(wayland)) return true;
    // A screenshot of a fixed number of frames is a batch job: nobody needs to watch it.
    return !o.screenshot.empty() && o.frames > 0;
}

bool DesktopHost::wouldRunUnseen(const Options& o, const char* display, const char* wayland,
                                 const char* videoDriver) {
    if (o.headless || isSet(videoDriver) || isSet(display) || isSet(wayland)) return false;
    return o.frames <= 0 && o.screenshot.empty() && o.script.empty();
}

rl::Language DesktopHost::languageFor(const Options& o, const char* lcAll, const char* lcMessages,
                                      const char* lang) {
    if (o.lang == "zh") return rl::Language::Chinese;
    if (o.lang == "en") return rl::Language::English;
    // The locale's precedence: LC_ALL, then LC_MESSAGES, then LANG.
    const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : lang;
    if (isSet(locale) && locale[0] == 'z' && locale[1] == 'h') return rl::Language::Chinese;
    return rl::Language::English;
}

std::string DesktopHost::profileDirectory(const Options& o, const char* xdgDataHome, const char* home) {
    if (!o.dataDir.empty()) return o.dataDir;
    // Relative XDG paths are to be ignored.
    if (isSet(xdgDataHome) && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/ridgeline";
    if (isSet(home)) return std::string(home) + "/.local/share/ridgeline";
    return ".";
}

std::string DesktopHost::assetDirectory() {
    const char* env = std::getenv("RIDGELINE_ASSETS");
    if (isSet(env)) return env;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "assets";
    std::string path(exe, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    // A build tree keeps them beside the executable; an installed game in <prefix>/share/ridgeline.
    std::string beside = dir + "/assets";
    std::string installed = dir + "/../share/ridgeline/assets";
    if (access(beside.c_str(), R_OK | X_OK) != 0 && access(installed.c_str(), R_OK | X_OK) == 0)
        return installed;
    return beside;
}

// ---- 3. set-up and tear-down -----------------------------------------------------------------------

bool DesktopHost::setUp() {
    if (wouldRunUnseen(options_, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                       std::getenv("SDL_VIDEODRIVER"))) {
        std::fprintf(stderr,
                     "ridgeline: no display to show the game on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset); use --headless, or --frames or --screenshot to draw offscreen\n");
        return false;
    }
    setDesktopOptions(options_);
    rl::setTraceEnabled(options_.trace);
    rl::setFixedRandomSeed(options_.seed);
    rl::seedRandomFromTime();
    rl::setCurrentLanguage(
        languageFor(options_, std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));

    std::string assets = assetDirectory();
    if (access(assets.c_str(), R_OK | X_OK) != 0)
        rl::log("assets folder %s not found: pictures, sounds and the font will be missing", assets.c_str());
    rl::FileUtils::setAssetRoot(assets);
    GameState::setProfileDirectory(
        profileDirectory(options_, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));

    bridge_ = std::make_unique<DesktopHostBridge>(Settings::loadDefault(), options_.hostAnswers);
    HostBridge::install(bridge_.get());

    if (options_.headless) {
        platform_ = rl::Platform::createHeadless(options_.windowWidth, options_.windowHeight);
    } else {
        // Respect a driver the user chose; otherwise draw offscreen when there is nothing to show on.
        if (!isSet(std::getenv("SDL_VIDEODRIVER")) &&
            wantsOffscreen(options_, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        rl::WindowConfig cfg;
        cfg.width = options_.windowWidth;
        cfg.height = options_.windowHeight;
        cfg.fullscreen = options_.fullscreen;
        cfg.visible = !(isSet(driver) && std::string(driver) == "offscreen");
        platform_ = rl::Platform::createWindowed(cfg);
        visible_ = cfg.visible;
    }
    if (!platform_) {
        std::fprintf(stderr,
                     "ridgeline: cannot open a window (see the log above); --headless runs without one\n");
        return false;
    }
    rl::Audio::instance().open(options_.headless);

    rl::Renderer* renderer = platform_->renderer();
    // The screenshot at exit needs the frame after it was presented (a closed window); a script's
    // shot reads the frame before it is presented, so other frames are not read back.
    if (!options_.screenshot.empty() && renderer) renderer->setKeepLastFrame(true);
    rl::Director::shared()->setRenderer(renderer);
    rl::TextureCache::instance().setRenderer(renderer);

    if (!options_.headless) {
        bridge_->setClipboard(
            [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
        mapper_.setOnToggleFullscreen([this] { platform_->setFullscreen(!platform_->isFullscreen()); });
    }

    // --level N skips the menus: the launch runs that race.
    if (options_.level > 0) startRaceDirect(options_.level, options_.steerMode);
    if (options_.difficulty >= 0) GameManager::sharedGameManager()->difficulty = options_.difficulty;
    // --replay plays a recorded race instead of the menus; headless, the run ends with it.
    if (replayToPlay()) {
        applySoundSetting();
        AppDelegate::firstSceneFactory = &replayScene;
        ReplaySession::instance().setQuitAfterPlaying(options_.headless);
    }
    ReplaySession::instance().setRecordFile(options_.record);
    // --demo shows what the engine draws on its own (sprites, label, menu, particles, strip).
    if (options_.demo) AppDelegate::firstSceneFactory = &host::DemoScene::scene;
    rlSurfaceCreated(platform_->drawableWidth(), platform_->drawableHeight());
    return true;
}

void DesktopHost::tearDown() {
    // Scenes and textures go while the renderer that made them still exists.
    rl::Director::shared()->reset();
    rl::TextureCache::instance().removeAll();
    rl::Director::shared()->setRenderer(nullptr);
    rl::TextureCache::instance().setRenderer(nullptr);
    rl::Audio::instance().close();
    // The last changes reach the disk before the process ends.
    GameState::flushSharedGameState();
    HostBridge::install(nullptr);
}

int DesktopHost::run() {
    if (!setUp()) return 1;
    if (directRaceFailed()) {
        std::fprintf(stderr, "ridgeline: level %d cannot be played (see the log above)\n", options_.level);
        tearDown();
        return 1;
    }
    if (replayFailed()) {
        std::fprintf(stderr, "ridgeline: --replay %s cannot be played (see the log above)\n",
                     options_.replay.c_str());
        tearDown();
        return 1;
    }
    loop();
    ReplaySession::instance().flushWrites();  // the race's files, written off the frame
    if (!options_.screenshot.empty() && !writeFrame(options_.screenshot)) outputFailed_ = true;
    if (!options_.record.empty() && !ReplaySession::instance().recordWritten()) {
        std::fprintf(stderr, "ridgeline: --record %s: no race ended and was written\n",
                     options_.record.c_str());
        outputFailed_ = true;
    }
    tearDown();
    return outputFailed_ ? 1 : 0;
}

// ---- 4. the frame loop -----------------------------------------------------------------------------

void DesktopHost::loop() {
    rl::Director* director = rl::Director::shared();
    FramePacer pacer(director->getAnimationInterval());
    while (!quit_) {
        if (mapper_.pump(*platform_)) quit_ = true;
        if (quit_) break;
        if (hasScript_) script_.runFrame(*this);
        bridge_->frame();
        mapper_.frame();
        director->mainLoop();
        ++frames_;
        tracer_.check(director->getRunningScene());
        for (const auto& file : pendingShots_)
            if (!writeFrame(file)) outputFailed_ = true;
        pendingShots_.clear();
        platform_->swap();
        if (director->isEnded()) quit_ = true;
        if (options_.frames > 0 && frames_ >= options_.frames) quit_ = true;
        // 60 frames a second on a visible window, by the display's vsync where it runs at 60 Hz.
        if (visible_) platform_->sleepSeconds(pacer.afterSwap(platform_->nowSeconds(), platform_->vsyncHz()));
    }
}

bool DesktopHost::writeFrame(const std::string& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    rl::Renderer* r = platform_ ? platform_->renderer() : nullptr;
    if (!r || !r->readPixels(w, h, rgba)) {
        rl::log("screenshot %s not written: the %s renderer has no frame to read", file.c_str(),
                r ? r->name() : "missing");
        return false;
    }
    if (!rl::writePng(file, w, h, rgba)) {
        rl::log("screenshot %s not written", file.c_str());
        return false;
    }
    rl::log("screenshot %s (%dx%d)", file.c_str(), w, h);
    return true;
}

// ---- 5. what scripts drive -------------------------------------------------------------------------

// Written after this frame is drawn, so the picture shows the input that came before it (the script
// holds back what follows the shot until the next frame).
void DesktopHost::scriptShot(const std::string& file) { pendingShots_.push_back(file); }
void DesktopHost::scriptQuit() { quit_ = true; }

}  // namespace host
