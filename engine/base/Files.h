#pragma once
// Where asset files are looked up, and small file helpers.
#include <cstddef>
#include <string>
#include <vector>

namespace rl {

class FileUtils {
public:
    // Asset folders in search order (the built assets, "2x" below them at content scale factor 2).
    static void setAssetRoot(const std::string& dir);
    static const std::string& assetRoot();
    // Full path of an asset name, preferring the 2x picture when `preferHiRes`; empty when missing.
    static std::string fullPathForAsset(const std::string& name, bool preferHiRes = false);
    // The same, also telling the scale the found file was made for (2 for a file under "2x", else 1).
    static std::string fullPathForAsset(const std::string& name, bool preferHiRes, float* fileScale);
    static bool exists(const std::string& path);
    static bool readFile(const std::string& path, std::vector<unsigned char>& out);
    // Opens a regular file for reading (never blocking on a FIFO or a device); -1 with the reason
    // ("is a directory", "is not a regular file", the system's error) otherwise.
    static int openRegularFile(const std::string& path, std::string* reason);
    // The whole of a regular file of at most maxBytes; false with the reason otherwise.
    static bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                                std::string* reason);
};

}  // namespace rl
