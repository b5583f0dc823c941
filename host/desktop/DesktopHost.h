#pragma once
// The desktop host: the stand-in for the phone's application side. It reads the command line, sets up
// the engine's services (platform, audio, assets, language, profile folder, host bridge), hands the
// surface to the game and then drives frames: device events and the input script into the input queue,
// one director frame, screenshots, present, pace to 60 frames a second when a window shows.
#include <memory>
#include <string>
#include <vector>

#include "DesktopHostBridge.h"
#include "DeviceMapper.h"
#include "DeviceScriptTarget.h"
#include "InputScript.h"
#include "Options.h"
#include "SceneTracer.h"
#include "base/Language.h"

namespace rl {
class Platform;
}

namespace host {

class DesktopHost : public DeviceScriptTarget {
public:
    // The whole program; returns the exit code (2 for a bad command line or script, 1 when the run
    // could not start or a requested picture was not written).
    static int main(int argc, char** argv);

    DesktopHost(const Options& options, InputScript script);
    ~DesktopHost() override;
    int run();

    // Decisions made before anything starts, kept apart for the tests.
    // The offscreen video driver: no display to show on, or a screenshot run with a frame limit.
    static bool wantsOffscreen(const Options& o, const char* display, const char* wayland);
    // A run nobody could see or end: no display, no driver chosen, and nothing (frames, a screenshot,
    // a script) that makes it a batch job.
    static bool wouldRunUnseen(const Options& o, const char* display, const char* wayland,
                               const char* videoDriver);
    static rl::Language languageFor(const Options& o, const char* lcAll, const char* lcMessages,
                                    const char* lang);
    static std::string profileDirectory(const Options& o, const char* xdgDataHome, const char* home);
    // $RIDGELINE_ASSETS, else "assets" beside the executable, else an installed game's
    // <prefix>/share/ridgeline/assets.
    static std::string assetDirectory();

    // What a script drives beyond the devices' input.
    void scriptShot(const std::string& file) override;
    void scriptQuit() override;

protected:
    DeviceMapper& scriptMapper() override { return mapper_; }

private:
    bool setUp();
    void loop();
    void tearDown();
    bool writeFrame(const std::string& file);

    Options options_;
    InputScript script_;
    bool hasScript_ = false;
    std::unique_ptr<rl::Platform> platform_;
    std::unique_ptr<DesktopHostBridge> bridge_;
    DeviceMapper mapper_;
    SceneTracer tracer_;
    std::vector<std::string> pendingShots_;
    bool quit_ = false;
    bool outputFailed_ = false;
    bool visible_ = false;
    long frames_ = 0;
};

}  // namespace host
