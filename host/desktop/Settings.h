#pragma once
// The desktop application's settings: the package name the game sees and the host name of the maker's
// web site. Defaults, overridden by key=value lines in $XDG_CONFIG_HOME/ridgeline/settings.ini:
//
//   # comment
//   package_name = com.ridgeline.game
//   web_site = www.ridgeline-game.example
#include <cstddef>
#include <string>

namespace host {

class Settings {
public:
    static constexpr const char* kDefaultPackageName = "com.ridgeline.game";
    static constexpr const char* kDefaultWebSite = "www.ridgeline-game.example";

    std::string packageName = kDefaultPackageName;
    std::string webSite = kDefaultWebSite;

    // The settings file of this user ($XDG_CONFIG_HOME or ~/.config); empty when neither is known.
    static std::string defaultPath();
    // Defaults overridden by the file at `path` if it exists. Bad lines and bad values are logged
    // (with file and line) and skipped, keeping the default.
    // A file larger than this is refused (the defaults apply).
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    static Settings load(const std::string& path);
    static Settings loadDefault() { return load(defaultPath()); }
    // Parses file text; `where` names the source in log lines.
    static Settings parse(const std::string& text, const std::string& where);

    // Letters, digits and '_' in non-empty parts separated by '.', as a package name is spelt.
    static bool validPackageName(const std::string& s);
    // A DNS host name: letters, digits and '-' in non-empty labels separated by '.'.
    static bool validHostName(const std::string& s);
};

}  // namespace host
