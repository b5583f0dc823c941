// Input scripts.
//   1. reading numbers and words
//   2. parse(): one command a line, checked against the fingers that are down at that point
//   3. runFrame(): the player
#include "InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "DeviceMapper.h"
#include "base/Files.h"
#include "base/Quoted.h"

namespace host {

namespace {

// ---- 1. reading numbers and words ------------------------------------------------------------------

bool toLong(const std::string& s, long& out) {
    // Digits only, so a minus sign is refused and the result is never negative. The 12-character
    // cap keeps the value within a 64-bit long. On failure out is left untouched.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 12) return false;
    out = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

bool toFloat(const std::string& s, float& out) {
    // Needed because strtof on an empty string stops at its terminator, which the check of *end
    // below would take for a complete number 0.
    if (s.empty()) return false;
    // strtof sets errno only on an error, so a stale ERANGE from an earlier call would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // A number must use up the whole word: "12px" stops at 'p' and is refused, as is "1e60", which
    // overflows a float.
    if (errno == ERANGE || *end != '\0' || !std::isfinite(v)) return false;
    // strtof also reads "inf", "nan" and hex floats; a script has plain decimals only.
    if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    out = v;
    return true;
}

// Splits on any whitespace, so a carriage return left by a CRLF line ending disappears, and a file
// name given to shot cannot contain spaces.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

struct LineError {
    std::string what;
};

// Argument readers that throw LineError inside parse(); nothing escapes parse().
float coordinate(const std::vector<std::string>& w, std::size_t i) {
    float v;
    if (!toFloat(w[i], v)) throw LineError{rl::quoted(w[i]) + " is not a number"};
    return v;
}

int fingerId(const std::vector<std::string>& w, std::size_t i) {
    long v;
    // The range is tested while the value is still a long, before the cast to int. Passing it also
    // makes the id a valid index into down and fingerAt_, and keeps it off kTapFinger.
    if (!toLong(w[i], v) || v > InputScript::kMaxFingerId)
        throw LineError{"finger id must be 0 to " + std::to_string(InputScript::kMaxFingerId) + ", got " +
                        rl::quoted(w[i])};
    return static_cast<int>(v);
}

void expectArgs(const std::vector<std::string>& w, std::size_t n, const char* form) {
    // Must run before a command's arguments are read, as the readers index w unchecked. The
    // subtraction cannot wrap because parse() skips lines without words.
    if (w.size() - 1 != n) {
        std::string what = w.size() - 1 < n ? "missing arguments" : "too many arguments";
        throw LineError{what + ": expected '" + form + "'"};
    }
}

}  // namespace

// ---- 2. parse() ------------------------------------------------------------------------------------

bool InputScript::parse(const std::string& text, const std::string& name, InputScript& out,
                        std::string& error) {
    using Kind = ScriptCommand::Kind;
    // Built apart and moved into out only once every line has passed, so a failed parse leaves the
    // caller's script as it was.
    InputScript script;
    // Follows which fingers would be down at each line, as if the script were playing. A finger
    // still down at the end is accepted.
    std::vector<bool> down(kMaxFingerId + 1, false);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines count too, so the number in an error matches the text file.
        ++number;
        std::size_t hash = line.find('#');
        // A '#' cuts the line even inside a word: "shot a#1.png" becomes "shot a".
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = number;
        const std::string& cmd = w[0];
        try {
            if (cmd == "wait") {
                expectArgs(w, 1, "wait N");
                c.kind = Kind::Wait;
                // "wait 0" is accepted; the player passes over it without using up a frame.
                if (!toLong(w[1], c.frames))
                    throw LineError{"wait needs a whole number of frames, got " + rl::quoted(w[1])};
            } else if (cmd == "tap") {
                expectArgs(w, 2, "tap X Y");
                c.kind = Kind::Tap;
                c.point = {coordinate(w, 1), coordinate(w, 2)};
            } else if (cmd == "down" || cmd == "move") {
                expectArgs(w, 3, cmd == "down" ? "down ID X Y" : "move ID X Y");
                c.kind = cmd == "down" ? Kind::Down : Kind::Move;
                c.id = fingerId(w, 1);
                c.point = {coordinate(w, 2), coordinate(w, 3)};
                if (c.kind == Kind::Down && down[c.id])
                    throw LineError{"finger " + std::to_string(c.id) + " is already down"};
                if (c.kind == Kind::Move && !down[c.id])
                    throw LineError{"finger " + std::to_string(c.id) + " is not down"};
                // Changes the state only for down; a move gets here only when its finger is
                // already down.
                down[c.id] = true;
            } else if (cmd == "up") {
                expectArgs(w, 1, "up ID");
                c.kind = Kind::Up;
                c.id = fingerId(w, 1);
                if (!down[c.id]) throw LineError{"finger " + std::to_string(c.id) + " is not down"};
                down[c.id] = false;
            } else if (cmd == "back" || cmd == "background" || cmd == "foreground" || cmd == "quit") {
                expectArgs(w, 0, cmd.c_str());
                c.kind = cmd == "back"         ? Kind::Back
                         : cmd == "background" ? Kind::Background
                         : cmd == "foreground" ? Kind::Foreground
                                               : Kind::Quit;
            } else if (cmd == "tilt") {
                expectArgs(w, 1, "tilt X");
                c.kind = Kind::Tilt;
                c.tilt = coordinate(w, 1);
                // Both ends are allowed. NaN, which would slip through these comparisons, has
                // already been refused by toFloat.
                if (c.tilt < -1 || c.tilt > 1)
                    throw LineError{"tilt must be between -1 and 1 g, got " + w[1]};
            } else if (cmd == "key") {
                expectArgs(w, 2, "key NAME down|up");
                c.kind = Kind::Key;
                // Stores the mapper's spelling, so "w" is kept as "W" and the player can pass the
                // name on as it is.
                c.key = DeviceMapper::canonicalKey(w[1]);
                if (c.key.empty()) {
                    std::string known;
                    for (const auto& k : DeviceMapper::mappedKeys()) known += (known.empty() ? "" : ", ") + k;
                    throw LineError{"unknown key " + rl::quoted(w[1]) + " (one of " + known + ")"};
                }
                if (w[2] != "down" && w[2] != "up")
                    throw LineError{"key needs down or up, got " + rl::quoted(w[2])};
                c.down = w[2] == "down";
            } else if (cmd == "shot") {
                expectArgs(w, 1, "shot FILE");
                c.kind = Kind::Shot;
                c.file = w[1];
            } else {
                throw LineError{"unknown command " + rl::quoted(cmd)};
            }
        } catch (const LineError& e) {
            error = "script " + name + ":" + std::to_string(number) + ": " + e.what;
            return false;
        }
        script.commands_.push_back(c);
    }
    out = std::move(script);
    return true;
}

bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
    // Only a regular file of a sensible size: /dev/zero or a FIFO would never end, and a folder
    // would run silently with no script.
    std::string text, reason;
    if (!rl::FileUtils::readRegularFile(path, kMaxFileBytes, text, &reason)) {
        error = "script " + path + ": cannot read: " + reason;
        return false;
    }
    return parse(text, path, out, error);
}

