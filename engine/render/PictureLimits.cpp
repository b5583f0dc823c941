// Picture size limits: the PNG header's width and height (big-endian, right after the signature
// and the IHDR chunk's length and type) are checked before a picture is decoded.
#include "render/PictureLimits.h"

#include "base/Log.h"
#include "render/PngHeader.h"

namespace rl {

bool pictureSizeAllowed(const std::string& path, long long w, long long h) {
    if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels)
        return true;
    log("texture: %s is %lldx%lld pixels, more than a picture may be (%lld a side, %lld in all)",
        path.c_str(), w, h, kMaxPictureSide, kMaxPicturePixels);
    return false;
}

bool pictureFileAllowed(const std::string& path) {
    int w = 0, h = 0;
    // Not a PNG: the decoder reports what is wrong with the file, its size is checked after.
    if (!readPngSize(path, w, h)) return true;
    return pictureSizeAllowed(path, w, h);
}

}  // namespace rl
