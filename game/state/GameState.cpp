// GameState: the profile file, read once and rewritten whole after every change.
//
// Sections: where the file lives · initial values and ranges · reading · writing · accessors.
// A save goes to a temporary file beside the profile, reaches the disk, and only then replaces
// the old profile, so a crash or a full disk never leaves a short or mixed profile behind.
#include "state/GameState.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/HostBridge.h"
#include "base/Log.h"

namespace {

GameState* g_shared = nullptr;
std::string g_profileDir;  // empty: the phone's data directory of the package
void (*g_savedHook)() = nullptr;

constexpr const char* kFileName = "profiledata";
constexpr const char* kNoPath = "(no profile path)";

int readLE32(const unsigned char* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int>(v);
}

void writeLE32(unsigned char* p, int value) {
    auto v = static_cast<uint32_t>(value);
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
    p[2] = (v >> 16) & 0xff;
    p[3] = (v >> 24) & 0xff;
}

// mkdir -p with private permissions, as for any per-user data directory.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    for (std::size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentDirectory(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Where the file lives

GameState* GameState::sharedGameState() {
    if (!g_shared) {
        g_shared = new GameState(defaultProfilePath());
        g_shared->readData();
    }
    return g_shared;
}

void GameState::setProfileDirectory(const std::string& dir) {
    g_profileDir = dir;
    while (g_profileDir.size() > 1 && g_profileDir.back() == '/') g_profileDir.pop_back();
    if (g_shared) g_shared->setPath(defaultProfilePath());
}

void GameState::setSavedHook(void (*hook)()) { g_savedHook = hook; }

void GameState::resetSharedGameState() {
    delete g_shared;
    g_shared = nullptr;
}

bool GameState::isValidPackageName(const char* name) {
    if (!name || !*name) return false;
    bool partEmpty = true;
    for (const char* c = name; *c; ++c) {
        char ch = *c;
        if (ch == '.') {
            if (partEmpty) return false;
            partEmpty = true;
            continue;
        }
        bool ok =
            (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok) return false;
        partEmpty = false;
    }
    return !partEmpty;
}

std::string GameState::defaultProfilePath() {
    if (!g_profileDir.empty()) {
        return g_profileDir == "/" ? std::string("/") + kFileName : g_profileDir + "/" + kFileName;
    }
    const char* package = findPackageNameJNI();
    if (!isValidPackageName(package)) {
        // The name comes from outside; one that could leave the data directory forms no path.
        rl::log("profile: package name refused, the profile stays in memory");
        return {};
    }
    return std::string("/data/data/") + package + "/" + kFileName;
}

// ---------------------------------------------------------------------------------------------
// Initial values and ranges

GameState::GameState(std::string p) : path(std::move(p)) { setInitialValues(); }

void GameState::setInitialValues() {
    for (int& s : levelScores) s = 0;
    levelScores[0] = kUnlocked;
    for (int& p : products) p = 0;
    products[0] = 1;  // bike 0
    products[6] = 1;  // rider gear level 0
    wheelChoice = 0;
    activeBike = 0;
    riderGearLevel = 0;
    coins = 500;
    for (int& s : settings) s = -1;
}

void GameState::checkRanges() {
    auto check = [](int& value, int low, int high, int fallback, const char* what) {
        if (value >= low && value <= high) return;
        rl::log("profile: %s %d out of range, using %d", what, value, fallback);
        value = fallback;
    };
    check(wheelChoice, 0, kBikeCount - 1, 0, "wheel choice");
    check(activeBike, 0, kBikeCount - 1, 0, "active bike");
    check(riderGearLevel, 0, kRiderGearLevels - 1, 0, "rider gear level");
    for (int i = 0; i < kProductCount; ++i) {
        check(products[i], 0, 1, (i == 0 || i == 6) ? 1 : 0, "product flag");
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

// A save killed between creating its temporary file and renaming it leaves "profiledata.XXXXXX"
// behind; the profile itself is whole either way, so those leftovers can go.
static void removeLeftoverSaves(const std::string& path) {
    std::string dir = parentDirectory(path);
    std::string prefix = path.substr(path.rfind('/') + 1) + ".";
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

void GameState::readData() {
    if (!path.empty() && path.find('/') != std::string::npos) removeLeftoverSaves(path);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        rl::log("can not open file %s", path.empty() ? kNoPath : path.c_str());
        return;
    }
    // Anything past the current layout is ignored, so at most that much is read.
    unsigned char data[kFileSize];
    std::size_t size = std::fread(data, 1, sizeof data, f);
    readFromBytes(data, size);
    rl::log("read data");
    std::fclose(f);
}

void GameState::readFromBytes(const unsigned char* data, std::size_t size) {
    std::size_t offset = 0;
    // A value the data no longer holds whole keeps what it had.
    auto take = [&](int& value) {
        if (offset + 4 <= size) value = readLE32(data + offset);
        offset += 4;
    };
    int scoreCount = kLevelCount;
    if (size <= 503) {
        rl::log("old_version");
        scoreCount = kOldLevelCount;
    }
    for (int i = 0; i < scoreCount; ++i) take(levelScores[i]);
    for (int& p : products) take(p);
    take(wheelChoice);
    take(activeBike);
    take(riderGearLevel);
    take(coins);
    for (int& s : settings) take(s);
    checkRanges();
}

// ---------------------------------------------------------------------------------------------
// Writing

void GameState::toBytes(unsigned char out[kFileSize]) const {
    unsigned char* p = out;
    auto put = [&](int value) {
        writeLE32(p, value);
        p += 4;
    };
    for (int s : levelScores) put(s);
    for (int v : products) put(v);
    put(wheelChoice);
    put(activeBike);
    put(riderGearLevel);
    put(coins);
    for (int s : settings) put(s);
}

void GameState::saveData() {
    if (path.empty()) {
        rl::log("can not create file %s", kNoPath);
        return;
    }
    std::string dir = parentDirectory(path);
    if (!g_profileDir.empty() && dir == g_profileDir && !makeDirectories(dir)) {
        rl::log("can not create file %s", path.c_str());
        return;
    }
    unsigned char data[kFileSize];
    toBytes(data);

    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        rl::log("can not create file %s", path.c_str());
        return;
    }
    bool ok = writeAll(fd, data, sizeof data) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        rl::log("can not create file %s", path.c_str());
        return;
    }
    // The rename itself reaches the disk with the directory.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    rl::log("write data done");
    if (g_savedHook) g_savedHook();
}

// ---------------------------------------------------------------------------------------------
// Accessors

int GameState::getScore(int level) const {
    if (level < 1 || level > kLevelCount) return 0;
    return levelScores[level - 1];
}

void GameState::setScore(int level, int value) {
    if (level < 1 || level > kLevelCount) {
        rl::log("profile: no level %d", level);
        return;
    }
    levelScores[level - 1] = value;
    saveData();
}

int GameState::getTotalScores() const {
    long long total = 0;
    for (int s : levelScores) {
        if (s != kUnlocked) total += s;
    }
    // A hand-edited profile may hold anything; the sum stays an int.
    if (total > INT_MAX) return INT_MAX;
    if (total < INT_MIN) return INT_MIN;
    return static_cast<int>(total);
}

void GameState::setCoins(int n) {
    coins = n;
    saveData();
}

int GameState::incCoins(int n) {
    long long sum = static_cast<long long>(coins) + n;
    coins = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
    saveData();
    return coins;
}

int GameState::decCoins(int n) {
    if (coins < n) return -1;
    coins -= n;
    saveData();
    return coins;
}

bool GameState::havingProduct(int p) const { return p >= 1 && p <= kProductCount && products[p - 1] == 1; }

void GameState::buyProduct(int p) {
    if (p < 1 || p > kProductCount) {
        rl::log("profile: no product %d", p);
        return;
    }
    products[p - 1] = 1;
    saveData();
}
