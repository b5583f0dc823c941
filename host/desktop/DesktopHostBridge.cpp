#include "DesktopHostBridge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "AsciiLower.h"
#include "app/ScreenNotice.h"
#include "base/Log.h"
#include "base/Quoted.h"

extern char** environ;

namespace host {

namespace {

std::atomic<bool> g_openerFailed{false};

}  // namespace

DesktopHostBridge::DesktopHostBridge(Settings settings, const std::vector<HostAnswer>& answers)
    : settings_(std::move(settings)), launcher_(&DesktopHostBridge::spawnDetached) {
    for (const auto& a : answers) fixed_[{a.name, a.code}] = a.answer;
}

std::string DesktopHostBridge::packageName() { return settings_.packageName; }

bool DesktopHostBridge::urlAllowed(const std::string& url, const std::string& site) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '\\') return false;
    std::string l = asciiLower(url);
    std::size_t start;
    if (l.rfind("http://", 0) == 0)
        start = 7;
    else if (l.rfind("https://", 0) == 0)
        start = 8;
    else
        return false;
    std::size_t end = l.find_first_of("/?#", start);
    std::string authority = l.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return false;
    std::size_t colon = authority.find(':');
    std::string hostName = authority.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return !hostName.empty() && hostName == asciiLower(site);
}

bool DesktopHostBridge::spawnDetached(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    // A browser page starts no programs: the web host gives the bridge a launcher of its own.
    (void)argv;
    return false;
#else
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The opener's chatter (browsers print plenty) must not mix into the game's log and trace.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (err != 0) {
        rl::log("cannot start %s: %s", argv[0].c_str(), std::strerror(err));
        return false;
    }
    // The opener may outlive a frame (some wait for the browser); reap it without blocking the game.
    std::thread([pid] {
        int status = 0;
        // xdg-open ends with a non-zero status when it finds no browser or the browser fails.
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            g_openerFailed = true;
    }).detach();
    return true;
#endif
}

bool DesktopHostBridge::takeOpenerFailure() { return g_openerFailed.exchange(false); }

void DesktopHostBridge::frame() {
    if (takeOpenerFailure()) noBrowser("xdg-open found no browser to open the page with");
}

void DesktopHostBridge::noBrowser(const std::string& why) {
    rl::log("no web browser could be opened: %s", why.c_str());
    ScreenNotice::show("No web browser could be opened", ScreenNotice::kNoBrowserTag);
}

void DesktopHostBridge::openURL(const std::string& url) {
    if (!urlAllowed(url, settings_.webSite)) {
        rl::log("openURL refused (only http(s) pages of %s): %s", settings_.webSite.c_str(),
                rl::quoted(url).c_str());
        return;
    }
    rl::log("openURL %s", url.c_str());
    if (!launcher_ || !launcher_({"xdg-open", url})) noBrowser("xdg-open could not be started");
}

int DesktopHostBridge::geneAD(int code) {
    auto it = fixed_.find({"geneAD", code});
    if (it != fixed_.end()) return it->second;
    return 0;  // no ad network: no ad pause (3), no panel (7), no video offer (8)
}

int DesktopHostBridge::hasGS(int code) {
    auto it = fixed_.find({"hasGS", code});
    if (it != fixed_.end()) return it->second;
    // 101: the splash may go on; 102: the game itself handles the main menu's back key.
    return code == 101 ? 1 : 0;
}

std::string DesktopHostBridge::shareText() const {
    return "I'm riding Ridgeline! https://" + settings_.webSite + "/";
}

void DesktopHostBridge::shareME() {
    std::string text = shareText();
    bool copied = clipboard_ && clipboard_(text);
    rl::log("share%s: %s", copied ? " (copied to the clipboard)" : "", text.c_str());
}

}  // namespace host
