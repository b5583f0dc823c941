// Asset lookup below one root folder (with its "2x" twin) and whole-file reads.
#include "base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rl {

namespace {
std::string& root() {
    // Built on first use, so it is ready even if another static object's constructor asks for it.
    static std::string r;
    return r;
}

std::string join(const std::string& dir, const std::string& name) {
    // An empty folder adds no slash, so with no root set "a.png" stays relative to the working
    // directory instead of becoming "/a.png".
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) { root() = dir; }
const std::string& FileUtils::assetRoot() { return root(); }

bool FileUtils::exists(const std::string& path) {
    struct stat st;
    // stat() follows symbolic links, so a link to a regular file counts; a directory does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForAsset(const std::string& name, bool preferHiRes) {
    return fullPathForAsset(name, preferHiRes, nullptr);
}

std::string FileUtils::fullPathForAsset(const std::string& name, bool preferHiRes, float* fileScale) {
    // Set before any return, so the scale is 1 for a missing file as well.
    if (fileScale) *fileScale = 1;
    if (name.empty()) return {};
    // An absolute path bypasses the root and the "2x" folder, and its scale stays 1.
    if (name.front() == '/') return exists(name) ? name : std::string();
    if (preferHiRes) {
        // With root "/data" and name "a.png" this tries "/data/2x/a.png" first, and a miss falls
        // through to "/data/a.png".
        std::string hi = join(join(root(), "2x"), name);
        if (exists(hi)) {
            if (fileScale) *fileScale = 2;
            return hi;
        }
    }
    std::string normal = join(root(), name);
    if (exists(normal)) return normal;
    // A relative path given by a caller (tools, tests) that is not an asset name.
    if (!root().empty() && exists(name)) return name;
    return {};
}

bool FileUtils::readFile(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread() returns 0 both at the end and on an error; ferror() tells them apart. An empty file
    // is therefore a success with empty `out`, while a failed read drops what was gathered.
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

int FileUtils::openRegularFile(const std::string& path, std::string* reason) {
    // Non-blocking, so that a FIFO or a device answers at once instead of hanging the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return -1;
    }
    struct stat st {};
    const char* wrong = nullptr;
    // The check is made on the open descriptor, not the path, so the file examined is the very one
    // the caller will read.
    if (fstat(fd, &st) != 0)
        wrong = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        wrong = "is a directory";
    else if (S_ISFIFO(st.st_mode))
        wrong = "is a FIFO, not a regular file";
    else if (!S_ISREG(st.st_mode))
        wrong = "is not a regular file";
    if (wrong) {
        if (reason) *reason = wrong;
        ::close(fd);
        return -1;
    }
    // Non-blocking mode was needed only for the open, so it is removed before the descriptor goes
    // to the caller, who must close it.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool FileUtils::readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                                std::string* reason) {
    out.clear();
    int fd = openRegularFile(path, reason);
    if (fd < 0) return false;
    // Read one byte past the limit, so a file that grows while it is read is caught as well.
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal has delivered nothing and is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (reason) *reason = std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0) break;
        // Checked before appending, so `out` never exceeds maxBytes. With a limit of 100000, a
        // full first read leaves room for 34464 bytes: exactly that many pass, one more fails.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            if (reason) *reason = "is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A failure never hands back a partial file.
    if (!ok) out.clear();
    return ok;
}

}  // namespace rl
