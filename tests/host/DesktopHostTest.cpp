// Decisions the desktop host makes before anything starts: offscreen drawing, the language the game
// sees and where the profile lives.
#include <gtest/gtest.h>

#include "DesktopHost.h"

using host::DesktopHost;
using host::Options;

namespace {

// Checks start-up decisions as plain function calls: the display names, locale variables and
// folders are passed in as arguments, so no test touches the real environment. Options are filled
// by hand, and fields left alone keep their defaults, which stand for a normal interactive run.
// For the displays and LC_ALL, an empty value is expected to count the same as a null one.
Options withLang(const std::string& lang) {
    Options o;
    o.lang = lang;
    return o;
}

TEST(DesktopHost, OffscreenWithoutADisplayOrForABatchScreenshot) {
    // The difference is whether the run ends by itself: shot has a frame limit and is drawn
    // offscreen even with a display, while shotForever has none and keeps its window.
    Options plain, shot, shotForever, headless;
    shot.screenshot = "a.png";
    shot.frames = 120;
    shotForever.screenshot = "a.png";
    headless.headless = true;
    EXPECT_FALSE(DesktopHost::wantsOffscreen(plain, ":0", nullptr));
    EXPECT_FALSE(DesktopHost::wantsOffscreen(plain, nullptr, "wayland-0"));
    EXPECT_TRUE(DesktopHost::wantsOffscreen(plain, nullptr, nullptr));
    EXPECT_TRUE(DesktopHost::wantsOffscreen(plain, "", ""));
    EXPECT_TRUE(DesktopHost::wantsOffscreen(shot, ":0", nullptr));
    EXPECT_FALSE(DesktopHost::wantsOffscreen(shotForever, ":0", nullptr));  // played, then shot at quit
    EXPECT_FALSE(DesktopHost::wantsOffscreen(headless, nullptr, nullptr));  // no window at all
}

TEST(DesktopHost, ARunNobodyCouldSeeOrEndIsRefused) {
    Options plain, frames, shot, script, headless;
    frames.frames = 60;
    shot.screenshot = "a.png";
    script.script = "ride.txt";
    headless.headless = true;
    EXPECT_TRUE(DesktopHost::wouldRunUnseen(plain, nullptr, nullptr, nullptr));
    EXPECT_TRUE(DesktopHost::wouldRunUnseen(plain, "", "", ""));
    EXPECT_FALSE(DesktopHost::wouldRunUnseen(plain, ":0", nullptr, nullptr));
    EXPECT_FALSE(DesktopHost::wouldRunUnseen(plain, nullptr, "wayland-0", nullptr));
    EXPECT_FALSE(DesktopHost::wouldRunUnseen(plain, nullptr, nullptr, "offscreen"));  // chosen on purpose
    // Each of these options is enough alone, without a display or a driver name, to let the run go
    // ahead.
    for (const Options* batch : {&frames, &shot, &script, &headless})
        EXPECT_FALSE(DesktopHost::wouldRunUnseen(*batch, nullptr, nullptr, nullptr));
}

TEST(DesktopHost, LanguageFromTheOptionOrTheLocale) {
    const Options none, zh = withLang("zh"), en = withLang("en");
    using L = rl::Language;
    // The arguments after the options are LC_ALL, LC_MESSAGES and LANG, in order of precedence;
    // null or empty ones are passed over. A value starting with zh selects Chinese, and the rest,
    // including the one-letter "z", fall back to English.
    EXPECT_EQ(DesktopHost::languageFor(none, nullptr, nullptr, nullptr), L::English);
    EXPECT_EQ(DesktopHost::languageFor(none, nullptr, nullptr, "zh_CN.UTF-8"), L::Chinese);
    EXPECT_EQ(DesktopHost::languageFor(none, nullptr, nullptr, "zh_TW"), L::Chinese);
    EXPECT_EQ(DesktopHost::languageFor(none, nullptr, nullptr, "de_DE.UTF-8"), L::English);
    EXPECT_EQ(DesktopHost::languageFor(none, "en_US.UTF-8", nullptr, "zh_CN.UTF-8"),
              L::English);                                                        // LC_ALL wins
    EXPECT_EQ(DesktopHost::languageFor(none, "", "zh_CN", "en_GB"), L::Chinese);  // then LC_MESSAGES
    EXPECT_EQ(DesktopHost::languageFor(none, nullptr, nullptr, "z"), L::English);
    // The option beats the locale in both directions.
    EXPECT_EQ(DesktopHost::languageFor(zh, nullptr, nullptr, "en_US"), L::Chinese);
    EXPECT_EQ(DesktopHost::languageFor(en, "zh_CN", nullptr, nullptr), L::English);
}

TEST(DesktopHost, ProfileFolder) {
    Options o;
    // The XDG folder and the home fallback get a ridgeline subfolder; a relative XDG value is
    // skipped. A folder given by option is used exactly as written, with nothing appended.
    EXPECT_EQ(DesktopHost::profileDirectory(o, "/x/data", "/home/p"), "/x/data/ridgeline");
    EXPECT_EQ(DesktopHost::profileDirectory(o, nullptr, "/home/p"), "/home/p/.local/share/ridgeline");
    EXPECT_EQ(DesktopHost::profileDirectory(o, "relative", "/home/p"), "/home/p/.local/share/ridgeline");
    o.dataDir = "/tmp/profile";
    EXPECT_EQ(DesktopHost::profileDirectory(o, "/x/data", "/home/p"), "/tmp/profile");
}

}  // namespace
