// level_picture: draws whole levels as PNG pictures, as the race builds them. The level is
// assembled by the game itself (the race fixture, headless), so the picture shows exactly what a
// rider meets: the hill line after its stretch and closing, the terrain modules, the holes, the
// placed objects and bridges, the coins, the bike at the start and the finish line, with a scale
// bar and a caption.
//
//   level_picture LEVEL OUT.png [options]      one level
//   level_picture all OUTDIR [options]         levels 1..90 as OUTDIR/levelNN.png
//   options: --ppm N     picture pixels per metre (default 8)
//            --settle S  let the world run S seconds before drawing (default 0: as placed)
//            --assets DIR, --levels DIR   the built assets and the level files (default: the
//                                         build folder's)
//
// Sections: options · gathering the level · drawing · main
#include <box2d/box2d.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "LevelCanvas.h"
#include "base/Log.h"
#include "bike/Box2DSprite.h"
#include "levels/LevelData.h"
#include "levels/LevelFiles.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Sprite.h"

namespace {

// Draws levels by letting the game build them and reading the result back. main parses the options
// and goes through the levels; for each, gather builds a race and copies what is to be drawn into
// a Picture, and draw works from that Picture alone, since the race is gone when gather returns.
// Positions in a Picture are world pixels, 32 to the metre, so Box2D's metres are multiplied by
// PTM on the way in. draw paints from back to front, so the order of its steps decides what covers
// what. A level that fails is counted and the others still run.
constexpr float PTM = 32.0f;

// ---- options

struct Options {
    std::vector<int> levels;
    std::string out;
    bool toFolder = false;
    float ppm = 8;
    float settle = 0;
    // RL_BUILD_DIR has to be a string literal set by the build, because it is joined to the text
    // after it at compile time.
    std::string assets = RL_BUILD_DIR "/assets";
    std::string levelDir = RL_BUILD_DIR "/levels";
};

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: level_picture LEVEL OUT.png [options]\n"
                 "       level_picture all OUTDIR [options]\n"
                 "options: --ppm N (picture pixels per metre, default 8), --settle SECONDS,\n"
                 "         --assets DIR, --levels DIR\n");
}

bool parseNumber(const char* s, float& out) {
    char* end = nullptr;
    out = std::strtof(s, &end);
    // The whole text must be a number, so 8px is refused, and so are inf and nan, which strtof
    // itself accepts.
    return end && *end == '\0' && std::isfinite(out);
}

// ---- gathering the level

struct Shape {
    std::vector<rl::Vec2> points;  // world pixels: a polygon, or two points of an edge
    rl::Vec2 centre;
    float radius = 0;  // a circle when > 0
};

struct Thing {
    int tag = 0;
    bool sensor = false;
    std::vector<Shape> shapes;
};

struct Picture {
    int level = 0;
    std::string title;
    std::vector<rl::Vec2> hill;
    float trackEnd = 0;
    rl::Vec2 scale{1, 1};
    float start = 0, finish = 0;
    std::vector<std::vector<rl::Vec2>> modules;
    std::vector<Thing> things;
    std::vector<rl::Rect> water;
    int segments = 0;
};

// "Title" from the file's second line "# Level N: Title."
std::string titleOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // The first line is read and dropped by the second call. A file that does not open leaves the
    // line empty, which ends in an empty title.
    std::getline(in, line);
    std::getline(in, line);
    const std::size_t colon = line.find(": ");
    if (line.rfind("# Level", 0) != 0 || colon == std::string::npos) return {};
    // Skips the colon and the space: in "# Level 7: Dunes." the colon is at 9, so the title starts
    // at 11, and the loop below takes off the full stop.
    std::string t = line.substr(colon + 2);
    while (!t.empty() && (t.back() == '.' || t.back() == ' ')) t.pop_back();
    return t;
}

