// Platform backend for headless runs: a fixed-size surface drawn by the null renderer.
#include "platform/HeadlessPlatform.h"

#include <SDL.h>

#include <algorithm>

#include "render/NullRenderer.h"
#include "render/TextureCache.h"

namespace rl {

HeadlessPlatform::HeadlessPlatform(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), renderer_(std::make_unique<NullRenderer>()) {
    // The cache gets a plain pointer; this object keeps ownership of the renderer.
    TextureCache::instance().setRenderer(renderer_.get());
}

HeadlessPlatform::~HeadlessPlatform() = default;

Renderer* HeadlessPlatform::renderer() { return renderer_.get(); }

double HeadlessPlatform::nowSeconds() const {
    // The first call fixes the zero point, shared by every instance, so time counts from that call
    // and not from construction.
    static const Uint64 start = SDL_GetPerformanceCounter();
    return static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void HeadlessPlatform::sleepSeconds(double s) {
    // Cut to whole milliseconds: 0.0165 s waits 16 ms, and less than 1 ms becomes a delay of 0.
    if (s > 0) SDL_Delay(static_cast<Uint32>(s * 1000.0));
}

}  // namespace rl
