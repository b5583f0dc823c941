// libFuzzer target for the level-file reader: whatever a level file holds, reading it must not
// crash, and a level it accepts must be one the race can build: every count inside its table,
// every shape's points inside the point table, every number finite and small enough to become a
// pixel position (the terrain turns them into ints).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/Log.h"
#include "levels/LevelData.h"

namespace {

// A level is a few tens of thousands of pixels long; far past that a number is a typing error
// (or worse: it overflows the int it becomes).
constexpr float kLargestSensible = 1e7f;

[[noreturn]] void fail(const char* what, double value) {
    std::fprintf(stderr, "level_fuzz: %s (%g)\n", what, value);
    std::abort();
}

void checkNumber(float v, const char* what) {
    if (!std::isfinite(v) || std::fabs(v) > kLargestSensible) fail(what, v);
}

void checkShape(const LevelData& level, const LevelShape& s) {
    if (s.firstPoint < 0 || s.pointCount < 0 || s.firstPoint + s.pointCount > level.pointCount)
        fail("shape points outside the point table", s.firstPoint + s.pointCount);
    checkNumber(s.size.width, "shape width");
    checkNumber(s.size.height, "shape height");
    checkNumber(s.position.x, "module x");
    checkNumber(s.position.y, "module y");
    const rl::Vec2* p = level.shapePoints(s);
    for (int i = 0; i < s.pointCount; ++i) {
        checkNumber(p[i].x, "point x");
        checkNumber(p[i].y, "point y");
    }
}

void checkLevel(const LevelData& level) {
    if (level.stepCount < 0 || level.stepCount > LevelData::kMaxSteps) fail("step count", level.stepCount);
    if (level.moduleCount < 0 || level.moduleCount > LevelData::kMaxModules)
        fail("module count", level.moduleCount);
    if (level.pointCount < 0 || level.pointCount > LevelData::kMaxPoints)
        fail("point count", level.pointCount);
    for (int i = 0; i < level.stepCount; ++i) {
        const LevelStep& s = level.steps[i];
        if (s.argCount < 0 || s.argCount > 3) fail("argument count", s.argCount);
        for (int a = 0; a < s.argCount; ++a) checkNumber(s.args[a], "step argument");
        if (s.kind == LevelStepKind::Segment) checkShape(level, s.shape);
        if (s.kind == LevelStepKind::Call && LevelData::argumentCount(s.name) != s.argCount)
            fail("operation with the wrong argument count", s.argCount);
    }
    for (int i = 0; i < level.moduleCount; ++i) checkShape(level, level.modules[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rl::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // LevelData holds its tables inline (tens of kilobytes): keep it off the stack.
    static LevelData level;
    LevelDataError error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (level.parse(text, "fuzz.txt", &error)) {
        checkLevel(level);
    } else {
        // A refused level is left empty, so nothing of it can be built.
        if (level.stepCount != 0 || level.moduleCount != 0)
            fail("refused level not emptied", level.stepCount);
        if (error.message.empty()) fail("refused without a reason", error.line);
    }
    return 0;
}
