// The built pictures: every name the game loads exists at 1x and 2x (and as its "-cn" twin when the game
// localises it) as a valid PNG, the 2x files are exactly double, and the size rules the physics and the
// screen layouts depend on hold (assets/pictures/sizes.txt).
//
// Sections: PNG reading, the data files (manifest, size rules, shapes), the tests.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the built pictures against the text files that describe them. The data files are split
// into words line by line; the manifest gives the names, the size rules say what each must
// measure, and the shapes supply polygons for some of those rules. Each picture goes through a
// strict PNG reader that reports a problem as a value instead of failing by itself, so a test can
// name the picture and the rule line in its message. The tests that loop over data also count what
// they covered, so that an empty list cannot pass unnoticed.
const std::string kPictureSources = std::string(RL_SOURCE_DIR) + "/assets/pictures/";
const std::string kAssets = std::string(RL_BUILD_DIR) + "/assets/";
// 1/32 of a metre, so 32 points make a metre. The tests take one pixel of a 1x picture as one
// point.
constexpr double kMetresPerPoint = 0.03125;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- PNG reading

struct Png {
    // Turns true only when IEND closes the file and an IDAT was seen. Width and height may already
    // be filled in while this is still false, so check it before using them.
    bool ok = false;
    std::string error;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Each byte goes through uint8_t first, because a plain char may be signed and a byte such as 0x89
// would then spread ones over the higher bits. There is no bounds check: the caller must have four
// bytes left at this position.
uint32_t be32(const std::string& d, size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
}

// The CRC-32 that PNG uses, taken a byte at a time through a table built on the first call. The
// range must lie inside the string, which readPng makes sure of before calling.
uint32_t crc32(const std::string& d, size_t from, size_t len) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // One round for each bit of the index byte, so that the main loop can handle a whole
            // byte with a single lookup.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts as all ones and is inverted at the end, as the PNG checksum demands;
    // leaving out either step would make good files fail.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < from + len; ++i) c = table[(c ^ uint8_t(d[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reads a whole PNG: signature, every chunk's length and CRC, IHDR first (8-bit RGB or RGBA, no
// palette), at least one IDAT, IEND last.
Png readPng(const std::string& path) {
    Png png;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        png.error = "missing";
        return png;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string d = buf.str();
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // The smallest size worth parsing: 8 bytes of signature, 25 for the IHDR chunk (4 length, 4
    // type, 13 data, 4 CRC) and 12 for an empty IEND.
    if (d.size() < 8 + 25 + 12 || d.compare(0, 8, kSignature) != 0) {
        png.error = "not a PNG file";
        return png;
    }
    size_t at = 8;
    bool first = true;
    bool idat = false;
    // A chunk without data still takes 12 bytes: length, type and CRC. If fewer are left before
    // IEND was met, the loop ends and the file is reported as having no IEND.
    while (at + 12 <= d.size()) {
        const uint32_t len = be32(d, at);
        const std::string type = d.substr(at + 4, 4);
        // Must come before the checksum, since crc32 and be32 index the string without checking
        // and a damaged length would send them past its end.
        if (at + 12 + size_t(len) > d.size()) {
            png.error = "chunk " + type + " runs past the end";
            return png;
        }
        // The checksum covers the type and the data but not the length, hence the start at 4 and
        // the 4 extra bytes. The stored value follows the data, at 8 + len.
        if (crc32(d, at + 4, 4 + size_t(len)) != be32(d, at + 8 + len)) {
            png.error = "bad CRC in chunk " + type;
            return png;
        }
        if (first) {
            if (type != "IHDR" || len != 13) {
                png.error = "first chunk is not IHDR";
                return png;
            }
            png.width = be32(d, at + 8);
            png.height = be32(d, at + 12);
            const int depth = uint8_t(d[at + 16]);
            const int colour = uint8_t(d[at + 17]);
            // In a PNG header colour type 2 is RGB and 6 is RGBA. Refusing a zero size here also
            // keeps the power-of-two rule below honest, because 0 would pass its bit test.
            if (png.width == 0 || png.height == 0 || depth != 8 || (colour != 2 && colour != 6)) {
                png.error = "not an 8-bit RGB(A) picture";
                return png;
            }
            first = false;
        }
        if (type == "IDAT") idat = true;
        at += 12 + len;
        if (type == "IEND") {
            // The position has already moved past this chunk, so it must now equal the file's
            // size; even one more byte is an error.
            if (at != d.size()) {
                png.error = "data after IEND";
                return png;
            }
            png.ok = idat;
            if (!idat) png.error = "no image data";
            return png;
        }
    }
    png.error = "no IEND chunk";
    return png;
}

// ---------------------------------------------------------------- data files

struct Line {
    std::string where;  // file:line
    std::vector<std::string> fields;
};

// The lines of a data file without comments, blank lines and its leading version line.
std::vector<Line> dataLines(const std::string& file) {
    // ASSERT macros need a function that returns void, so an unreadable file is recorded with
    // EXPECT and the caller gets an empty list and carries on.
    std::vector<Line> out;
    std::ifstream in(kPictureSources + file);
    EXPECT_TRUE(in.good()) << "cannot read " << kPictureSources << file;
    std::string text;
    int no = 0;
    bool version = false;
    while (std::getline(in, text)) {
        // Counted before blank lines and comments are skipped, so that the number in a message is
        // the real line of the file.
        ++no;
        std::istringstream words(text);
        Line line{file + ":" + std::to_string(no), {}};
        for (std::string w; words >> w;) line.fields.push_back(w);
        // Only a line whose first word starts with # is a comment; a # further along stays as an
        // ordinary field.
        if (line.fields.empty() || line.fields[0][0] == '#') continue;
        // The first line with content is consumed as the version line even when it fails the
        // check, so it never reaches the caller as data. The version number itself is not
        // compared.
        if (!version) {
            EXPECT_EQ(line.fields[0], "version") << line.where << ": a data file starts with its version";
            version = true;
            continue;
        }
        out.push_back(line);
    }
    return out;
}

// "drum%d.png:1-8" -> drum1.png ... drum8.png; a plain name -> itself.
std::vector<std::string> expand(const std::string& spec) {
    const size_t colon = spec.find(':');
    const size_t pct = spec.find("%d");
    // Both marks are needed for a range. In "drum%d.png:1-8" the %d is at 4 and the colon at 10,
    // which leaves the name "drum%d.png" and the range "1-8"; the position of %d holds for the cut
    // name too, as it lies before the colon.
    if (colon == std::string::npos || pct == std::string::npos) return {spec};
    const std::string name = spec.substr(0, colon);
    const std::string range = spec.substr(colon + 1);
    const size_t dash = range.find('-');
    const int lo = std::stoi(range.substr(0, dash));
    // Both ends are included. Without a dash the position is npos, and npos + 1 wraps to 0, so a
    // range of "5" reads as 5 to 5. Text that is not a number makes stoi throw.
    const int hi = std::stoi(range.substr(dash + 1));
    std::vector<std::string> out;
    for (int i = lo; i <= hi; ++i)
        out.push_back(name.substr(0, pct) + std::to_string(i) + name.substr(pct + 2));
    return out;
}

// name -> localised, every %d range expanded.
std::map<std::string, bool> manifest() {
    std::map<std::string, bool> names;
    for (const Line& line : dataLines("manifest.txt")) {
        std::string range;
        bool localised = false;
        // The words after the name may come in either order: "localised" sets the flag and
        // anything else is taken as the range, the last one winning.
        for (size_t i = 1; i < line.fields.size(); ++i) {
            if (line.fields[i] == "localised")
                localised = true;
            else
                range = line.fields[i];
        }
        const std::string spec = range.empty() ? line.fields[0] : line.fields[0] + ":" + range;
        for (const std::string& n : expand(spec)) {
            // A repeated name is reported but does not stop the reading; the later line's flag
            // replaces the earlier one.
            EXPECT_EQ(names.count(n), 0u) << line.where << ": " << n << " listed twice";
            names[n] = localised;
        }
    }
    return names;
}

// Each line is a shape's name followed by x y pairs in metres. Lines with the same name add to the
// same polygon, and a last number without a partner is ignored.
std::map<std::string, std::vector<std::array<double, 2>>> shapes() {
    std::map<std::string, std::vector<std::array<double, 2>>> out;
    for (const Line& line : dataLines("shapes.txt")) {
        auto& poly = out[line.fields[0]];
        for (size_t i = 1; i + 1 < line.fields.size(); i += 2)
            poly.push_back({std::stod(line.fields[i]), std::stod(line.fields[i + 1])});
    }
    return out;
}

// Cuts four characters, the ".png", so "lock.png" becomes "lock-cn.png". Names with an extension
// of another length would be cut in the wrong place.
std::string cnName(const std::string& name) { return name.substr(0, name.size() - 4) + "-cn.png"; }

// A dimension rule: N, LO..HI, LO.., ..HI or *.
bool dimensionHolds(const std::string& rule, uint32_t value) {
    if (rule == "*") return true;
    const size_t dots = rule.find("..");
    if (dots == std::string::npos) return value == std::stoul(rule);
    const std::string lo = rule.substr(0, dots);
    const std::string hi = rule.substr(dots + 2);
    // Both bounds are inclusive and an empty side sets no limit. With "64..128" a value of 128
    // holds and 129 does not; with "..128" only the upper bound is tested.
    return (lo.empty() || value >= std::stoul(lo)) && (hi.empty() || value <= std::stoul(hi));
}

// Gives the tests a cache of the 1x pictures they read. GoogleTest builds a new fixture for each
// test, so the cache saves repeated reads within one test and carries nothing into the next.
class Pictures : public ::testing::Test {
protected:
    // The 1x size of a picture (an unreadable one fails the test that asks).
    Png at1x(const std::string& name) {
        auto it = cache_.find(name);
        // Failed reads are cached as well, so every later request for that name gets the same
        // error. The caller receives a copy and must look at ok itself.
        if (it == cache_.end()) it = cache_.emplace(name, readPng(kAssets + name)).first;
        return it->second;
    }
    std::map<std::string, Png> cache_;
};

// ---------------------------------------------------------------- the tests

TEST_F(Pictures, EveryNameIsAPngAt1xAnd2xExactlyDouble) {
    const auto names = manifest();
    // Without this floor an unreadable or shortened manifest would leave the loop below with
    // little or nothing to do, and the test would pass.
    ASSERT_GT(names.size(), 200u);
    int files = 0;
    for (const auto& [name, localised] : names) {
        std::vector<std::string> variants{name};
        if (localised) variants.push_back(cnName(name));
        const Png base = at1x(name);
        for (const std::string& v : variants) {
            const Png one = at1x(v);
            const Png two = readPng(kAssets + "2x/" + v);
            EXPECT_TRUE(one.ok) << v << ": " << one.error;
            EXPECT_TRUE(two.ok) << "2x/" << v << ": " << two.error;
            // Each flag adds 0 or 1, so only pictures that were read whole are counted.
            files += one.ok + two.ok;
            if (one.ok && two.ok) {
                EXPECT_EQ(two.width, 2 * one.width) << "2x/" << v;
                EXPECT_EQ(two.height, 2 * one.height) << "2x/" << v;
            }
            // A localised twin must be as large as the plain picture. The comparison waits until
            // both are readable, so a broken file is reported once as broken and not again as a
            // wrong size.
            if (v != name && one.ok && base.ok) {
                EXPECT_EQ(one.width, base.width) << v << " differs in size from " << name;
                EXPECT_EQ(one.height, base.height) << v << " differs in size from " << name;
            }
        }
    }
    EXPECT_GT(files, 2 * 200);
}

TEST_F(Pictures, PatternRangesTheGameDrawsFromAreComplete) {
    // The game builds these names with rand() and a number; each number it can draw must exist.
    const auto names = manifest();
    // Each number is the last one of its pattern, counting from 1. If the game's draw range
    // changes, this table has to follow.
    const std::vector<std::pair<std::string, int>> patterns{{"cloud%d.png", 3},    {"tree%d.png", 18},
                                                            {"stone%d.png", 8},    {"drum%d.png", 8},
                                                            {"pumpkin%d.png", 10}, {"terrain%d.png", 2}};
    for (const auto& [pattern, last] : patterns)
        for (const std::string& n : expand(pattern + ":1-" + std::to_string(last))) {
            // The manifest's ranges were expanded on reading, so the lookup is by final name:
            // "cloud%d.png" with 3 asks for cloud1.png, cloud2.png and cloud3.png.
            EXPECT_EQ(names.count(n), 1u) << n << " is not in the manifest";
            EXPECT_TRUE(at1x(n).ok) << n << ": " << at1x(n).error;
        }
}

TEST_F(Pictures, SizeRulesHold) {
    const auto names = manifest();
    const auto polys = shapes();
    int checked = 0;
    for (const Line& line : dataLines("sizes.txt")) {
        const auto& f = line.fields;
        const std::string& kind = f[0];
        // Every rule names at least one picture, and f[1] is read below on the strength of this.
        // The kinds with more fields check their own count before using them.
        ASSERT_GE(f.size(), 2u) << line.where;
        if (kind == "ride") continue;  // its own test below
        std::vector<std::string> subjects;
        if (kind == "same") {
            // A "same" line lists several pictures as they stand, with no %d ranges; the other
            // kinds have one subject, which may be a range.
            for (size_t i = 1; i < f.size(); ++i) subjects.push_back(f[i]);
        } else {
            subjects = expand(f[1]);
        }
        for (const std::string& n : subjects) {
            ASSERT_EQ(names.count(n), 1u) << line.where << ": " << n << " is not in the manifest";
            const Png p = at1x(n);
            ASSERT_TRUE(p.ok) << line.where << ": " << n << ": " << p.error;
            ++checked;
            const std::string what =
                line.where + ": " + n + " is " + std::to_string(p.width) + "x" + std::to_string(p.height);
            if (kind == "size") {
                ASSERT_EQ(f.size(), 4u) << line.where;
                EXPECT_TRUE(dimensionHolds(f[2], p.width)) << what << ", width must be " << f[2];
                EXPECT_TRUE(dimensionHolds(f[3], p.height)) << what << ", height must be " << f[3];
            } else if (kind == "square") {
                EXPECT_EQ(p.width, p.height) << what << ", must be square";
            } else if (kind == "pow2") {
                // Taking 1 away and masking clears the lowest set bit, so only a power of two
                // gives 0: 64 & 63 is 0, while 96 & 95 is 64.
                EXPECT_EQ(p.width & (p.width - 1), 0u) << what << ", width must be a power of two";
                EXPECT_EQ(p.height & (p.height - 1), 0u) << what << ", height must be a power of two";
            } else if (kind == "same") {
                // The first name is a subject too and passes against itself; the others are
                // measured against it.
                const Png first = at1x(f[1]);
                EXPECT_TRUE(p.width == first.width && p.height == first.height)
                    << what << ", must match " << f[1];
            } else if (kind == "sum") {
                ASSERT_EQ(f.size(), 5u) << line.where;
                const Png other = at1x(f[3]);
                ASSERT_TRUE(other.ok) << line.where << ": " << f[3] << ": " << other.error;
                // The fields are the picture, an offset, another picture and a tolerance. With
                // offset 10, another picture 50 wide and tolerance 2, widths from 58 to 62 pass.
                const double want = std::stod(f[2]) + other.width;
                EXPECT_LE(std::abs(double(p.width) - want), std::stod(f[4]))
                    << what << ", width must be about " << want;
            } else if (kind == "poly") {
                ASSERT_EQ(f.size(), 4u) << line.where;
                ASSERT_EQ(polys.count(f[2]), 1u) << line.where << ": no shape " << f[2];
                double ex = 0, ey = 0;  // the polygon's extent either side of the body centre, in points
                for (const auto& v : polys.at(f[2])) {
                    // The larger distance on either side counts, because the picture is centred on
                    // the body. Vertices from -1 to 0.5 metres give 32 points, so the picture must
                    // be at least 64 wide and not 48; a tolerance of 4 then allows up to 68.
                    ex = std::max(ex, std::abs(v[0]) / kMetresPerPoint);
                    ey = std::max(ey, std::abs(v[1]) / kMetresPerPoint);
                }
                const double tol = std::stod(f[3]);
                EXPECT_GE(p.width, 2 * ex) << what << ", too narrow for its polygon";
                EXPECT_GE(p.height, 2 * ey) << what << ", too low for its polygon";
                EXPECT_LE(p.width, 2 * ex + tol) << what << ", much wider than its polygon";
                EXPECT_LE(p.height, 2 * ey + tol) << what << ", much higher than its polygon";
            } else {
                // A misspelt kind fails here and is not silently skipped.
                ADD_FAILURE() << line.where << ": unknown rule " << kind;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// The rider is built beside the bike before its joints pull it together: each part's top-left corner at
// a fixed chassis point, turned by a fixed angle (bikes 0-4 lean forward, the others sit upright). A part
// that reaches below the wheels there drags on the ground and the bike cannot move.
TEST_F(Pictures, RiderPartsStayAboveTheWheelsInTheBuiltPose) {
    // One body part: its picture name without the gear number, the corner point in metres with y
    // upwards, and its angle in degrees for each of the two riding poses.
    struct Part {
        const char* name;
        double cx, cy, angleLow, angleHigh;
    };
    const Part parts[] = {{"head", -0.3125, 1.0625, -15, 30},  {"body", -0.5, 0.75, -45, -5},
                          {"armup", -0.28125, 0.6875, 0, 45},  {"armdown", 0.09375, 0.625, 45, 90},
                          {"legup", -0.34375, 0.1875, 15, 45}, {"legdown", -0.15625, -0.25, 0, 0}};
    // Suffixes of the picture names: the empty one gives head.png, the next head2.png, and so on.
    const char* gear[] = {"", "2", "3", "4"};
    std::set<std::string> bikes;
    for (const Line& line : dataLines("sizes.txt")) {
        const auto& f = line.fields;
        if (f[0] != "ride") continue;
        // A ride line holds the bike, its rear and front wheel pictures, the pose and the hub's
        // height in metres. Any pose word other than "low" selects the upright angles.
        ASSERT_EQ(f.size(), 6u) << line.where;
        bikes.insert(f[1]);
        const Png rear = at1x(f[2]), front = at1x(f[3]);
        ASSERT_TRUE(rear.ok && front.ok) << line.where << ": wheel pictures missing";
        const bool low = f[4] == "low";
        const double hub = std::stod(f[5]);
        // The larger wheel reaches lowest, so its radius decides. A wheel 64 points wide has a
        // radius of 1 metre, so with the hub at -0.5 the limit is -1.5.
        const double wheelBottom = hub - std::max(rear.width, front.width) * 0.5 * kMetresPerPoint;
        for (const char* g : gear) {
            for (const Part& part : parts) {
                const std::string name = std::string(part.name) + g + ".png";
                const Png p = at1x(name);
                ASSERT_TRUE(p.ok) << name << ": " << p.error;
                const double hw = p.width * 0.5 * kMetresPerPoint, hh = p.height * 0.5 * kMetresPerPoint;
                const double y = -hh + part.cy;  // the part's centre; its x does not matter here
                const double a = (low ? part.angleLow : part.angleHigh) * kPi / 180.0;
                double lowest = 1e9;
                // A turned rectangle has its lowest point at a corner, so trying the four corners
                // is enough. With half sizes 1 and 0.5 and an angle of 30 degrees, the lowest
                // corner is 0.5 + 0.433 = 0.933 below the centre.
                for (double sx : {-1.0, 1.0})
                    for (double sy : {-1.0, 1.0})
                        lowest = std::min(lowest, y + sx * hw * std::sin(a) + sy * hh * std::cos(a));
                EXPECT_GE(lowest, wheelBottom)
                    << line.where << ": " << name << " reaches " << lowest / kMetresPerPoint
                    << " points, below the wheels at " << wheelBottom / kMetresPerPoint;
            }
        }
    }
    // The loop above only tests bikes that have a ride line, so a deleted line would drop its bike
    // without a sound; this list catches that.
    for (const char* b : {"moto.png", "moto2.png", "moto3.png", "moto4.png", "moto5.png", "moto6.png",
                          "moto7.png", "moto8.png", "moto9.png", "moto10.png", "moto12.png", "moto13.png"})
        EXPECT_EQ(bikes.count(b), 1u) << "sizes.txt has no ride rule for " << b;
}

TEST(PngReader, RejectsWhatIsNotAWholePng) {
    // A reader that waves anything through would let a broken build pass.
    const std::string dir = std::string(RL_BUILD_DIR) + "/";
    const std::string good = kAssets + "lock.png";
    std::ifstream in(good, std::ios::binary);
    ASSERT_TRUE(in.good()) << good;
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string bytes = buf.str();
    // The untouched file must pass first, otherwise the rejections below would prove nothing about
    // the damage done to it.
    ASSERT_TRUE(readPng(good).ok);
    struct Case {
        const char* file;
        std::string content;
    };
    std::string flipped = bytes;
    // The signature and IHDR fill bytes 0 to 32 and the next chunk's length bytes 33 to 36, so
    // byte 40 is the last letter of its type. The length stays intact and the checksum, which
    // covers the type, has to notice the change.
    flipped[40] = char(flipped[40] ^ 0x55);  // in the chunk after the header
    const std::vector<Case> cases{{"pictures_test_truncated.png", bytes.substr(0, bytes.size() / 2)},
                                  {"pictures_test_flipped.png", flipped},
                                  {"pictures_test_text.png", "not a picture at all, just some text......."},
                                  {"pictures_test_trailing.png", bytes + "x"}};
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, so the whole content is on disk before readPng
            // opens the file.
            std::ofstream out(dir + c.file, std::ios::binary);
            out << c.content;
        }
        EXPECT_FALSE(readPng(dir + c.file).ok) << c.file;
        std::remove((dir + c.file).c_str());
    }
    EXPECT_FALSE(readPng(dir + "no_such_picture.png").ok);
}

}  // namespace
