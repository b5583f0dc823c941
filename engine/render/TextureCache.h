#pragma once
// Pictures by file name. At content scale factor 2 the 2x picture of a name is preferred and
// content sizes stay in points. A missing picture logs one line naming the file and returns null.
// Pictures packed into atlas pages at asset-build time come back as regions of their page under
// their own names; a renderer that never shows a pixel gets sizes only (nothing is decoded).
#include <map>
#include <string>
#include <vector>

#include "render/AtlasIndex.h"
#include "render/TextRoom.h"
#include "render/Texture.h"

namespace rl {

class Renderer;

class TextureCache {
public:
    static TextureCache& instance();
    // At exit what is left is released without a renderer (its context may be gone already).
    ~TextureCache();

    Texture* addImage(const std::string& name);
    // A texture made from pixels in memory; replaced when the key is reused.
    Texture* addPixels(const std::string& key, int w, int h, const uint8_t* rgba, float fileScale);
    // Rasterised text kept under a key that says what it shows, so equal labels share one texture:
    // a region of the atlas page's text room where it fits, else a texture of its own.
    Texture* addText(const std::string& key, int w, int h, const uint8_t* rgba, float fileScale);
    // The texture under a key (a picture name or a text key), or null.
    Texture* find(const std::string& key) const;
    void removeTexture(Texture* t);
    // Drops every texture nobody but the cache holds (a scene change does, for the scene before).
    void removeUnused();
    void removeAll();
    // Recreate every GPU texture from its file or pixels (after a lost GL context).
    void reloadAll();
    std::size_t count() const;

    // Pictures from atlas pages (on by default); off, every picture is its own file.
    void setAtlasEnabled(bool on);
    bool atlasEnabled() const { return atlasEnabled_; }
    // Pictures decoded from files so far (not those whose size alone was read).
    int decodedCount() const { return decoded_; }

    void setRenderer(Renderer* r);
    Renderer* renderer() const { return renderer_; }

private:
    struct Entry;
    struct Room;
    Texture* addFromAtlas(const std::string& name, AtlasIndex& index, float fileScale);
    Texture* atlasPage(AtlasIndex& index, int page, float fileScale);
    AtlasIndex& indexFor(float fileScale);
    Texture* createFromFile(const std::string& key, const std::string& path, float fileScale, int w = 0,
                            int h = 0);
    bool placeText(Entry& e, Room& room);
    void uploadText(const Entry& e);
    Room* openTextRoom();
    void dropText(bool unusedOnly);

    Renderer* renderer_ = nullptr;
    std::map<std::string, Entry*> entries_;
    AtlasIndex index1x_, index2x_;
    bool atlasEnabled_ = true;
    int decoded_ = 0;
    // The text rooms and the pages they are on (the cache's own references while labels use them).
    // A label goes to the room of the page the last packed picture came from: a screen's labels
    // are made beside its pictures, so they share their page and its draw calls.
    std::vector<Room> rooms_;
    std::string lastPage_;  // its cache key
};

}  // namespace rl
