// The desktop host bridge: its answers, --host overrides, the settings file, and the web pages it
// agrees to open (only http(s) on the configured site, through an argument vector).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "DesktopHostBridge.h"
#include "Settings.h"
#include "base/Log.h"

using host::DesktopHostBridge;
using host::Settings;

namespace {

class LogCapture {
public:
    LogCapture() {
        // The sink holds this object's address, so the object must stay where it is while
        // installed. The destructor takes the sink out before the lines vector is destroyed.
        rl::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { rl::setLogSink(nullptr); }
    // Matches a part of a line, so a test can quote just the words that matter and ignore whatever
    // the logger puts around them.
    bool has(const std::string& s) const {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

TEST(DesktopHostBridge, AnswersAsAHostWithoutAnAdNetwork) {
    DesktopHostBridge b{Settings()};
    EXPECT_EQ(b.packageName(), "com.ridgeline.game");
    for (int code = 1; code <= 8; ++code) EXPECT_EQ(b.geneAD(code), 0) << code;
    EXPECT_EQ(b.hasGS(101), 1);  // the splash goes on
    EXPECT_EQ(b.hasGS(102), 0);  // the game handles the main menu's back key
    EXPECT_EQ(b.hasGS(7), 0);
}

TEST(DesktopHostBridge, HostOptionsFixAnswers) {
    // An override names a function, a code and the answer, and affects that one code: geneAD 7
    // stays at 0 between the fixed 3 and 8. The answer is passed through as a number, so 5 comes
    // back as 5 and is not reduced to 1.
    DesktopHostBridge b{Settings(),
                        {{"geneAD", 3, 1}, {"geneAD", 8, 1}, {"hasGS", 101, 0}, {"hasGS", 102, 5}}};
    EXPECT_EQ(b.geneAD(3), 1);
    EXPECT_EQ(b.geneAD(7), 0);
    EXPECT_EQ(b.geneAD(8), 1);
    EXPECT_EQ(b.hasGS(101), 0);
    EXPECT_EQ(b.hasGS(102), 5);
}

TEST(DesktopHostBridge, OnlyPagesOfTheConfiguredSite) {
    const std::string site = "www.ridgeline-game.example";
    // The host must equal the site as a whole, ignoring case, with an optional numeric port, and
    // is followed by the end, a slash or a question mark. A name that merely starts with the site,
    // such as the one ending in .evil.example, would pass a prefix comparison and is refused here.
    // User names, blanks, line breaks and backslashes are refused wherever they stand.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://www.ridgeline-game.example", true},
        {"https://www.ridgeline-game.example/", true},
        {"http://www.ridgeline-game.example/index_cn.html", true},
        {"HTTPS://WWW.Ridgeline-Game.example/privacy_policy.html", true},
        {"http://www.ridgeline-game.example:8080/user_agreement.html", true},
        {"http://www.ridgeline-game.example?x=1#top", true},
        {"ftp://www.ridgeline-game.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"www.ridgeline-game.example", false},
        {"http://evil.example/", false},
        {"http://www.ridgeline-game.example.evil.example/", false},
        {"http://evil.example/www.ridgeline-game.example", false},
        {"http://www.ridgeline-game.example@evil.example/", false},
        {"http://user@www.ridgeline-game.example/", false},
        {"http://www.ridgeline-game.example:80x/", false},
        {"http://www.ridgeline-game.example:/", false},
        {"http://www.ridgeline-game.example/a b", false},
        {"http://www.ridgeline-game.example/\nrm", false},
        {"http://www.ridgeline-game.example\\@evil.example/", false},
        {"http:///www.ridgeline-game.example/", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(DesktopHostBridge::urlAllowed(url, site), allowed) << url;
}

TEST(DesktopHostBridge, OpenURLHandsTheOpenerOneArgumentAndLogsRefusals) {
    Settings s;
    // A site other than the default, so refusing the default site's page below proves that the
    // settings decide and not a built-in name.
    s.webSite = "games.example.org";
    DesktopHostBridge b{s};
    std::vector<std::vector<std::string>> launched;
    // Takes the place of starting a process. Returning true reports that the opener started; false
    // leads to the message checked in the last test.
    b.setLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    LogCapture log;
    b.openURL("https://games.example.org/privacypolicy.html");
    b.openURL("https://www.ridgeline-game.example/");
    // The hex escape stops at the bracket, so the address holds one escape character followed by
    // the text [2J. The log check looks for the four visible characters \x1b in its place.
    b.openURL("http://games.example.org/\x1b[2J");
    // Fatal on a mismatch, because the next check reads launched[0], which does not exist if
    // nothing was launched.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0],
              (std::vector<std::string>{"xdg-open", "https://games.example.org/privacypolicy.html"}));
    EXPECT_TRUE(log.has(
        "openURL refused (only http(s) pages of games.example.org): 'https://www.ridgeline-game.example/'"));
    EXPECT_TRUE(log.has("\\x1b[2J"));  // control characters are shown, not sent to the terminal
}

// The real opener path: a stand-in xdg-open on PATH records its arguments. Shell syntax in the page
// address reaches it as text; nothing runs it. What the opener prints stays out of the game's log.
TEST(DesktopHostBridge, SpawnsTheOpenerWithoutAShell) {
    std::string dir = ::testing::TempDir() + "/rl_opener_" + std::to_string(getpid());
    // The folder must be new: an args or pwned file left by an earlier run would decide the checks
    // below.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string record = dir + "/args", pwned = dir + "/pwned";
    {
        std::ofstream f(dir + "/xdg-open");
        // Each argument is written with a bar after it, so one argument gives the address and a
        // single bar, while a split address would show more bars. The record is written under a
        // .tmp name and then moved, so the polling loop sees either no file or a complete one.
        f << "#!/bin/sh\necho opener-chatter >&2\necho opener-chatter\nprintf '%s|' \"$@\" > " << record
          << ".tmp && mv " << record << ".tmp " << record << "\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0700);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    DesktopHostBridge b{Settings()};
    // A shell would expand ${IFS} to a blank, so the commands need no literal space, which would
    // get the address refused before the opener ran. If a shell did read this text, either the
    // semicolon or the $( ) form would create the pwned file.
    std::string url =
        "http://www.ridgeline-game.example/a;touch${IFS}" + pwned + "&$(touch${IFS}" + pwned + ")";
    // The game's standard error and output go to a file while the opener runs.
    const std::string ours = dir + "/ours";
    // Text still buffered from before the switch would otherwise end up in the capture file.
    std::fflush(stdout);
    // The switch is made on descriptors 1 and 2, not on the C++ streams, because descriptors are
    // what a child process inherits. The duplicates are the way back to the original outputs.
    const int savedErr = dup(2), savedOut = dup(1);
    const int capture = open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(capture, 2);
    dup2(capture, 1);
    b.openURL(url);
    std::string got;
    // The opener runs on its own, so its record is polled for up to 200 times 10 ms, about two
    // seconds. After that got is still empty and the comparison fails instead of the test hanging.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, got);
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Sends what was printed during the capture to the file before descriptor 1 points at the real
    // output again.
    std::fflush(stdout);
    dup2(savedErr, 2);
    dup2(savedOut, 1);
    close(savedErr);
    close(savedOut);
    close(capture);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(got, url + "|");
    std::string captured;
    {
        std::ifstream in(ours);
        // With a zero byte as the delimiter, getline takes the whole text file and not just its
        // first line.
        std::getline(in, captured, '\0');
    }
    // The script prints its chatter before it writes the record, so once got is filled, leaked
    // chatter would already be in this file.
    EXPECT_EQ(captured.find("opener-chatter"), std::string::npos) << captured;
    std::remove(ours.c_str());
    EXPECT_NE(access(pwned.c_str(), F_OK), 0);
    std::remove(record.c_str());
    std::remove((dir + "/xdg-open").c_str());
    rmdir(dir.c_str());
}

TEST(DesktopHostBridge, ShareOffersALineWithTheSite) {
    Settings s;
    s.webSite = "games.example.org";
    DesktopHostBridge b{s};
    LogCapture log;
    // Without a clipboard callback the text is logged after "share:"; with one that returns true
    // the wording becomes "share (copied to the clipboard):". Neither message contains the other,
    // so each check below matches its own call.
    b.shareME();  // no clipboard: only the log
    std::string copied;
    b.setClipboard([&](const std::string& t) {
        copied = t;
        return true;
    });
    b.shareME();
    EXPECT_EQ(copied, "I'm riding Ridgeline! https://games.example.org/");
    EXPECT_TRUE(log.has("share: I'm riding Ridgeline! https://games.example.org/"));
    EXPECT_TRUE(log.has("share (copied to the clipboard): I'm riding Ridgeline!"));
}

TEST(Settings, FileOverridesDefaultsAndSkipsBadLines) {
    LogCapture log;
    Settings s = Settings::parse(
        "# my settings\n"
        "[ridgeline]\n"
        "package_name = org.example.bikes\n"
        "web_site=Games.Example.org\n"
        "colour = blue\n"
        "just words\n",
        "settings.ini");
    EXPECT_EQ(s.packageName, "org.example.bikes");
    EXPECT_EQ(s.webSite, "Games.Example.org");
    EXPECT_TRUE(log.has("settings settings.ini:5: unknown key 'colour'"));
    EXPECT_TRUE(log.has("settings settings.ini:6: expected key=value"));

    // Values that could leave the data folder or break the address keep the defaults.
    Settings bad = Settings::parse("package_name = ../../etc\nweb_site = evil.example/x\n", "s.ini");
    // A refused value is reported and leaves that key's default in place, as if the line were
    // absent.
    EXPECT_EQ(bad.packageName, Settings::kDefaultPackageName);
    EXPECT_EQ(bad.webSite, Settings::kDefaultWebSite);
    EXPECT_TRUE(log.has("settings s.ini:1: package_name must be"));
    EXPECT_TRUE(log.has("settings s.ini:2: web_site must be"));
}

TEST(Settings, ReadFromTheXdgConfigFolder) {
    std::string dir = ::testing::TempDir() + "/rl_cfg_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    mkdir((dir + "/ridgeline").c_str(), 0700);
    std::ofstream(dir + "/ridgeline/settings.ini") << "web_site = mirror.example.net\n";
    // The environment belongs to the whole test process, so the variable is removed again further
    // down, before other tests run.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    EXPECT_EQ(Settings::defaultPath(), dir + "/ridgeline/settings.ini");
    Settings s = Settings::loadDefault();
    EXPECT_EQ(s.webSite, "mirror.example.net");
    EXPECT_EQ(s.packageName, Settings::kDefaultPackageName);
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // relative XDG paths are ignored
    EXPECT_EQ(Settings::defaultPath().find("relative"), std::string::npos);
    unsetenv("XDG_CONFIG_HOME");
    std::remove((dir + "/ridgeline/settings.ini").c_str());
    rmdir((dir + "/ridgeline").c_str());
    rmdir(dir.c_str());
    // No file at all: the defaults.
    EXPECT_EQ(Settings::load(dir + "/none.ini").webSite, Settings::kDefaultWebSite);
}

// A settings file linked to /dev/zero, a folder or a huge file: one clear line, and the defaults.
TEST(Settings, OnlyARegularFileOfASensibleSizeIsRead) {
    const std::string dir = ::testing::TempDir() + "/rl_cfg_odd_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string zero = dir + "/zero.ini", folder = dir + "/folder.ini", big = dir + "/big.ini";
    // Reading /dev/zero never reaches an end, so the kind of file has to be checked before its
    // content is read.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The first line is valid and the padding alone fills the limit, which makes the file 31 bytes
    // too long. Getting the default site shows that the file is refused whole, not cut at the
    // limit and parsed.
    std::ofstream(big) << "web_site = mirror.example.net\n"
                       << std::string(Settings::kMaxFileBytes, '#') << "\n";
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {zero, "is not a regular file"}, {folder, "is a directory"}, {big, "is larger than 65536 bytes"}};
    for (const auto& c : cases) {
        // A new capture for each case, so a message from the previous file cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_EQ(Settings::load(c.path).webSite, Settings::kDefaultWebSite) << c.path;
        EXPECT_TRUE(log.has("settings " + c.path + ": cannot read: " + c.reason + "; using the defaults"))
            << (log.lines.empty() ? "" : log.lines.back());
    }
    std::remove(zero.c_str());
    std::remove(big.c_str());
    rmdir(folder.c_str());
    rmdir(dir.c_str());
}

}  // namespace

// No browser: an opener that cannot start, or one that starts and fails (a stand-in xdg-open that
// exits 3, as xdg-open does when it finds no browser), is said in the log.
TEST(DesktopHostBridge, SaysWhenNoBrowserCouldBeOpened) {
    const std::string page = "https://www.ridgeline-game.example/";
    {
        DesktopHostBridge b{Settings()};
        // A launcher that returns false is reported inside openURL itself, so this half needs no
        // call to frame().
        b.setLauncher([](const std::vector<std::string>&) { return false; });
        LogCapture log;
        b.openURL(page);
        EXPECT_TRUE(log.has("no web browser could be opened: xdg-open could not be started"));
    }
    std::string dir = ::testing::TempDir() + "/rl_nobrowser_" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    {
        std::ofstream f(dir + "/xdg-open");
        f << "#!/bin/sh\nexit 3\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0700);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    // The remembered failure is static and so outlives a bridge. Taking it here drops what an
    // earlier opener may have left, which the loop could mistake for this one's result.
    DesktopHostBridge::takeOpenerFailure();
    DesktopHostBridge b{Settings()};
    LogCapture log;
    b.openURL(page);
    // The exit code is known only after the script has ended, so frame() is called until the
    // message appears, for at most 300 rounds of 10 ms, about three seconds.
    for (int i = 0; i < 300 && !log.has("no web browser"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b.frame();
    }
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(log.has("no web browser could be opened: xdg-open found no browser"));
    unlink((dir + "/xdg-open").c_str());
    rmdir(dir.c_str());
}
