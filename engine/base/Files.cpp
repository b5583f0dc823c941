// Asset lookup below one root folder (with its "2x" twin) and whole-file reads.
#include "base/Files.h"

#include <sys/stat.h>

#include <cstdio>

namespace rl {

namespace {
std::string& root() {
    static std::string r;
    return r;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) { root() = dir; }
const std::string& FileUtils::assetRoot() { return root(); }

bool FileUtils::exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForAsset(const std::string& name, bool preferHiRes) {
    return fullPathForAsset(name, preferHiRes, nullptr);
}

std::string FileUtils::fullPathForAsset(const std::string& name, bool preferHiRes, float* fileScale) {
    if (fileScale) *fileScale = 1;
    if (name.empty()) return {};
    if (name.front() == '/') return exists(name) ? name : std::string();
    if (preferHiRes) {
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
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace rl
