#pragma once
// A picture loaded into the renderer. Content size is in points (pixels / scale of the file).
// A picture packed into an atlas page is a region of the page's texture: it keeps its own name,
// size and 0..1 texture coordinates, and the renderer maps them into the page when it draws.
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
    // Backend handle (a GL texture name; 0 in the null renderer); a packed picture's is its page's.
    unsigned handle() const { return page_ ? page_->handle() : handle_; }

    // --- atlas pages
    // uv: the picture's rectangle in the page's texture coordinates (origin top left).
    void setAtlasRegion(Texture* page, const Rect& uv);
    // Counts the times a placed picture moved to another region or page (text packed again when
    // its room is full): what keeps texture coordinates in a page (drawUV) is out of date when
    // this changed since it worked them out.
    static unsigned regionMoves() { return regionMoves_; }
    bool isPacked() const { return page_.get() != nullptr; }
    Texture* page() const { return page_.get(); }
    // The texture a draw binds: the page of a packed picture, else the picture itself.
    const Texture* drawTexture() const { return page_ ? page_.get() : this; }
    // The picture's own texture coordinates in the texture drawTexture() binds.
    Vec2 drawUV(Vec2 uv) const {
        return page_ ? Vec2{region_.origin.x + uv.x * region_.size.width,
                            region_.origin.y + uv.y * region_.size.height}
                     : uv;
    }
    // And back: texture coordinates in the bound texture to the picture's own.
    Vec2 pictureUV(Vec2 uv) const {
        if (!page_ || region_.size.width == 0 || region_.size.height == 0) return uv;
        return Vec2{(uv.x - region_.origin.x) / region_.size.width,
                    (uv.y - region_.origin.y) / region_.size.height};
    }
    // A page's opaque white texels (flat colours and lines draw with them without a texture switch).
    void setWhiteUV(Vec2 uv) {
        whiteUV_ = uv;
        hasWhite_ = true;
    }
    bool hasWhite() const { return hasWhite_; }
    Vec2 whiteUV() const { return whiteUV_; }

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
    RefPtr<Texture> page_;
    Rect region_;
    Vec2 whiteUV_;
    bool hasWhite_ = false;
    static inline unsigned regionMoves_ = 0;
};

}  // namespace rl