// Fixture shapes are stored relative to their body; b2Mul with the body's transform puts them
// where the body now lies, turned as it is.
Thing thingOf(b2Body* body, int tag) {
    Thing t;
    t.tag = tag;
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Shape s;
        t.sensor = t.sensor || f->IsSensor();
        switch (f->GetType()) {
            case b2Shape::e_circle: {
                auto* c = static_cast<b2CircleShape*>(f->GetShape());
                const b2Vec2 p = b2Mul(xf, c->m_p);
                s.centre = {p.x * PTM, p.y * PTM};
                s.radius = c->m_radius * PTM;
                break;
            }
            case b2Shape::e_polygon: {
                auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
                for (int i = 0; i < poly->m_count; ++i) {
                    const b2Vec2 p = b2Mul(xf, poly->m_vertices[i]);
                    s.points.push_back({p.x * PTM, p.y * PTM});
                }
                break;
            }
            case b2Shape::e_edge: {
                auto* e = static_cast<b2EdgeShape*>(f->GetShape());
                const b2Vec2 a = b2Mul(xf, e->m_vertex1), b = b2Mul(xf, e->m_vertex2);
                s.points = {{a.x * PTM, a.y * PTM}, {b.x * PTM, b.y * PTM}};
                break;
            }
            default:
                // Goes on to the next fixture, past the push_back, so a shape type that is not
                // handled adds no empty Shape.
                continue;
        }
        t.shapes.push_back(s);
    }
    return t;
}

bool gather(const Options& o, int level, Picture& pic) {
    RaceSetup setup;
    setup.level = level;
    setup.assetRoot = o.assets;
    setup.levelDir = o.levelDir;
    RaceFixture race(setup);
    mainSceneLayer* r = race.race();
    if (!r || !r->moto) {
        std::fprintf(stderr, "level_picture: level %d did not build (are the assets and levels built?)\n",
                     level);
        return false;
    }
    // The game runs 60 frames a second, so --settle 1.5 is 90 frames. This has to come before
    // anything is copied, or the picture would show the world as placed.
    if (o.settle > 0) race.frames(static_cast<int>(o.settle * 60));

    const std::string file = levelFilePath(level);
    pic.level = level;
    pic.title = titleOf(file);
    // The points are copied, not referred to, because the race that owns them ends with this
    // function.
    pic.hill.assign(r->hillVertices, r->hillVertices + r->hillVertexCount);
    pic.trackEnd = r->hillOffsetX;
    pic.scale = r->terrainScale;
    pic.start = r->moto->body->GetPosition().x * PTM;
    // The finish lies one bike picture's width before the end of the track.
    pic.finish = r->hillOffsetX - r->moto->getContentSize().width;

    LevelData data;
    // The file is read again for the modules and the segment count. If that fails, the picture is
    // still drawn, without modules and with 0 segments.
    if (data.readFile(file)) {
        pic.segments = data.segmentCount();
        for (int i = 0; i < data.moduleCount; ++i) {
            const LevelShape& m = data.modules[i];
            // Module points are metres from the middle of the module's box, and the level's
            // stretch applies last, to each axis apart. With position 100, width 64, point 0.5 and
            // stretch 1.5, x is (100 + 32 + 16) * 1.5 = 222.
            std::vector<rl::Vec2> poly;
            const rl::Vec2* v = data.shapePoints(m);
            for (int k = 0; k < m.pointCount; ++k)
                poly.push_back({(m.position.x + m.size.width / 2 + PTM * v[k].x) * pic.scale.x,
                                (m.position.y + m.size.height / 2 + PTM * v[k].y) * pic.scale.y});
            pic.modules.push_back(poly);
        }
    }
    // Only bodies that belong to a Box2DSprite are taken, since the sprite's tag chooses the
    // colour in draw.
    for (b2Body* b = r->world->GetBodyList(); b; b = b->GetNext())
        if (Box2DSprite* s = Box2DSprite::fromBody(b)) pic.things.push_back(thingOf(b, s->getTag()));
    for (rl::Node* n : r->getChildren()) {
        // Water is known only by its texture's name, so children that are not sprites, or have no
        // texture, are passed over first.
        auto* sprite = dynamic_cast<rl::Sprite*>(n);
        if (!sprite || !sprite->getTexture() ||
            sprite->getTexture()->name().find("water") == std::string::npos)
            continue;
        const rl::Size size = sprite->getContentSize();
        const rl::Vec2 p = sprite->getPosition();
        // The sprite's position is taken as its middle; half the size off each way gives the lower
        // left corner.
        pic.water.push_back({p.x - size.width / 2, p.y - size.height / 2, size.width, size.height});
    }
    return true;
}

