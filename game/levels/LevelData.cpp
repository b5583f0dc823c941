// Level files: the reader (version line, keywords, point lines, errors with file and line) and the
// replay of a level's steps into the terrain.
//
// Sections: operations · parsing helpers · parser · files · replay
#include "levels/LevelData.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

#include "base/Files.h"
#include "base/Log.h"
#include "base/Quoted.h"
#include "terrain/HillTerrain.h"

// ---- operations

namespace {

// What a level's numbers may be: the terrain and the physics stay sound inside these (a float
// past them overflows int conversions, Box2D's solver and the bridge builder's time).
struct Range {
    // Both ends are allowed: the parser refuses a value below low or above high.
    float low, high;
};
constexpr float kMaxBox = 4096;      // a segment's or module's box side, points
constexpr float kMaxAlong = 262144;  // a position along the track, points
constexpr float kMaxHeight = 4096;   // a height, points
// Zero lies inside this range, so the parser tests separately that a box side is above zero.
constexpr Range kBoxSide{0, kMaxBox};
constexpr Range kAlong{-kMaxAlong, kMaxAlong};
constexpr Range kHeight{-kMaxHeight, kMaxHeight};
constexpr Range kScale{0.25f, 8};
constexpr Range kShift{-kMaxBox, kMaxBox};
constexpr Range kTexture{1, 99};

// One row of the table of callable operations: its word in the level file, how many arguments
// follow it and what each may be.
struct Operation {
    const char* name;
    int args;
    // Equal to args when no argument has to be whole; createBridge has 1, so its height may be a
    // fraction but its count may not.
    int intArgFrom;  // arguments from this index on are whole numbers (kinds, counts)
    // One range per argument, in file order; with two arguments the third entry is left zeroed and
    // is not read.
    Range ranges[3];
};

// The range test runs on floats, and a whole-number test follows, so a kind here ends up as 1, 2,
// 3 or 4.
constexpr Range kCoinKind{1, 4};
constexpr Range kStoneKind{1, 8};
constexpr Range kDrumKind{1, 8};
constexpr Range kPumpkinKind{1, 10};
constexpr Range kPlanks{1, 64};

// The object and bridge operations a level may call, with (x, y) or (y, count) first.
constexpr Operation kOperations[] = {
    {"addReward", 3, 2, {kAlong, kHeight, kCoinKind}},
    {"addStaticBoard", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard2", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard4", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard5", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard6", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard7", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard8", 2, 2, {kAlong, kHeight}},
    {"addStaticBoard9", 2, 2, {kAlong, kHeight}},
    {"addMoveBoard", 2, 2, {kAlong, kHeight}},
    {"addStaticWood", 2, 2, {kAlong, kHeight}},
    {"addStaticWood2", 2, 2, {kAlong, kHeight}},
    {"addBox1", 2, 2, {kAlong, kHeight}},
    {"addWater1", 2, 2, {kAlong, kHeight}},
    {"addStone", 3, 2, {kAlong, kHeight, kStoneKind}},
    {"addDrum", 3, 2, {kAlong, kHeight, kDrumKind}},
    {"addPumpkin", 3, 2, {kAlong, kHeight, kPumpkinKind}},
    {"createBridge", 2, 1, {kHeight, kPlanks}},
    {"createBridge2", 2, 1, {kHeight, kPlanks}},
    {"createBridge3", 2, 1, {kHeight, kPlanks}},
    {"createBridge4", 2, 1, {kHeight, kPlanks}},
};

// Matches the whole word, case included. The result points into the constant table, so it stays
// valid and nobody frees it; null means no such operation.
const Operation* findOperation(std::string_view name) {
    for (const Operation& op : kOperations)
        if (name == op.name) return &op;
    return nullptr;
}

// ---- parsing helpers

constexpr std::string_view kMagic = "ridgeline-level";
// Room for the longest statement, module with its five numbers (six words), and a little over.
constexpr int kMaxTokens = 8;

// Splits a line (comment removed) into at most kMaxTokens words; returns the count, or
// kMaxTokens + 1 when there are more.
int tokenize(std::string_view line, std::string_view* out) {
    // A line that holds just a comment becomes empty here and yields 0 words.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    int n = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::strchr(" \t\r\f\v", line[i])) ++i;
        // Blanks at the end of the line leave nothing to read, so no empty word is added.
        if (i >= line.size()) break;
        std::size_t j = i;
        while (j < line.size() && !std::strchr(" \t\r\f\v", line[j])) ++j;
        // Stops before writing past the caller's array; the first kMaxTokens words are filled in
        // by then.
        if (n == kMaxTokens) return kMaxTokens + 1;
        // The words are views into the caller's text, not copies, so they are valid as long as
        // that text is.
        out[n++] = line.substr(i, j - i);
        i = j;
    }
    return n;
}

