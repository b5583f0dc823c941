// Atomic whole-file saves: temporary file, fsync, rename, fsync of the folder; and the sweep of
// temporary files nobody holds any more.
#include "base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rl {

namespace {

std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(std::string* reason, const std::string& step, int err) {
    if (reason) *reason = step + ": " + std::strerror(err);
    return false;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A fresh temporary file beside `path`, locked against the sweep. The sweep of another process may
// take a file between its creation and the lock; then it is gone and another one is made.
int createLockedTemporary(const std::string& path, std::string& temp, int& err) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temp = folderOf(path) + "/" + kSaveTemporaryPrefix + nameOf(path) + ".XXXXXX";
        int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            err = errno;
            return -1;
        }
        struct stat st {};
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        close(fd);
    }
    err = EAGAIN;
    return -1;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size, std::string* reason,
                         unsigned mode) {
    if (path.empty()) {
        if (reason) *reason = "no path";
        return false;
    }
    const std::string folder = folderOf(path);
    std::string temp;
    int err = 0;
    int fd = createLockedTemporary(path, temp, err);
    if (fd < 0) return fail(reason, "cannot create a temporary file in " + folder, err);

    const char* step = nullptr;
    if ((mode & 07777) != 0600 && fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0)
        step = "cannot set the file's permissions";
    else if (!writeAll(fd, static_cast<const unsigned char*>(data), size))
        step = "cannot write";
    else if (fsync(fd) != 0)
        step = "cannot sync";
    // The lock goes with the descriptor, after the rename: until then the file is ours.
    else if (std::rename(temp.c_str(), path.c_str()) != 0)
        step = "cannot replace the file";
    err = errno;
    if (step) {
        unlink(temp.c_str());
        close(fd);
        return fail(reason, step, err);
    }
    close(fd);
    // The rename itself reaches the disk with the folder.
    int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

int removeAbandonedSaveFiles(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    const std::size_t prefixLength = std::strlen(kSaveTemporaryPrefix);
    int removed = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefixLength, kSaveTemporaryPrefix) != 0) continue;
        const std::string full = dir + "/" + name;
        int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        // Only a regular file no save holds, still under this name.
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(full.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev &&
            unlink(full.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(d);
    return removed;
}

}  // namespace rl
