#pragma once
// A picture loaded into the renderer. Content size is in points (pixels / scale of the file).
#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace rl {

enum class TexFilter { Linear, Nearest };
enum class TexWrap { Clamp, Repeat };

struct TexParams {
    TexFilter minFilter = TexFilter::Linear;
    TexFilter magFilter = TexFilter::Linear;
    TexWrap wrapS = TexWrap::Clamp;
    TexWrap wrapT = TexWrap::Clamp;
};

class Texture : public Ref {
public:
    int pixelsWide() const { return pixelsWide_; }
    int pixelsHigh() const { return pixelsHigh_; }
    // Size in points: pixels divided by the scale the picture was made for (2 for a 2x file).
    Size contentSize() const { return {pixelsWide_ / fileScale_, pixelsHigh_ / fileScale_}; }
    float fileScale() const { return fileScale_; }
    const std::string& name() const { return name_; }
    const TexParams& params() const { return params_; }
    void setTexParameters(const TexParams& p);
    // Backend handle (a GL texture name; 0 in the null renderer).
    unsigned handle() const { return handle_; }

    // Used by the renderers and the cache.
    Texture(std::string name, int w, int h, float fileScale, unsigned handle)
        : name_(std::move(name)), pixelsWide_(w), pixelsHigh_(h), fileScale_(fileScale), handle_(handle) {}
    void setHandle(unsigned h) { handle_ = h; }
    ~Texture() override;

private:
    std::string name_;
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    float fileScale_ = 1;
    unsigned handle_ = 0;
    TexParams params_;
};

}  // namespace rl
