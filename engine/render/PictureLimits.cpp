// Picture size limits: the size a PNG header claims is checked before the picture is decoded.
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
    // A file that is not a PNG passes; the decoder says what is wrong with it.
    return !readPngSize(path, w, h) || pictureSizeAllowed(path, w, h);
}

}  // namespace rl
