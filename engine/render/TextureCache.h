#pragma once
// Pictures by file name. At content scale factor 2 the 2x picture of a name is preferred and
// content sizes stay in points. A missing picture logs one line naming the file and returns null.
#include <map>
#include <string>

#include "render/Texture.h"

namespace rl {

class Renderer;

class TextureCache {
public:
    static TextureCache& instance();

    Texture* addImage(const std::string& name);
    // A texture made from pixels in memory (labels); replaced when the key is reused.
    Texture* addPixels(const std::string& key, int w, int h, const uint8_t* rgba, float fileScale);
    void removeTexture(Texture* t);
    void removeUnused();
    void removeAll();
    // Recreate every GPU texture from its file or pixels (after a lost GL context).
    void reloadAll();
    std::size_t count() const;

    void setRenderer(Renderer* r);
    Renderer* renderer() const { return renderer_; }

private:
    Renderer* renderer_ = nullptr;
    struct Entry;
    std::map<std::string, Entry*> entries_;
};

}  // namespace rl
