#pragma once
// A level's ground as plain data, read from its text file: the steps of its createLevel hook in
// track order (segments of the hill line, moves of hillOffsetX, placed objects and bridges, the
// stretch) and the terrain modules of its createModules hook.
//
// File format (one file per level, "level01.txt" … "level90.txt"):
//
//   ridgeline-level 1                 first line: the format and its version
//   # a comment                       '#' starts a comment anywhere; blank lines are ignored
//   segment W H                       a hill line segment in a W × H pixel box …
//   -12.453125 -0.40625               … followed by its points, "x y" in metres from the box centre
//   shift DX                          hillOffsetX += DX (pixels)
//   createBridge 96 10                a placed object or bridge: operation name and its arguments
//   addStaticWood2 1328 105
//   scale 2 1.5                       terrainScale (sx, sy)
//   module W H X Y TEXTURE            a terrain module: box W × H with its lower-left corner at
//   -10.2375 0.703125                 (X, Y) pixels, texture "terrain<TEXTURE>.png", then its points
//
// Steps run in file order; modules are added in file order after the bike exists.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/Geometry.h"

class HillTerrain;

// One ground shape: a segment of the hill line or a terrain module.
struct LevelShape {
    rl::Size size;                       // box in pixels
    rl::Vec2 position;                   // module: the box's lower-left corner in pixels
    int textureIndex = 0;                // module: "terrain<index>.png"
    int firstPoint = 0, pointCount = 0;  // its points in LevelData::points
    int line = 0;                        // where it starts in its file
};

enum class LevelStepKind { Segment, Shift, Scale, Call };

struct LevelStep {
    LevelStepKind kind = LevelStepKind::Segment;
    int line = 0;
    LevelShape shape;    // Segment
    char name[24] = {};  // Call: the operation (addStaticBoard, createBridge, …)
    int argCount = 0;
    float args[3] = {};  // Shift: dx; Scale: sx, sy; Call: the operation's arguments
};

struct LevelDataError {
    std::string file;
    int line = 0;  // 0: the file as a whole
    std::string message;
    // "file:line: message"
    std::string text() const;
};

class LevelData {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr int kMaxSteps = 64;
    static constexpr int kMaxModules = 32;
    static constexpr int kMaxPoints = 4096;  // all points of a level's segments and modules
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static constexpr float kMaxTrackLength = 65536;  // points, stretched

    // "level07.txt" for level 7.
    static std::string fileName(int level);
    // Arguments of a placed object or bridge operation, or -1 for an unknown name.
    static int argumentCount(std::string_view operation);

    // Reads a level file; on failure logs the error with file and line, leaves the level empty
    // and returns false.
    bool readFile(const std::string& path, LevelDataError* error = nullptr);
    // The same from text already in memory; file names the text in error messages.
    bool parse(std::string_view text, const std::string& file, LevelDataError* error = nullptr);
    void clear();

    const rl::Vec2* shapePoints(const LevelShape& s) const { return points + s.firstPoint; }
    int segmentCount() const;

    // The level's createLevel: segments, moves of hillOffsetX and the stretch in file order; each
    // placed object or bridge goes to call (they belong to the race layer).
    void createLevel(HillTerrain& terrain, const std::function<void(const LevelStep&)>& call) const;
    // The level's createModules.
    void createModules(HillTerrain& terrain) const;

    int stepCount = 0;
    LevelStep steps[kMaxSteps];
    int moduleCount = 0;
    LevelShape modules[kMaxModules];
    int pointCount = 0;
    rl::Vec2 points[kMaxPoints];
};
