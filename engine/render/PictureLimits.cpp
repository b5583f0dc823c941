// Picture size limits: the PNG header's width and height (big-endian, right after the signature
// and the IHDR chunk's length and type) are checked before a picture is decoded.
#include "render/PictureLimits.h"

#include <cstdio>
#include <cstring>

#include "base/Log.h"

namespace rl {

bool pictureSizeAllowed(const std::string& path, long long w, long long h) {
    if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels)
        return true;
    log("texture: %s is %lldx%lld pixels, more than a picture may be (%lld a side, %lld in all)",
        path.c_str(), w, h, kMaxPictureSide, kMaxPicturePixels);
    return false;
}

bool pictureFileAllowed(const std::string& path) {
    unsigned char head[24];
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // the decoder reports what is wrong with the file
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return true;
    auto be32 = [&](int at) {
        return static_cast<long long>(head[at]) << 24 | static_cast<long long>(head[at + 1]) << 16 |
               static_cast<long long>(head[at + 2]) << 8 | head[at + 3];
    };
    return pictureSizeAllowed(path, be32(16), be32(20));
}

}  // namespace rl
