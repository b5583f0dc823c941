// writePng: straight RGBA rows (top first) to a PNG file through SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"
#include "render/Renderer.h"

namespace rl {

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) {
        log("png: nothing to write to %s (%dx%d, %zu bytes)", path.c_str(), w, h, rgba.size());
        return false;
    }
    // SDL only reads the pixels; the surface borrows them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("png: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("png: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace rl
