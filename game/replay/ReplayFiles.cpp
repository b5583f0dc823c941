// Reading and writing replay files.
#include "replay/ReplayFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Files.h"
#include "base/Log.h"
#include "state/GameState.h"

namespace {

// A bare file name gives the current directory, and a file in the root gives "/" rather than an
// empty string.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace ReplayFiles {

bool read(const std::string& path, Replay& out) {
    // Only a regular file of a replay's size: a FIFO or a device there must not hang the game.
    std::string data, error;
    if (!rl::FileUtils::readRegularFile(path, Replay::kMaxFileBytes, data, &error)) {
        // The read has already failed; stat only chooses the wording, telling a path that can not
        // be reached from a file that is there but was refused.
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            rl::log("replay %s: can not open it: %s", path.c_str(), error.c_str());
        else
            rl::log("replay %s refused: %s", path.c_str(), error.c_str());
        return false;
    }
    // The replay is filled only on success, so on either failure the caller's stays unchanged.
    if (Replay::fromBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size(), out, error))
        return true;
    rl::log("replay %s refused: %s", path.c_str(), error.c_str());
    return false;
}

bool write(const std::string& path, const Replay& replay) {
    const std::vector<uint8_t> bytes = replay.toBytes();
    std::string reason;
    if (!rl::writeFileAtomically(path, bytes.data(), bytes.size(), &reason)) {
        rl::log("replay %s not written: %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

std::string bestRunPath(int level) {
    const std::string profile = GameState::sharedGameState()->getPath();
    // An empty path tells callers there is nowhere to read or keep a run.
    if (profile.empty() || level < 1 || level > GameState::kLevelCount) return {};
    char name[32];
    // Level 7 with the profile at /data/save gives /data/replays/level07.rlr. The directory is not
    // created here.
    std::snprintf(name, sizeof name, "/replays/level%02d.rlr", level);
    return parentOf(profile) + name;
}

}  // namespace ReplayFiles
