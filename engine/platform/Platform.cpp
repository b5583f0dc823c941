// The two platform factories: an SDL window with GL, or headless.
#include "platform/Platform.h"

#include "platform/HeadlessPlatform.h"
#include "platform/SdlPlatform.h"

namespace rl {

std::unique_ptr<Platform> Platform::createWindowed(const WindowConfig& cfg) {
    return SdlPlatform::create(cfg);
}

std::unique_ptr<Platform> Platform::createHeadless(int width, int height) {
    return std::make_unique<HeadlessPlatform>(width, height);
}

}  // namespace rl
