/*
 * Looks up the folder of level files afresh on each request. An override wins without a check;
 * after it come the folder beside the assets and then the one beside the executable, each accepted
 * only when level 1's file is in it.
 */
#include "levels/LevelFiles.h"

#include <unistd.h>

#include <climits>

#include "base/Files.h"
#include "levels/LevelData.h"

namespace {
std::string& overrideDir() {
    static std::string dir;
    return dir;
}

// Trailing slashes go first, so "/opt/game/" gives "/opt"; a bare name gives "." and "/game" gives
// "/".
std::string parentOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string executableDir() {
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    return parentOf(std::string(exe, static_cast<std::size_t>(n)));
}

// Level 1 is always shipped: a folder holding it is a level folder.
bool holdsLevels(const std::string& dir) {
    return !dir.empty() && rl::FileUtils::exists(dir + "/" + LevelData::fileName(1));
}
}  // namespace

void setLevelDirectory(const std::string& dir) { overrideDir() = dir; }

std::string levelDirectory() {
    if (!overrideDir().empty()) return overrideDir();
    const std::string& assets = rl::FileUtils::assetRoot();
    if (!assets.empty()) {
        const std::string beside = parentOf(assets) + "/levels";
        if (holdsLevels(beside)) return beside;
    }
    const std::string exe = executableDir();
    if (!exe.empty() && holdsLevels(exe + "/levels")) return exe + "/levels";
    return {};
}

std::string levelFilePath(int level) {
    const std::string dir = levelDirectory();
    if (dir.empty()) return {};
    // The folder test looked for level 1 only, so this level's own file is checked as well.
    const std::string path = dir + "/" + LevelData::fileName(level);
    return rl::FileUtils::exists(path) ? path : std::string();
}
