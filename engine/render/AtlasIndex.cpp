/*
 * Reads a folder's atlas index line by line and answers where a named picture lies. A version line
 * must come first, and each page line opens a page to which the following rectangles belong. Any
 * bad line empties the whole index, so callers see either all of it or nothing, and a lookup then
 * returns null.
 */
#include "render/AtlasIndex.h"

#include <fstream>
#include <sstream>

#include "base/Log.h"

namespace rl {

void AtlasIndex::load(const std::string& dir) {
    dir_ = dir;
    // Set before the file is opened: it records that a load was tried, even if the index is
    // missing or bad.
    loaded_ = true;
    pages_.clear();
    frames_.clear();
    const std::string path = dir + "/atlas.txt";
    std::ifstream in(path);
    if (!in) return;
    std::string line;
    int number = 0;
    bool versioned = false;
    auto bad = [&](const char* what) {
        log("atlas: %s:%d: %s; the pictures stay loose files", path.c_str(), number, what);
        pages_.clear();
        frames_.clear();
    };
    auto inside = [&](const PixelRect& r) {
        const Page& p = pages_.back();
        // Rectangles must be non-empty and may touch the edge: on a page 256 wide, x 200 with w 56
        // fits and w 57 does not.
        return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= p.width && r.y + r.h <= p.height;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (!versioned) {
            int v = 0;
            if (kind != "version" || !(words >> v) || v != 1) return bad("expected \"version 1\"");
            versioned = true;
            continue;
        }
        if (kind == "page") {
            Page p;
            if (!(words >> p.file >> p.width >> p.height) || p.width <= 0 || p.height <= 0 ||
                p.file.find('/') != std::string::npos)
                return bad("bad page line");
            pages_.push_back(p);
            continue;
        }
        if (pages_.empty()) return bad("a line before the first page");
        PixelRect r;
        std::string name;
        if (kind == "frame" && !(words >> name)) return bad("frame without a name");
        if (!(words >> r.x >> r.y >> r.w >> r.h) || !inside(r)) return bad("rectangle outside its page");
        if (kind == "white")
            pages_.back().white = r;
        else if (kind == "text")
            pages_.back().text = r;
        else if (kind == "frame")
            frames_[name] = {static_cast<int>(pages_.size()) - 1, r};
        else
            return bad("unknown line");
    }
    // An index cut before its first line of content is a broken index, not "no index".
    if (!versioned) bad("no \"version 1\" line: the index is empty or cut");
}

// The pointer leads into the map, so it holds only until the next load().
const AtlasIndex::Frame* AtlasIndex::find(const std::string& picture) const {
    auto it = frames_.find(picture);
    return it == frames_.end() ? nullptr : &it->second;
}

}  // namespace rl
