#pragma once
// The host bridge of the desktop: what the phone's application side would answer, for a desktop that
// has no advertisement network.
//   packageName  from the settings
//   webSite      from the settings
//   openURL      only http(s) pages on the configured web site, opened with xdg-open (argument
//                vector, never a shell); anything else is refused and logged; when no browser
//                could be opened the log and a short notice on the screen say so
//   geneAD       0 (no ad pause, no video offer)
//   hasGS        1 to 101 (the splash goes on), 0 to 102 (the game handles the main menu's back key),
//                0 to anything else
//   shareME      a line of text for the player, on the clipboard when there is a window, and logged
// Every geneAD / hasGS answer can be fixed with --host NAME:CODE=ANSWER.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Options.h"
#include "Settings.h"
#include "app/HostBridge.h"

namespace host {

class DesktopHostBridge : public HostBridge {
public:
    // Starts a program from an argument vector (argv[0] looked up on PATH); false when it cannot start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    // Puts text on the clipboard; false when there is none.
    using Clipboard = std::function<bool(const std::string& text)>;

    explicit DesktopHostBridge(Settings settings, const std::vector<HostAnswer>& answers = {});

    std::string packageName() override;
    void openURL(const std::string& url) override;
    std::string webSite() override { return settings_.webSite; }
    int geneAD(int code) override;
    void shareME() override;
    int hasGS(int code) override;

    // Replaceable for tests; the defaults spawn xdg-open and have no clipboard.
    void setLauncher(Launcher l) { launcher_ = std::move(l); }
    void setClipboard(Clipboard c) { clipboard_ = std::move(c); }

    const Settings& settings() const { return settings_; }
    // The line shareME offers.
    std::string shareText() const;
    // True for an http or https address whose host is `site` (any case, optional port, no user part,
    // no spaces or control characters anywhere).
    static bool urlAllowed(const std::string& url, const std::string& site);
    // posix_spawnp with the argument vector; the child is reaped in the background, and one that
    // ends in failure is remembered for takeOpenerFailure().
    static bool spawnDetached(const std::vector<std::string>& argv);
    // Once a frame, on the game's thread: tells the player about an opener that failed meanwhile.
    void frame();
    // Whether a detached opener ended in failure since the last call.
    static bool takeOpenerFailure();

private:
    void noBrowser(const std::string& why);

    Settings settings_;
    std::map<std::pair<std::string, int>, int> fixed_;
    Launcher launcher_;
    Clipboard clipboard_;
};

}  // namespace host
