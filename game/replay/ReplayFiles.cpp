// Reading and writing replay files.
#include "replay/ReplayFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Log.h"
#include "state/GameState.h"

namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

namespace ReplayFiles {

bool read(const std::string& path, Replay& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        rl::log("replay %s: can not open it", path.c_str());
        return false;
    }
    // One byte past the limit tells a file that is too large from one that just fits.
    std::vector<uint8_t> data(Replay::kMaxFileBytes + 1);
    const std::size_t n = std::fread(data.data(), 1, data.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    std::string error;
    if (failed) {
        error = "read error";
    } else if (n > Replay::kMaxFileBytes) {
        error = "too large (more than " + std::to_string(Replay::kMaxFileBytes) + " bytes)";
    } else if (Replay::fromBytes(data.data(), n, out, error)) {
        return true;
    }
    rl::log("replay %s refused: %s", path.c_str(), error.c_str());
    return false;
}

bool write(const std::string& path, const Replay& replay) {
    const std::vector<uint8_t> bytes = replay.toBytes();
    const std::string dir = parentOf(path);
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        rl::log("replay %s not written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int e = errno;
        unlink(temp.c_str());
        rl::log("replay %s not written: %s", path.c_str(), std::strerror(e));
        return false;
    }
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

std::string bestRunPath(int level) {
    const std::string profile = GameState::sharedGameState()->getPath();
    if (profile.empty() || level < 1 || level > GameState::kLevelCount) return {};
    char name[32];
    std::snprintf(name, sizeof name, "/replays/level%02d.rlr", level);
    return parentOf(profile) + name;
}

}  // namespace ReplayFiles
