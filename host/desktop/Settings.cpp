/*
 * Builds a Settings that starts from the defaults and is changed only by values that pass their
 * check. Data runs from defaultPath, which picks the file from the environment, through load,
 * which reads it whole, to parse, which splits it into lines and validates each value before
 * assigning it. The caller gets no error result: an absent file passes silently, other problems
 * are logged, and a usable Settings comes back either way.
 */
#include "Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "base/Files.h"
#include "base/Log.h"
#include "base/Quoted.h"

namespace host {

namespace {

// An all-blank string has no first character to keep, so testing b alone covers both searches. " a
// b " gives b = 1 and e = 3, hence substr(1, 3), "a b".
std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Spelt-out ASCII ranges keep the answer independent of the locale and, unlike std::isalnum,
// defined for negative char values.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Non-empty parts separated by '.', each made of letters, digits and `extra`.
bool dottedParts(const std::string& s, char extra, std::size_t maxLen) {
    if (s.empty() || s.size() > maxLen) return false;
    // Starting as true refuses a leading dot; "a..b" fails at its second dot and "a." at the final
    // return.
    bool partEmpty = true;
    for (char c : s) {
        if (c == '.') {
            if (partEmpty) return false;
            partEmpty = true;
        } else if (isAlnum(c) || c == extra) {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return !partEmpty;
}

}  // namespace

bool Settings::validPackageName(const std::string& s) { return dottedParts(s, '_', 127); }

bool Settings::validHostName(const std::string& s) { return dottedParts(s, '-', 253); }

std::string Settings::defaultPath() {
    // Relative XDG paths are to be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ridgeline/settings.ini";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/ridgeline/settings.ini";
    return "";
}

Settings Settings::load(const std::string& path) {
    if (path.empty()) return Settings();
    struct stat st {};
    // Other stat errors fall through to the read, so that they are logged.
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT) return Settings();  // no file: the defaults
    // Only a regular file of a sensible size (a link to /dev/zero would never end).
    std::string text, reason;
    if (!rl::FileUtils::readRegularFile(path, kMaxFileBytes, text, &reason)) {
        rl::log("settings %s: cannot read: %s; using the defaults", path.c_str(), reason.c_str());
        return Settings();
    }
    return parse(text, path);
}

Settings Settings::parse(const std::string& text, const std::string& where) {
    Settings s;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string t = trim(line);
        // Section headers are skipped, so a key means the same under any of them.
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') continue;
        // The first '=' splits the line; later ones stay in the value.
        std::size_t eq = t.find('=');
        if (eq == std::string::npos) {
            rl::log("settings %s:%d: expected key=value", where.c_str(), number);
            continue;
        }
        std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
        if (key == "package_name") {
            // A repeated key overwrites the earlier one if valid, so "keeping" may name a value
            // from a previous line.
            if (validPackageName(value))
                s.packageName = value;
            else
                rl::log(
                    "settings %s:%d: package_name must be letters, digits and '_' in parts "
                    "separated by '.'; keeping %s",
                    where.c_str(), number, s.packageName.c_str());
        } else if (key == "web_site") {
            if (validHostName(value))
                s.webSite = value;
            else
                rl::log("settings %s:%d: web_site must be a host name such as www.example.org; keeping %s",
                        where.c_str(), number, s.webSite.c_str());
        } else {
            rl::log("settings %s:%d: unknown key %s", where.c_str(), number, rl::quoted(key).c_str());
        }
    }
    return s;
}

}  // namespace host
