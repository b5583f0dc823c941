#pragma once
// The index of a folder's atlas pages (atlas.txt, written at asset-build time): the pages, their
// white texels and text room, and where each packed picture lies on its page.
#include <map>
#include <string>
#include <vector>

namespace rl {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, origin top left
};

class AtlasIndex {
public:
    struct Page {
        std::string file;  // beside the index
        int width = 0, height = 0;
        PixelRect white, text;  // text.w == 0: no room for labels
    };
    struct Frame {
        int page = 0;
        PixelRect rect;
    };

    // Reads dir/atlas.txt; a missing index leaves it empty (every picture a loose file). A bad
    // index logs the file and line and is ignored as a whole.
    void load(const std::string& dir);
    const std::string& dir() const { return dir_; }
    bool loaded() const { return loaded_; }
    const Frame* find(const std::string& picture) const;
    const std::vector<Page>& pages() const { return pages_; }

private:
    std::string dir_;
    bool loaded_ = false;
    std::vector<Page> pages_;
    std::map<std::string, Frame> frames_;
};

}  // namespace rl