// Takes the word only if all of it is one finite number; out may have been written even when the
// result is false.
bool parseFloat(std::string_view s, float& out) {
    // from_chars does not accept a leading plus, so it is dropped first: "+5" reads as 5.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
#if __cpp_lib_to_chars >= 201611L
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end test refuses "1.5x", where reading stops at the x; the finite test refuses "inf" and
    // "nan", which from_chars itself accepts.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
#else
    // Standard libraries without floating-point from_chars (the web build's): strtof in the C
    // locale reads the same decimal forms; hexadecimal ones stay refused as from_chars refuses them.
    if (s.find_first_of("xX") != std::string_view::npos || std::isspace(static_cast<unsigned char>(s[0])))
        return false;
    // A string_view need not end in a null character, which strtof relies on, hence the copy.
    std::string text(s);
    char* end = nullptr;
    // strtof sets errno on a range error but does not reset it on success, so an old value would
    // look like a failure.
    errno = 0;
    out = std::strtof(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

bool parseInt(std::string_view s, int& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // "3.0" is refused because reading stops at the dot, and a value too large for int comes back
    // as an error in ec.
    return ec == std::errc() && end == s.data() + s.size();
}

// Looks at the first character alone to tell a point line from a keyword line, so "-abc" is
// reported as a bad point, not as an unknown keyword.
bool looksNumeric(std::string_view s) {
    return !s.empty() &&
           (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '+' || s[0] == '.');
}

// %g drops trailing zeros and keeps six significant digits, just enough to print 262144 in full;
// 0.25 stays 0.25.
std::string shortNumber(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

std::string LevelDataError::text() const {
    if (line > 0) return file + ":" + std::to_string(line) + ": " + message;
    return file + ": " + message;
}

std::string LevelData::fileName(int level) {
    char name[32];
    // Two digits are a minimum: level 3 gives level03.txt and level 120 gives level120.txt.
    std::snprintf(name, sizeof name, "level%02d.txt", level);
    return name;
}

int LevelData::argumentCount(std::string_view operation) {
    const Operation* op = findOperation(operation);
    // -1 marks an unknown operation.
    return op ? op->args : -1;
}

// Resets the counts alone. Old entries stay in the arrays but lie past the counts, and parse()
// overwrites a slot before counting on it.
void LevelData::clear() {
    stepCount = 0;
    moduleCount = 0;
    pointCount = 0;
}

int LevelData::segmentCount() const {
    int n = 0;
    // The comparison adds 1 for a segment step and 0 for the other kinds.
    for (int i = 0; i < stepCount; ++i) n += steps[i].kind == LevelStepKind::Segment;
    return n;
}

// ---- parser

bool LevelData::parse(std::string_view text, const std::string& file, LevelDataError* error) {
    clear();
    // Points at the entry in steps or modules being filled, and is null when a point line would
    // have no shape to join.
    LevelShape* open = nullptr;  // the shape whose point lines follow
    bool openIsModule = false;
    int lineNo = 0;
    std::string message;

    // A shape is complete when the next keyword or the end of the file arrives.
    auto closeShape = [&]() -> bool {
        if (!open) return true;
        const int need = openIsModule ? 3 : 1;
        if (open->pointCount < need) {
            // The error should name the line of the shape's keyword, not the later line where the
            // shortage came to light.
            lineNo = open->line;
            message = std::string(openIsModule ? "module" : "segment") + " needs at least " +
                      std::to_string(need) + (need == 1 ? " point" : " points");
            return false;
        }
        // After this, a point line is refused until the next segment or module opens a shape.
        open = nullptr;
        return true;
    };
    // Takes the next free step, reset to defaults and stamped with the current line; null, with
    // the message set, when the steps are full.
    auto newStep = [&](LevelStepKind kind) -> LevelStep* {
        if (stepCount == kMaxSteps) {
            message = "too many steps (at most " + std::to_string(kMaxSteps) + ")";
            return nullptr;
        }
        LevelStep* s = &steps[stepCount++];
        *s = LevelStep{};
        s->kind = kind;
        s->line = lineNo;
        return s;
    };
    // Reads n numbers from words[1..n] into out; false with a message naming the first bad one.
    std::string_view words[kMaxTokens];
    int wordCount = 0;
    // Each number is also checked against its range, when one is given.
    auto numbers = [&](const char* usage, int n, float* out, const Range* ranges = nullptr) -> bool {
        // The keyword counts as a word too: "scale 2 1" has three words for n = 2.
        if (wordCount != n + 1) {
            message = std::string("expected '") + usage + "'";
            return false;
        }
        for (int k = 0; k < n; ++k) {
            if (!parseFloat(words[k + 1], out[k])) {
                message = "bad number " + rl::quoted(words[k + 1]) + " in '" + usage + "'";
                return false;
            }
        }
        // A second pass, so a malformed number anywhere on the line is reported before one out of
        // range. A NaN would slip through both comparisons, but parseFloat has already refused it.
        for (int k = 0; ranges && k < n; ++k) {
            if (out[k] < ranges[k].low || out[k] > ranges[k].high) {
                message = "number " + rl::quoted(words[k + 1]) + " in '" + usage + "' is out of range (" +
                          shortNumber(ranges[k].low) + " to " + shortNumber(ranges[k].high) + ")";
                return false;
            }
        }
        return true;
    };

    bool ok = true;
    bool sawHeader = false;
    std::size_t pos = 0;
    while (ok && pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (pos > text.size() && line.empty() && lineNo > 1) break;  // text ends with a newline

        wordCount = tokenize(line, words);
        if (!sawHeader) {
            // The version line comes first, before any comment or blank line.
            int version = 0;
            if (wordCount != 2 || words[0] != kMagic || !parseInt(words[1], version)) {
                message =
                    "expected 'ridgeline-level " + std::to_string(kFormatVersion) + "' on the first line";
                ok = false;
            } else if (version != kFormatVersion) {
                message = "unsupported version " + std::to_string(version) + " (this game reads version " +
                          std::to_string(kFormatVersion) + ")";
                ok = false;
            }
            sawHeader = true;
            continue;
        }
        if (wordCount == 0) continue;
        // Only the first kMaxTokens words were stored, so an overfull line must stop here before
        // words is used.
        if (wordCount > kMaxTokens) {
            message = "too many words on the line";
            ok = false;
            break;
        }

        const std::string_view key = words[0];
        if (looksNumeric(key)) {
            // Points are in metres and box sizes in screen points, so the check below multiplies
            // by PTM_RATIO. It allows a distance up to the full side of the box, not half of it.
            float xy[2];
            if (!open) {
                message = "point outside a segment or module";
                ok = false;
            } else if (wordCount != 2 || !parseFloat(words[0], xy[0]) || !parseFloat(words[1], xy[1])) {
                message = "expected a point 'x y' in metres";
                ok = false;
            } else if (std::fabs(xy[0]) * HillTerrain::PTM_RATIO > open->size.width ||
                       std::fabs(xy[1]) * HillTerrain::PTM_RATIO > open->size.height) {
                message = "point " + rl::quoted(line.substr(0, line.find('#'))) +
                          " lies more than its box's size from the box's centre";
                ok = false;
            } else if (pointCount == kMaxPoints) {
                message = "too many points (at most " + std::to_string(kMaxPoints) + " in a level)";
                ok = false;
            } else {
                // All shapes share this one array. A shape owns the run of pointCount entries from
                // its firstPoint, and the runs stay unbroken because one shape is open at a time.
                points[pointCount++] = {xy[0], xy[1]};
                ++open->pointCount;
            }
            continue;
        }

        // Any keyword ends the open shape, so this runs before the new one is looked at, while
        // pointCount and open still belong to the old shape.
        if (!closeShape()) {
            ok = false;
            break;
        }
        // Five is the most numbers a statement takes: those of module.
        float v[5];
        if (key == "segment") {
            LevelStep* s = nullptr;
            const Range ranges[] = {kBoxSide, kBoxSide};
            // Numbers are read twice: first without ranges, so that a zero or negative side gets
            // the clearer message below, then again with them.
            ok = numbers("segment WIDTH HEIGHT", 2, v);
            if (ok && !(v[0] > 0 && v[1] > 0)) {
                message = "segment box must have a positive size";
                ok = false;
            }
            ok = ok && numbers("segment WIDTH HEIGHT", 2, v, ranges);
            // The step is taken after the checks have passed, so a bad line uses up no slot.
            if (ok && (s = newStep(LevelStepKind::Segment)) == nullptr) ok = false;
            if (ok) {
                s->shape.size = {v[0], v[1]};
                // The shape's run begins at the next free point; the point lines that follow
                // extend it.
                s->shape.firstPoint = pointCount;
                s->shape.line = lineNo;
                open = &s->shape;
                openIsModule = false;
            }
        } else if (key == "module") {
            int texture = 0;
            const Range ranges[] = {kBoxSide, kBoxSide, kAlong, kHeight, kTexture};
            ok = numbers("module WIDTH HEIGHT X Y TEXTURE", 5, v);
            if (ok && !(v[0] > 0 && v[1] > 0)) {
                message = "module box must have a positive size";
                ok = false;
            }
            ok = ok && numbers("module WIDTH HEIGHT X Y TEXTURE", 5, v, ranges);
            // "2.5" passes the range 1 to 99 as a float but is refused here, since the index must
            // be whole.
            if (ok && (!parseInt(words[5], texture) || texture < 1)) {
                message = "module texture must be a whole number from 1, not " + rl::quoted(words[5]);
                ok = false;
            }
            // Modules have their own array and limit and are not steps, so their place among the
            // segments in the file is not kept.
            if (ok && moduleCount == kMaxModules) {
                message = "too many modules (at most " + std::to_string(kMaxModules) + ")";
                ok = false;
            }
            if (ok) {
                LevelShape& m = modules[moduleCount++];
                m = LevelShape{};
                m.size = {v[0], v[1]};
                m.position = {v[2], v[3]};
                m.textureIndex = texture;
                m.firstPoint = pointCount;
                m.line = lineNo;
                open = &m;
                openIsModule = true;
            }
        } else if (key == "shift") {
            LevelStep* s = nullptr;
            // One pass is enough here, as DX may be negative or zero and needs no message of its
            // own.
            ok = numbers("shift DX", 1, v, &kShift) && (s = newStep(LevelStepKind::Shift)) != nullptr;
            if (ok) {
                s->argCount = 1;
                s->args[0] = v[0];
            }
        } else if (key == "scale") {
            LevelStep* s = nullptr;
            const Range ranges[] = {kScale, kScale};
            ok = numbers("scale SX SY", 2, v);
            if (ok && !(v[0] > 0 && v[1] > 0)) {
                message = "scale must be positive";
                ok = false;
            }
            ok = ok && numbers("scale SX SY", 2, v, ranges);
            if (ok && (s = newStep(LevelStepKind::Scale)) == nullptr) ok = false;
            if (ok) {
                s->argCount = 2;
                s->args[0] = v[0];
                s->args[1] = v[1];
            }
        } else if (const Operation* op = findOperation(key)) {
            // The usage text is derived from the table row: addStone gives "addStone X Y N",
            // createBridge "createBridge Y COUNT" and addBox1 "addBox1 X Y".
            std::string usage = std::string(op->name) + (op->args == 3         ? " X Y N"
                                                         : op->intArgFrom == 1 ? " Y COUNT"
                                                                               : " X Y");
            LevelStep* s = nullptr;
            ok = numbers(usage.c_str(), op->args, v, op->ranges);
            // Does no rounds when intArgFrom equals args. For "addReward 10 5 2.5" it starts at
            // the third argument and refuses 2.5, though that lies within 1 to 4.
            for (int k = op->intArgFrom; ok && k < op->args; ++k) {
                int whole = 0;
                if (!parseInt(words[k + 1], whole)) {
                    message =
                        "expected a whole number, not " + rl::quoted(words[k + 1]) + ", in '" + usage + "'";
                    ok = false;
                }
            }
            if (ok && (s = newStep(LevelStepKind::Call)) == nullptr) ok = false;
            if (ok) {
                // The step keeps its own copy of the name, cut to the size of its buffer, for the
                // callback that replays it.
                std::snprintf(s->name, sizeof s->name, "%s", op->name);
                s->argCount = op->args;
                for (int k = 0; k < op->args; ++k) s->args[k] = v[k];
            }
        } else {
            message = "unknown keyword " + rl::quoted(key);
            ok = false;
        }
    }
    if (ok && !sawHeader) {
        lineNo = 1;
        message = "empty file; expected 'ridgeline-level " + std::to_string(kFormatVersion) + "'";
        ok = false;
    }
    // No keyword follows the last shape, so its point count is checked here.
    if (ok) ok = closeShape();
    if (ok) {
        // The whole track, stretched, stays within what the scatter of coins, trees and obstacles
        // and the physics handle (the longest level is about 10000 points).
        double along = 0, stretch = 1;
        // Each segment counts its width plus 2, shifts add their signed DX, and the SX of the last
        // scale step multiplies the whole sum. Segments of 1000 and 500, a shift of 100 and a
        // scale of 2 give (1002 + 502 + 100) * 2 = 3208.
        for (int i = 0; i < stepCount; ++i) {
            const LevelStep& s = steps[i];
            if (s.kind == LevelStepKind::Segment) along += s.shape.size.width + 2;
            if (s.kind == LevelStepKind::Shift) along += s.args[0];
            if (s.kind == LevelStepKind::Scale) stretch = s.args[0];
        }
        if (along * stretch > kMaxTrackLength) {
            // No single line is to blame, so the error carries the file name alone.
            lineNo = 0;
            message = "the track is " + shortNumber(static_cast<float>(along * stretch)) +
                      " points long, longer than " + shortNumber(kMaxTrackLength);
            ok = false;
        }
    }

    // All parse failures end here: logged, copied out if the caller passed an error, and the
    // counts cleared so that a half-read level is not left behind.
    if (!ok) {
        LevelDataError e{file, lineNo, message};
        rl::log("%s", e.text().c_str());
        if (error) *error = e;
        clear();
    }
    return ok;
}

// ---- files

bool LevelData::readFile(const std::string& path, LevelDataError* error) {
    std::string text, reason;
    if (!rl::FileUtils::readRegularFile(path, kMaxFileBytes, text, &reason)) {
        LevelDataError e{path, 0, "cannot open the level file: " + reason};
        rl::log("%s", e.text().c_str());
        if (error) *error = e;
        // An unreadable file must not leave the previously loaded level in place.
        clear();
        return false;
    }
    return parse(text, path, error);
}

// ---- replay

void LevelData::createLevel(HillTerrain& terrain, const std::function<void(const LevelStep&)>& call) const {
    // Steps run in file order, and the order matters: shift and scale change the terrain's state
    // between one segment and the next.
    for (int i = 0; i < stepCount; ++i) {
        const LevelStep& s = steps[i];
        switch (s.kind) {
            case LevelStepKind::Segment:
                terrain.generateHillsFromVerts(shapePoints(s.shape), s.shape.pointCount, s.shape.size);
                break;
            case LevelStepKind::Shift:
                // Shifts add up, so 50 and then -20 move the offset by 30 in all, while a scale
                // step replaces the scale before it.
                terrain.hillOffsetX += s.args[0];
                break;
            case LevelStepKind::Scale:
                terrain.terrainScale = {s.args[0], s.args[1]};
                break;
            case LevelStepKind::Call:
                // With an empty function the object and bridge calls are skipped and the terrain
                // steps still run.
                if (call) call(s);
                break;
        }
    }
}

// Separate from createLevel(), so the caller decides when the modules are added; they go in file
// order, each with its own run of points.
void LevelData::createModules(HillTerrain& terrain) const {
    for (int i = 0; i < moduleCount; ++i) {
        const LevelShape& m = modules[i];
        terrain.addDynamicModule(shapePoints(m), m.pointCount, m.size, m.position, m.textureIndex);
    }
}