// ---- drawing

constexpr CanvasColor kSkyTop{178, 214, 240}, kSkyBottom{236, 244, 250};
constexpr CanvasColor kEarth{139, 104, 66}, kModuleEarth{120, 90, 58};
// A fourth number is the alpha: at 60 of 255 the shade over a hole tints what lies below by about
// a quarter.
constexpr CanvasColor kGrass{86, 160, 62}, kHole{214, 48, 39}, kHoleShade{214, 48, 39, 60};
constexpr CanvasColor kInk{40, 40, 46}, kGrid{120, 140, 160, 50}, kWater{64, 140, 210, 200};

// Tags that are not listed come out grey, so a new kind of object still shows.
CanvasColor colourOf(int tag) {
    if (tag >= 1 && tag <= 3) return {45, 45, 52};      // bike
    if (tag >= 4 && tag <= 7) return {40, 96, 168};     // rider
    if (tag >= 8 && tag <= 11) return {240, 196, 40};   // coins
    if (tag >= 22 && tag <= 29) return {176, 122, 62};  // boards
    if (tag == 33 || tag == 34) return {110, 70, 36};   // logs
    if (tag == 35) return {206, 160, 96};               // bridge pieces
    if (tag == 36) return {200, 150, 75};               // box
    if (tag == 37) return {130, 130, 136};              // stone
    if (tag == 38) return {196, 56, 43};                // drum
    if (tag == 39) return {236, 132, 36};               // floating drum
    if (tag == 40) return {236, 120, 20};               // pumpkin
    return {90, 90, 90};
}

std::string metres(float px) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f M", px / PTM);
    return buf;
}

std::string scaleText(rl::Vec2 s) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "STRETCH %g X %g", s.x, s.y);
    return buf;
}

