#pragma once
// The platform of headless runs: no window, no events, the null renderer. Picture sizes still
// come from the files, so a headless race behaves like a drawn one.
#include <memory>

#include "platform/Platform.h"

namespace rl {

class NullRenderer;

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(int width, int height);
    ~HeadlessPlatform() override;

    bool poll(DeviceEvent&) override { return false; }
    void swap() override {}
    int drawableWidth() const override { return width_; }
    int drawableHeight() const override { return height_; }
    void setFullscreen(bool) override {}
    bool isFullscreen() const override { return false; }
    Renderer* renderer() override;
    double nowSeconds() const override;
    void sleepSeconds(double s) override;

private:
    int width_, height_;
    std::unique_ptr<NullRenderer> renderer_;
};

}  // namespace rl
