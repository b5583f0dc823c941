#pragma once
// Input scripts: one command a line, '#' starts a comment, coordinates in design points (origin at the
// bottom left). The whole file is parsed and checked before the run starts; the player then hands each
// frame's commands to a ScriptTarget (the host, or a test).
//
//   wait N           advance N frames
//   tap X Y          finger down at (X, Y), up one frame later (the tap takes that frame)
//   down ID X Y      finger ID (0..99) goes down     move ID X Y   it moves     up ID   it lifts
//   back             the back key
//   tilt X           accelerometer x in g (-1..1), held until the next tilt
//   key NAME down|up a desktop key (Up, Down, Left, Right, W, A, S, D, Escape, Backspace, F11, R)
//   background       the application goes to the background;  foreground   and comes back
//   shot FILE        write the frame drawn with the commands before it as PNG; the commands after it
//                    run from the next frame on (the shot takes that frame)
//   quit             end the run
#include <cstddef>
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace host {

// What a script drives.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void scriptTouchDown(int id, rl::Vec2 p) = 0;
    virtual void scriptTouchMove(int id, rl::Vec2 p) = 0;
    virtual void scriptTouchUp(int id, rl::Vec2 p) = 0;
    virtual void scriptBack() = 0;
    virtual void scriptTilt(float x) = 0;
    virtual void scriptKey(const std::string& name, bool down) = 0;
    virtual void scriptBackground() = 0;
    virtual void scriptForeground() = 0;
    virtual void scriptShot(const std::string& file) = 0;
    virtual void scriptQuit() = 0;
};

struct ScriptCommand {
    enum class Kind { Wait, Tap, Down, Move, Up, Back, Tilt, Key, Background, Foreground, Shot, Quit };
    Kind kind = Kind::Wait;
    int line = 0;
    long frames = 0;    // wait
    int id = 0;         // down, move, up
    rl::Vec2 point;     // tap, down, move
    float tilt = 0;     // tilt
    std::string key;    // key: canonical name
    bool down = false;  // key
    std::string file;   // shot
};

class InputScript {
public:
    static constexpr int kMaxFingerId = 99;
    static constexpr int kTapFinger = 100;  // the finger of `tap`, apart from the script's own ids

    // Parses a whole script. On failure `error` is "script NAME:LINE: what is wrong".
    static bool parse(const std::string& text, const std::string& name, InputScript& out, std::string& error);
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
    static bool load(const std::string& path, InputScript& out, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

    // Called once per frame before the director's frame: runs the commands due in this frame.
    void runFrame(ScriptTarget& target);
    bool finished() const { return next_ >= commands_.size() && waitLeft_ == 0 && !tapPending_; }

private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    long waitLeft_ = 0;
    bool tapPending_ = false;
    rl::Vec2 tapPoint_;
    std::vector<rl::Vec2> fingerAt_ = std::vector<rl::Vec2>(kMaxFingerId + 1);
};

}  // namespace host