// ---- 3. runFrame() ---------------------------------------------------------------------------------

void InputScript::runFrame(ScriptTarget& target) {
    using Kind = ScriptCommand::Kind;
    // The count drops once a frame and the commands resume in the frame where it reaches 0. With
    // "wait 3" read in frame 10, frames 11 and 12 return here with 2 and 1 left, and frame 13 goes
    // on.
    if (waitLeft_ > 0 && --waitLeft_ > 0) return;
    // The lift comes before any further command, so of two taps in a row the second finds the
    // finger up again. While it is pending, finished() stays false, so a tap on the last line is
    // still released.
    if (tapPending_) {
        target.scriptTouchUp(kTapFinger, tapPoint_);
        tapPending_ = false;
    }
    while (next_ < commands_.size()) {
        // Advanced before the command runs, so the cases that return resume at the following
        // command instead of repeating this one.
        const ScriptCommand& c = commands_[next_++];
        switch (c.kind) {
            case Kind::Wait:
                if (c.frames > 0) {
                    // The frame that reads the wait ends here; the commands after it run c.frames
                    // frames later.
                    waitLeft_ = c.frames;
                    return;
                }
                break;
            case Kind::Tap:
                target.scriptTouchDown(kTapFinger, c.point);
                tapPoint_ = c.point;
                tapPending_ = true;
                // Ends the frame with the finger down, so the press and the lift fall in different
                // frames.
                waitLeft_ = 1;
                return;
            case Kind::Down:
                // The up command carries no coordinates, so the last point of each finger is kept
                // for its lift.
                fingerAt_[c.id] = c.point;
                target.scriptTouchDown(c.id, c.point);
                break;
            case Kind::Move:
                fingerAt_[c.id] = c.point;
                target.scriptTouchMove(c.id, c.point);
                break;
            case Kind::Up:
                // After "down 5 100 200" and "move 5 140 200", "up 5" lifts at (140, 200). parse()
                // has made sure that a down came first.
                target.scriptTouchUp(c.id, fingerAt_[c.id]);
                break;
            case Kind::Back:
                target.scriptBack();
                break;
            case Kind::Tilt:
                target.scriptTilt(c.tilt);
                break;
            case Kind::Key:
                target.scriptKey(c.key, c.down);
                break;
            case Kind::Background:
                target.scriptBackground();
                break;
            case Kind::Foreground:
                target.scriptForeground();
                break;
            case Kind::Shot:
                // The picture is taken once this frame is drawn; what follows the shot waits for the
                // next frame, so it cannot show up half done in the picture.
                target.scriptShot(c.file);
                // Also keeps finished() false until the next call when the shot is the last
                // command.
                waitLeft_ = 1;
                return;
            case Kind::Quit:
                target.scriptQuit();
                // Drops the commands after quit. No wait or tap can be pending at this point, so
                // finished() is true from here on.
                next_ = commands_.size();
                return;
        }
    }
}

}  // namespace host
