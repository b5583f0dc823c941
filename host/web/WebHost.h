#pragma once
// The web host: the desktop host's counterpart in a browser page. The page turns the address options
// into a command line, reads the profile folder back from IndexedDB and fetches the input script
// before main() runs; the host then sets up the engine's services as the desktop does (the SDL
// platform on the page's canvas with WebGL, audio, assets, profile, host bridge) and drives one frame
// per animation frame of the browser, 60 a second, through the desktop's device mapping.
#include <memory>
#include <string>
#include <vector>

#include "DesktopHostBridge.h"
#include "DeviceMapper.h"
#include "DeviceScriptTarget.h"
#include "InputScript.h"
#include "Options.h"
#include "SceneTracer.h"

namespace rl {
class Platform;
}

namespace host {

class WebHost : public DeviceScriptTarget {
public:
    static constexpr const char* kAssetFolder = "/assets";     // packed beside the page
    static constexpr const char* kProfileFolder = "/profile";  // kept in IndexedDB
    static constexpr const char* kShotFolder = "/shots";       // a script's pictures, in memory

    // The whole program: sets up and hands the frames to the browser (returns while the page runs).
    static int main(int argc, char** argv);
    // The host of this page (null before main() or after a failed start).
    static WebHost* current();

    WebHost(const Options& options, InputScript script);
    ~WebHost() override;

    // What the page reports (see Page.h).
    void motion(float x);
    void back();
    void visibility(bool hidden);

    // The CPU time of the frames so far, for measurements.
    double frameMilliseconds() const { return frameMs_; }
    long frames() const { return frames_; }
    rl::Platform* platform() { return platform_.get(); }

    // Where a script's `shot NAME` goes: the name's last part in the shot folder, so a script from
    // the address cannot write over the profile or the assets.
    static std::string shotPath(const std::string& name);

    // What a script drives beyond the devices' input.
    void scriptShot(const std::string& file) override;
    void scriptQuit() override;

protected:
    DeviceMapper& scriptMapper() override { return mapper_; }

private:
    bool setUp();
    void tearDown();
    // The browser's animation frame: runs a game frame when one is due.
    void animationFrame();
    void runFrame();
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
    bool hidden_ = false;
    double next_ = 0;
    long frames_ = 0;
    double frameMs_ = 0;
};

}  // namespace host
