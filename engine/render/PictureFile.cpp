// decodePicture through SDL_image, with the size limits checked from the header and after decoding.
#include "render/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "base/Log.h"
#include "render/PictureLimits.h"

namespace rl {

// Decodes a picture file into straight RGBA rows, top row first.
bool decodePicture(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
    if (!pictureFileAllowed(path)) return false;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("texture: cannot decode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    if (!pictureSizeAllowed(path, loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        log("texture: cannot convert %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    w = s->w;
    h = s->h;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        std::copy(row, row + static_cast<std::size_t>(w) * 4,
                  rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace rl
