// GameState: the profile file, read once and rewritten whole after every change.
//
// Sections: where the file lives · initial values and ranges · reading · writing · accessors.
// A save goes to a temporary file beside the profile, reaches the disk, and only then replaces
// the old profile (rl::writeFileAtomically), so a crash or a full disk never leaves a short or
// mixed profile behind.
#include "state/GameState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/HostBridge.h"
#include "base/AtomicFile.h"
#include "base/Files.h"
#include "base/Log.h"
#include "state/GameManager.h"
#include "state/ProfileWriter.h"

namespace {

GameState* g_shared = nullptr;
std::string g_profileDir;  // empty: the phone's data directory of the package
void (*g_savedHook)() = nullptr;
bool g_backgroundSaves = true;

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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Where the file lives

GameState* GameState::sharedGameState() {
    if (!g_shared) {
        g_shared = new GameState(defaultProfilePath());
        g_shared->readData();
        if (g_backgroundSaves) g_shared->saveInBackground();
        // Whatever way the process ends normally, the last change reaches the disk.
        static bool atExitSet = false;
        if (!atExitSet) atExitSet = std::atexit(&GameState::resetSharedGameState) == 0;
    }
    return g_shared;
}

GameState* GameState::existingSharedGameState() { return g_shared; }

void GameState::flushSharedGameState() {
    if (g_shared) g_shared->flush();
}

void GameState::setProfileDirectory(const std::string& dir) {
    g_profileDir = dir;
    while (g_profileDir.size() > 1 && g_profileDir.back() == '/') g_profileDir.pop_back();
    if (g_shared) g_shared->setPath(defaultProfilePath());
}

void GameState::setSavedHook(void (*hook)()) { g_savedHook = hook; }

void GameState::setBackgroundSaves(bool on) { g_backgroundSaves = on; }

void GameState::resetSharedGameState() {
    delete g_shared;
    g_shared = nullptr;
}

GameState* GameState::exchangeShared(GameState* profile) {
    GameState* old = g_shared;
    g_shared = profile;
    return old;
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

GameState::~GameState() { flush(); }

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
    // The starting bike and gear are always owned: the garage has nothing to fall back on else.
    if (products[0] != 1 || products[6] != 1) {
        rl::log("profile: the starting bike and gear were not owned, owning them again");
        products[0] = products[6] = 1;
    }
    if (!havingProduct(GameManager::getProductForBike(activeBike))) {
        rl::log("profile: active bike %d is not owned, using bike 0", activeBike);
        activeBike = 0;
    }
    if (!havingProduct(GameManager::getProductForRiderGear(riderGearLevel))) {
        rl::log("profile: rider gear level %d is not owned, using level 0", riderGearLevel);
        riderGearLevel = 0;
    }
    // A score is 0 (locked), 0xffff (open) or a best score between; one outside opens its level
    // when the one before it was passed (level 1 always), else locks it.
    for (int i = 0; i < kLevelCount; ++i) {
        const int before = i == 0 ? 1 : levelScores[i - 1];
        const bool previousPassed = i == 0 || (before != 0 && before != kUnlocked);
        int& score = levelScores[i];
        if (score >= 0 && score <= kUnlocked && !(i == 0 && score == 0)) continue;
        const int mended = previousPassed ? kUnlocked : 0;
        rl::log("profile: level %d score %d out of range, using %d", i + 1, score, mended);
        score = mended;
    }
    check(coins, 0, INT_MAX, 0, "purse");
    check(settings[0], -1, 1, -1, "sound flag");
}

// ---------------------------------------------------------------------------------------------
// Reading

void GameState::readData() {
    // Saves killed before their rename leave temporary files of their own; the profile is whole
    // either way. Temporary files another running game is writing stay.
    if (!path.empty()) rl::removeAbandonedSaveFiles(parentDirectory(path));
    if (path.empty()) {
        rl::log("can not open file %s", kNoPath);
        return;
    }
    std::string reason;
    const int fd = rl::FileUtils::openRegularFile(path, &reason);
    if (fd < 0) {
        rl::log("can not open file %s: %s", path.c_str(), reason.c_str());
        return;
    }
    // Anything past the current layout is ignored, so at most that much is read.
    unsigned char data[kFileSize];
    std::size_t size = 0;
    while (size < sizeof data) {
        const ssize_t n = ::read(fd, data + size, sizeof data - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            rl::log("can not read file %s: %s; keeping the defaults", path.c_str(), std::strerror(errno));
            close(fd);
            return;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    close(fd);
    readFromBytes(data, size);
    rl::log("read data");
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

namespace {

// The profile's own folder is made on the first save (never any other folder a path names).
bool prepareFolder(const std::string& path, std::string* reason) {
    const std::string dir = parentDirectory(path);
    if (g_profileDir.empty() || dir != g_profileDir || makeDirectories(dir)) return true;
    if (reason) *reason = "cannot create the folder " + dir + ": " + std::strerror(errno);
    return false;
}

}  // namespace

void GameState::saveData() {
    if (keepInMemory) return;
    if (path.empty()) {
        noteSaveResult(false, "no profile path");
        return;
    }
    unsigned char data[kFileSize];
    toBytes(data);
    std::string reason;
    const bool ok = prepareFolder(path, &reason) && rl::writeFileAtomically(path, data, sizeof data, &reason);
    noteSaveResult(ok, reason);
}

void GameState::saveInBackground(ProfileWriter::WriteFunction write) {
    flush();
    writer = std::make_unique<ProfileWriter>(ProfileWriter::kGap, std::move(write));
    seenWritten = seenFailed = 0;
}

void GameState::changed(bool urgent) {
    if (!writer || path.empty()) {
        saveData();
        return;
    }
    reportSaves();
    // The folder is made once (a race frame makes no mkdir calls); after a failed save, again.
    std::string reason;
    if ((!folderReady || saveFailing) && !prepareFolder(path, &reason)) {
        noteSaveResult(false, reason);
        return;
    }
    folderReady = true;
    unsigned char data[kFileSize];
    toBytes(data);
    writer->submit(path, data, sizeof data, urgent);
}

void GameState::readyForFrames() {
    if (!writer || path.empty() || (folderReady && !saveFailing)) return;
    std::string reason;
    if (prepareFolder(path, &reason)) folderReady = true;
}

void GameState::saveSoon() {
    if (writer) writer->hurry();
}

bool GameState::flush() {
    if (writer) {
        writer->flush();
        reportSaves();
    }
    return !saveFailing;
}

void GameState::reportSaves() {
    if (!writer || writer->outcomes() == seenWritten + seenFailed) return;
    const ProfileWriter::Status st = writer->status();
    // Only the newest outcome counts: a later success after failures means the file is whole again.
    if (st.written == seenWritten && st.failed == seenFailed) return;
    seenWritten = st.written;
    seenFailed = st.failed;
    noteSaveResult(!st.lastFailed, st.lastReason);
}

void GameState::noteSaveResult(bool ok, const std::string& reason) {
    saveFailing = !ok;
    if (ok) {
        rl::log("write data done");
        if (g_savedHook) g_savedHook();
    } else {
        rl::log("can not create file %s: %s", path.empty() ? kNoPath : path.c_str(), reason.c_str());
    }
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
    changed(true);
}

void GameState::passLevel(int level, int score) {
    if (level < 1 || level > kLevelCount) {
        rl::log("profile: no level %d", level);
        return;
    }
    int& stored = levelScores[level - 1];
    const int best = stored == kUnlocked ? 0 : stored;
    bool change = false;
    if (score > best) {
        stored = score;
        change = true;
    }
    if (level < kLevelCount && levelScores[level] == 0) {
        levelScores[level] = kUnlocked;
        change = true;
    }
    if (change) changed(true);
}

void GameState::resetProgress() {
    for (int& s : levelScores) s = 0;
    levelScores[0] = kUnlocked;
    changed(true);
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
    changed(true);
}

// Coins come and go many times a race: those changes are coalesced.
int GameState::incCoins(int n) {
    long long sum = static_cast<long long>(coins) + n;
    coins = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
    changed(false);
    return coins;
}

int GameState::decCoins(int n) {
    if (coins < n) return -1;
    coins -= n;
    changed(false);
    return coins;
}

bool GameState::havingProduct(int p) const { return p >= 1 && p <= kProductCount && products[p - 1] == 1; }

bool GameState::buyProduct(int p, int price) {
    if (p < 1 || p > kProductCount) {
        rl::log("profile: no product %d", p);
        return false;
    }
    if (havingProduct(p) || price < 0 || coins < price) return false;
    coins -= price;
    products[p - 1] = 1;
    changed(true);
    return true;
}