bool draw(const Picture& pic, float ppm, const std::string& out) {
    // Starts at 0, so a level without hill points or modules still gets a picture of positive
    // height.
    float top = 0;
    for (const rl::Vec2& p : pic.hill) top = std::max(top, p.y);
    for (const auto& m : pic.modules)
        for (const rl::Vec2& p : m) top = std::max(top, p.y);
    // At the default 8 pixels per metre this is 0.25.
    const float k = ppm / PTM;  // picture pixels per world pixel
    const float marginTop = 60, marginBottom = 34, side = 12;
    const float worldTop = top + 3 * PTM;
    // A 100 m track at 8 pixels per metre is 3200 * 0.25 + 24 = 824 pixels wide.
    const int w = static_cast<int>(std::ceil(pic.trackEnd * k + 2 * side));
    const int h = static_cast<int>(std::ceil(worldTop * k + marginTop + marginBottom));
    // The origin is in world pixels, so the margins are divided by k: the side margin of 12
    // becomes 48, and world x = 0 lands 12 pixels from the left edge.
    LevelCanvas c(w, h, {-side / k, -marginBottom / k}, k);
    c.clear(kSkyTop, kSkyBottom);

    // A faint grid every 10 m across and 5 m up.
    for (float x = 0; x <= pic.trackEnd; x += 10 * PTM) c.line({x, 0}, {x, worldTop}, 1, kGrid);
    for (float y = 0; y <= worldTop; y += 5 * PTM) c.line({0, y}, {pic.trackEnd, y}, 1, kGrid);

    // The ground: the hill line closed along the zero line, its top edge as grass; holes in red.
    std::vector<rl::Vec2> fill = pic.hill;
    // front and back must not be called on an empty vector. Otherwise the two added points drop
    // both ends of the hill line to zero, so the polygon closes along the bottom.
    if (!fill.empty()) {
        fill.push_back({fill.back().x, 0});
        fill.push_back({fill.front().x, 0});
    }
    c.fillPolygon(fill, kEarth);
    for (std::size_t i = 0; i + 1 < pic.hill.size(); ++i) {
        const rl::Vec2 a = pic.hill[i], b = pic.hill[i + 1];
        // A segment is a hole only when both its ends are at zero or below; a pit wall with one
        // end above still gets grass.
        if (a.y > 0 || b.y > 0) {
            c.line(a, b, std::max(2.0f, 0.18f * ppm), kGrass);
        } else {
            c.fillPolygon({{a.x, 0}, {b.x, 0}, {b.x, 2.5f * PTM}, {a.x, 2.5f * PTM}}, kHoleShade);
            c.line(a, b, std::max(3.0f, 0.3f * ppm), kHole);
        }
    }
    for (const auto& m : pic.modules) {
        c.fillPolygon(m, kModuleEarth);
        c.outline(m, std::max(2.0f, 0.18f * ppm), kGrass);
    }
    for (const rl::Rect& r : pic.water)
        c.fillPolygon({{r.origin.x, r.origin.y},
                       {r.origin.x + r.size.width, r.origin.y},
                       {r.origin.x + r.size.width, r.origin.y + r.size.height},
                       {r.origin.x, r.origin.y + r.size.height}},
                      kWater);

    // Objects, coins, the bike and rider: every fixture as it lies.
    for (const Thing& t : pic.things) {
        const CanvasColor col = colourOf(t.tag);
        for (const Shape& s : t.shapes) {
            // The radius is tested first because circles carry no points and would otherwise fall
            // through to the polygon branch.
            if (s.radius > 0) {
                c.disc(s.centre, s.radius, col);
            } else if (s.points.size() == 2) {
                c.line(s.points[0], s.points[1], 2, col);
            } else {
                c.fillPolygon(s.points, col);
                c.outline(s.points, 1, kInk);
            }
        }
    }

    // Start and finish.
    // Labels go on the side of the line that stays inside the picture.
    auto marker = [&](float x, const char* label, CanvasColor col, bool leftOfLine) {
        // Takes the higher end of a segment that spans x, and the highest of several where a wall
        // stands at x. The line rises 4 m from there, or from zero when no segment spans x.
        float gy = 0;
        for (std::size_t i = 0; i + 1 < pic.hill.size(); ++i)
            if (pic.hill[i + 1].x >= x && pic.hill[i].x <= x) gy = std::max(pic.hill[i].y, pic.hill[i + 1].y);
        c.line({x, gy}, {x, gy + 4 * PTM}, 2, col);
        const rl::Vec2 p = c.toPicture({x, gy + 4 * PTM});
        // A label on the left is moved back by its own width: FINISH is 70 pixels wide at size 2
        // and starts 74 pixels before the line.
        c.textPx(leftOfLine ? p.x - 4 - LevelCanvas::textWidth(label, 2) : p.x + 4, p.y, label, 2, col);
    };
    marker(pic.start, "START", {30, 120, 40}, false);
    marker(pic.finish, "FINISH", {170, 30, 30}, true);

    // Scale bar: 10 m in 1 m blocks; distance marks every 50 m along the bottom.
    const float by = h - 20.0f, bx = side;
    for (int i = 0; i < 10; ++i)
        c.fillRectPx(bx + i * ppm, by, bx + (i + 1) * ppm, by + 6, i % 2 ? CanvasColor{255, 255, 255} : kInk);
    c.textPx(bx + 10 * ppm + 6, by - 1, "10 M", 1.2f, kInk);
    // Marks stop 10 m short of the end, which leaves room for their labels: a 120 m track gets 50
    // and 100, a 110 m track only 50.
    for (float x = 50 * PTM; x < pic.trackEnd - 10 * PTM; x += 50 * PTM) {
        const rl::Vec2 p = c.toPicture({x, 0});
        c.fillRectPx(p.x - 0.5f, p.y, p.x + 0.5f, p.y + 6, kInk);
        c.textPx(p.x + 3, p.y + 4, metres(x), 1.2f, kInk);
    }

    // Caption: the level and its title, then its facts; cut to the picture's width.
    char head[256];
    std::snprintf(head, sizeof head, "LEVEL %d%s%s", pic.level, pic.title.empty() ? "" : " - ",
                  pic.title.c_str());
    // At least 8 characters stay, enough for LEVEL 90, so even a very narrow picture names its
    // level.
    std::string line1 = head;
    while (line1.size() > 8 && LevelCanvas::textWidth(line1, 3) > w - 2 * side) line1.pop_back();
    c.textPx(side, 8, line1, 3, kInk);
    char facts[160];
    std::snprintf(facts, sizeof facts, "%s  %s  %d SEGMENTS  %zu MODULES", metres(pic.trackEnd).c_str(),
                  scaleText(pic.scale).c_str(), pic.segments, pic.modules.size());
    c.textPx(side, 36, facts, 2, kInk);

    if (!rl::writePng(out, c.width(), c.height(), c.pixels())) {
        std::fprintf(stderr, "level_picture: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

}  // namespace

// ---- main

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the argument after the option and moves i past it, which works because i is
        // captured by reference. A missing, malformed or negative number ends the program with
        // status 2.
        auto value = [&](float& out) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], out) || out < 0) {
                std::fprintf(stderr, "level_picture: %s needs a number\n", a.c_str());
                std::exit(2);
            }
            ++i;
        };
        if (a == "--ppm") {
            value(o.ppm);
            if (o.ppm < 1 || o.ppm > 64) {
                std::fprintf(stderr, "level_picture: --ppm takes 1 to 64\n");
                return 2;
            }
        } else if (a == "--settle") {
            value(o.settle);
        } else if ((a == "--assets" || a == "--levels") && i + 1 < argc) {
            (a == "--assets" ? o.assets : o.levelDir) = argv[++i];
        } else if (a == "-h" || a == "--help") {
            usage(stdout);
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            // An --assets or --levels with nothing after it ends here too, since their branch asks
            // for a next argument.
            std::fprintf(stderr, "level_picture: unknown option %s\n", a.c_str());
            usage(stderr);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        usage(stderr);
        return 2;
    }
    if (positional[0] == "all") {
        for (int n = 1; n <= 90; ++n) o.levels.push_back(n);
        o.toFolder = true;
        // The result is not looked at because the folder may already exist. Only the last part of
        // the path is created, so a missing parent shows up later as pictures that cannot be
        // written.
        mkdir(positional[1].c_str(), 0755);
    } else {
        char* end = nullptr;
        const long n = std::strtol(positional[0].c_str(), &end, 10);
        // Trailing text is caught by *end; an empty argument reads as 0 and an overflowing one as
        // the largest long, so the range test refuses both.
        if (!end || *end || n < 1 || n > 90) {
            std::fprintf(stderr, "level_picture: the level is 1 to 90 or 'all', not '%s'\n",
                         positional[0].c_str());
            return 2;
        }
        o.levels.push_back(static_cast<int>(n));
    }
    o.out = positional[1];

    // The race talks a lot while it builds; only trouble with the level files is worth showing.
    rl::setLogSink([](const std::string& line) {
        if (line.find(".txt") != std::string::npos) std::fprintf(stderr, "%s\n", line.c_str());
    });
    int failures = 0;
    for (int level : o.levels) {
        // A new Picture for each level, because gather appends to its lists and would otherwise
        // carry over the objects of the level before.
        Picture pic;
        std::string out = o.out;
        if (o.toFolder) {
            char name[32];
            // Two digits keep the files in level order when sorted by name: level 7 becomes
            // level07.png.
            std::snprintf(name, sizeof name, "/level%02d.png", level);
            out += name;
        }
        // draw runs only when gather succeeded. Both have printed their reason by then, so a
        // failure is just counted here.
        if (!gather(o, level, pic) || !draw(pic, o.ppm, out)) {
            ++failures;
            continue;
        }
        std::printf("%s\n", out.c_str());
    }
    return failures ? 1 : 0;
}
