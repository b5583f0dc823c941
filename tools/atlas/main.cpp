// atlas_pack: packs the built pictures into atlas pages by the rules of assets/pictures/atlas.txt,
// once for the 1x pictures and once for the 2x ones, and writes beside them the pages
// (atlas-GROUP-N.png) and their index (atlas.txt) that the texture cache reads.
//
//   atlas_pack --rules assets/pictures/atlas.txt --assets BUILD/assets [--stamp FILE]
//
// Sections: the rules · pictures · packing · writing
#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Skyline.h"
#include "render/PictureFile.h"
#include "render/Renderer.h"

namespace {

// Every picture is extruded by this many pixels (its edge repeated outwards), so linear filtering
// at a sprite's edge reads the sprite's own colours, as clamping to the edge of its own texture did.
constexpr int kExtrude = 2;
// An opaque white block per page: flat-coloured quads and lines draw with it in the same batch.
constexpr int kWhite = 8;

// ---- the rules

struct Group {
    std::string name;
    int w = 0, h = 0;          // page size in points
    int textW = 0, textH = 0;  // room for labels on the first page, in points
};

struct Rules {
    std::vector<Group> groups;
    std::vector<std::string> skip;
    std::vector<std::pair<std::string, std::string>> pack;  // pattern, group
};

bool fail(const std::string& what) {
    std::fprintf(stderr, "atlas_pack: %s\n", what.c_str());
    return false;
}

bool readRules(const std::string& path, Rules& rules) {
    std::ifstream in(path);
    if (!in) return fail("cannot read " + path);
    std::string line;
    int number = 0;
    bool versioned = false;
    auto group = [&](const std::string& name) -> Group* {
        for (Group& g : rules.groups)
            if (g.name == name) return &g;
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind)) continue;
        if (!versioned) {
            int v = 0;
            if (kind != "version" || !(words >> v) || v != 1) return fail(where + "expected \"version 1\"");
            versioned = true;
            continue;
        }
        if (kind == "page" || kind == "text") {
            std::string name;
            int w = 0, h = 0;
            if (!(words >> name >> w >> h) || w <= 0 || h <= 0)
                return fail(where + kind + " needs a group and a size");
            if (kind == "page") {
                if (group(name)) return fail(where + "group " + name + " declared twice");
                rules.groups.push_back({name, w, h});
            } else {
                Group* g = group(name);
                if (!g) return fail(where + "text for an undeclared group " + name);
                if (w > g->w || h > g->h) return fail(where + "text room larger than the page");
                g->textW = w;
                g->textH = h;
            }
        } else if (kind == "skip") {
            std::string p;
            while (words >> p) rules.skip.push_back(p);
        } else if (kind == "pack") {
            std::string name, p;
            if (!(words >> name) || !group(name)) return fail(where + "pack names an undeclared group");
            while (words >> p) rules.pack.emplace_back(p, name);
        } else {
            return fail(where + "unknown line \"" + kind + "\"");
        }
    }
    if (!versioned) return fail(path + ": empty");
    return true;
}

bool matches(const std::string& pattern, const std::string& name) {
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// The group of a picture, or empty when it stays a loose file. A "-cn" twin follows its default.
std::string groupOf(const Rules& rules, std::string name) {
    if (auto cn = name.rfind("-cn.png"); cn != std::string::npos && cn + 7 == name.size())
        name = name.substr(0, cn) + ".png";
    for (const std::string& p : rules.skip)
        if (matches(p, name)) return {};
    for (const auto& [p, g] : rules.pack)
        if (matches(p, name)) return g;
    return {};
}

// ---- pictures

struct Picture {
    std::string name;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top first
    int page = -1, x = 0, y = 0;
};

bool loadPicture(const std::string& path, Picture& p) {
    return rl::decodePicture(path, p.w, p.h, p.rgba) || fail("cannot use " + path);
}

std::vector<std::string> pngsIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".png") == 0 && n.rfind("atlas-", 0) != 0)
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- packing

struct Page {
    std::string group, file;
    int w = 0, h = 0;
    Skyline sky;
    int whiteX = 0, whiteY = 0, textX = 0, textY = 0, textW = 0, textH = 0;
    Page(std::string g, int pw, int ph) : group(std::move(g)), w(pw), h(ph), sky(pw, ph) {}
};

Page& openPage(std::vector<Page>& pages, const Group& g, int scale) {
    pages.emplace_back(g.name, g.w * scale, g.h * scale);
    Page& page = pages.back();
    int count = 0;
    for (const Page& p : pages) count += p.group == g.name;
    page.file = "atlas-" + g.name + "-" + std::to_string(count - 1) + ".png";
    if (count == 1 && g.textW > 0) {
        page.textW = g.textW * scale;
        page.textH = g.textH * scale;
        page.sky.place(page.textW, page.textH, page.textX, page.textY);
    }
    page.sky.place(kWhite, kWhite, page.whiteX, page.whiteY);
    return page;
}

// ---- writing

void blit(std::vector<uint8_t>& dst, int dstW, const Picture& p) {
    // The picture at (x + e, y + e), its outermost rows and columns repeated e times around it.
    const int e = kExtrude;
    for (int y = -e; y < p.h + e; ++y) {
        const int sy = std::clamp(y, 0, p.h - 1);
        for (int x = -e; x < p.w + e; ++x) {
            const int sx = std::clamp(x, 0, p.w - 1);
            const uint8_t* s = &p.rgba[(static_cast<std::size_t>(sy) * p.w + sx) * 4];
            uint8_t* d = &dst[(static_cast<std::size_t>(p.y + e + y) * dstW + (p.x + e + x)) * 4];
            std::memcpy(d, s, 4);
        }
    }
}

bool writePage(const std::string& path, const Page& page, int height, const std::vector<Picture>& pics,
               int index) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(page.w) * height * 4, 0);
    for (const Picture& p : pics)
        if (p.page == index) blit(rgba, page.w, p);
    for (int y = 0; y < kWhite; ++y)
        std::memset(&rgba[(static_cast<std::size_t>(page.whiteY + y) * page.w + page.whiteX) * 4], 255,
                    kWhite * 4);
    return rl::writePng(path, page.w, height, rgba) || fail("cannot write " + path);
}

// Packs one folder of pictures (scale 1 or 2) and writes its pages and index.
bool packFolder(const Rules& rules, const std::string& dir, int scale) {
    std::vector<Picture> pics;
    for (const std::string& name : pngsIn(dir)) {
        if (groupOf(rules, name).empty()) continue;
        Picture p;
        p.name = name;
        if (!loadPicture(dir + "/" + name, p)) return false;
        pics.push_back(std::move(p));
    }
    // Tallest first packs a skyline tightly; names break ties so the output is stable.
    std::sort(pics.begin(), pics.end(), [](const Picture& a, const Picture& b) {
        return a.h != b.h ? a.h > b.h : a.w != b.w ? a.w > b.w : a.name < b.name;
    });
    std::vector<Page> pages;
    for (const Group& g : rules.groups) {
        bool opened = false;
        for (Picture& p : pics) {
            if (groupOf(rules, p.name) != g.name) continue;
            const int bw = p.w + 2 * kExtrude, bh = p.h + 2 * kExtrude;
            if (bw > g.w * scale || bh > g.h * scale) {
                std::fprintf(stderr, "atlas_pack: %s/%s (%dx%d) is larger than a %s page; left loose\n",
                             dir.c_str(), p.name.c_str(), p.w, p.h, g.name.c_str());
                continue;
            }
            if (!opened) openPage(pages, g, scale);
            opened = true;
            for (std::size_t i = 0; i < pages.size() && p.page < 0; ++i)
                if (pages[i].group == g.name && pages[i].sky.place(bw, bh, p.x, p.y))
                    p.page = static_cast<int>(i);
            if (p.page < 0) {
                Page& fresh = openPage(pages, g, scale);
                if (!fresh.sky.place(bw, bh, p.x, p.y)) return fail("cannot place " + p.name);
                p.page = static_cast<int>(pages.size() - 1);
            }
        }
    }

    std::ostringstream index;
    index << "# Written by atlas_pack from assets/pictures/atlas.txt: the atlas pages of this folder.\n"
          << "version 1\n";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        // The last rows nobody uses are cut off (pages need not be powers of two: they never repeat).
        const int height = std::min(page.h, (page.sky.usedHeight() + 3) / 4 * 4);
        if (!writePage(dir + "/" + page.file, page, height, pics, static_cast<int>(i))) return false;
        index << "page " << page.file << ' ' << page.w << ' ' << height << '\n';
        index << "white " << page.whiteX << ' ' << page.whiteY << ' ' << kWhite << ' ' << kWhite << '\n';
        if (page.textW > 0)
            index << "text " << page.textX << ' ' << page.textY << ' ' << page.textW << ' ' << page.textH
                  << '\n';
        for (const Picture& p : pics)
            if (p.page == static_cast<int>(i))
                index << "frame " << p.name << ' ' << p.x + kExtrude << ' ' << p.y + kExtrude << ' ' << p.w
                      << ' ' << p.h << '\n';
    }
    std::ofstream out(dir + "/atlas.txt");
    out << index.str();
    if (!out) return fail("cannot write " + dir + "/atlas.txt");
    std::printf("atlas_pack: %s: %zu pictures on %zu pages\n", dir.c_str(), pics.size(), pages.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string rulesPath, assets, stamp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--rules")
            rulesPath = argv[i + 1];
        else if (opt == "--assets")
            assets = argv[i + 1];
        else if (opt == "--stamp")
            stamp = argv[i + 1];
        else
            return fail("unknown option " + opt), 2;
    }
    if (rulesPath.empty() || assets.empty()) {
        std::fprintf(stderr, "usage: atlas_pack --rules FILE --assets DIR [--stamp FILE]\n");
        return 2;
    }
    Rules rules;
    if (!readRules(rulesPath, rules)) return 1;
    if (!packFolder(rules, assets, 1) || !packFolder(rules, assets + "/2x", 2)) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "packed\n";
    return 0;
}
