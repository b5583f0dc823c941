// Input scripts: every command parses, malformed lines report file and line, and the player hands
// each command over on the right frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "InputScript.h"

using host::InputScript;
using host::ScriptCommand;

namespace {

// Writes what the script drives as one line per call, prefixed by the frame number.
class Recorder : public host::ScriptTarget {
public:
    // Advanced by whoever drives the script, not by the recorder: play() uses it as its loop
    // counter, while a test that calls runFrame itself can leave it at 0.
    int frame = 0;
    std::vector<std::string> calls;
    void add(const std::string& s) { calls.push_back(std::to_string(frame) + " " + s); }
    // Stream formatting drops trailing zeros, so a point of 5 and 6 comes out as "5,6" and the
    // expected lists can be written the way the script is.
    static std::string pt(rl::Vec2 p) {
        std::ostringstream o;
        o << p.x << "," << p.y;
        return o.str();
    }
    void scriptTouchDown(int id, rl::Vec2 p) override { add("down " + std::to_string(id) + " " + pt(p)); }
    void scriptTouchMove(int id, rl::Vec2 p) override { add("move " + std::to_string(id) + " " + pt(p)); }
    void scriptTouchUp(int id, rl::Vec2 p) override { add("up " + std::to_string(id) + " " + pt(p)); }
    void scriptBack() override { add("back"); }
    void scriptTilt(float x) override {
        // std::to_string would give "0.250000" here; the stream gives "0.25".
        std::ostringstream o;
        o << x;
        add("tilt " + o.str());
    }
    void scriptKey(const std::string& n, bool d) override { add("key " + n + (d ? " down" : " up")); }
    void scriptBackground() override { add("background"); }
    void scriptForeground() override { add("foreground"); }
    void scriptShot(const std::string& f) override { add("shot " + f); }
    void scriptQuit() override { add("quit"); }
};

// Parses the text and runs it for the given number of frames, returning the calls in the order
// they came. The check is an EXPECT because ASSERT needs a function returning void, so after a
// parse failure the loop still runs and the caller's comparison follows.
std::vector<std::string> play(const std::string& text, int frames) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(InputScript::parse(text, "t.txt", s, error)) << error;
    Recorder r;
    for (r.frame = 0; r.frame < frames; ++r.frame) s.runFrame(r);
    return r.calls;
}

TEST(InputScript, EveryCommandParses) {
    // Mixes in the loose forms the parser accepts: a comment line, a blank line, a trailing
    // comment, a CRLF ending, an exponent and a leading tab.
    const char* text =
        "# a comment line\n"
        "\n"
        "wait 3   # trailing comment\n"
        "tap 10 20.5\r\n"
        "down 4 1 2\n"
        "move 4 -3 4e1\n"
        "up 4\n"
        "back\n"
        "tilt -0.5\n"
        "key up down\n"
        "key W up\n"
        "background\n"
        "foreground\n"
        "shot out/a.png\n"
        "\tquit\n";
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, "t.txt", s, error)) << error;
    using K = ScriptCommand::Kind;
    const std::vector<K> kinds = {K::Wait, K::Tap, K::Down,       K::Move,       K::Up,   K::Back, K::Tilt,
                                  K::Key,  K::Key, K::Background, K::Foreground, K::Shot, K::Quit};
    // Stops the test on a wrong count, since the checks below index the list directly.
    ASSERT_EQ(s.commands().size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(s.commands()[i].kind, kinds[i]) << i;
    EXPECT_EQ(s.commands()[0].frames, 3);
    EXPECT_EQ(s.commands()[0].line, 3);
    EXPECT_EQ(s.commands()[1].point, (rl::Vec2{10, 20.5f}));
    // The 4 before the point is the finger id; -3 shows that negative coordinates parse, and 4e1
    // is read as 40.
    EXPECT_EQ(s.commands()[3].point, (rl::Vec2{-3, 40}));
    EXPECT_FLOAT_EQ(s.commands()[6].tilt, -0.5f);
    EXPECT_EQ(s.commands()[7].key, "Up");  // the SDL spelling whatever the script's case
    EXPECT_TRUE(s.commands()[7].down);
    EXPECT_FALSE(s.commands()[8].down);
    EXPECT_EQ(s.commands()[11].file, "out/a.png");
}

TEST(InputScript, MalformedLinesReportFileAndLine) {
    // Each message is matched as a substring, so a case may give only the part that matters to it.
    // The finger cases fail in parse already, before any frame is run: the parser follows which
    // fingers are down.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jump 1 2", "script t.txt:2: unknown command 'jump'"},
        {"wait", "script t.txt:2: missing arguments: expected 'wait N'"},
        {"wait 2 3", "script t.txt:2: too many arguments"},
        {"wait -1", "t.txt:2: wait needs a whole number of frames"},
        {"wait 1.5", "t.txt:2: wait needs a whole number"},
        {"tap 10", "t.txt:2: missing arguments: expected 'tap X Y'"},
        {"tap ten 20", "t.txt:2: 'ten' is not a number"},
        {"tap nan 20", "t.txt:2: 'nan' is not a number"},
        {"tap 0x10 20", "t.txt:2: '0x10' is not a number"},
        {"down 100 1 1", "t.txt:2: finger id must be 0 to 99"},
        {"down x 1 1", "t.txt:2: finger id"},
        {"move 3 1 1", "t.txt:2: finger 3 is not down"},
        {"up 3", "t.txt:2: finger 3 is not down"},
        {"tilt 1.5", "t.txt:2: tilt must be between -1 and 1"},
        {"key Q down", "t.txt:2: unknown key 'Q'"},
        {"key Up pressed", "t.txt:2: key needs down or up"},
        {"shot", "t.txt:2: missing arguments: expected 'shot FILE'"},
        {"back now", "t.txt:2: too many arguments"},
    };
    for (const auto& [line, message] : cases) {
        InputScript s;
        std::string error;
        // The bad line sits between two good ones, so the reported line has to be 2, neither the
        // first nor the last.
        EXPECT_FALSE(InputScript::parse("wait 1\n" + line + "\nquit\n", "t.txt", s, error)) << line;
        EXPECT_NE(error.find(message), std::string::npos) << line << " gave: " << error;
    }
    // A finger already down, found on its own line.
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::parse("down 1 0 0\nwait 2\ndown 1 5 5\n", "t.txt", s, error));
    EXPECT_EQ(error, "script t.txt:3: finger 1 is already down");
}

TEST(InputScript, LoadReadsAFileAndNamesAMissingOne) {
    std::string path = ::testing::TempDir() + "/script_load.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // load opens the file.
    std::ofstream(path) << "tap 1 2\nbogus\n";
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::load(path, s, error));
    EXPECT_EQ(error, "script " + path + ":2: unknown command 'bogus'");
    EXPECT_FALSE(InputScript::load(path + ".missing", s, error));
    EXPECT_NE(error.find("cannot read: No such file"), std::string::npos) << error;
    std::remove(path.c_str());
}

// Bad input is quoted cut short, with control characters made visible: an error stays one line.
TEST(InputScript, ErrorsQuoteBadInputCutShort) {
    // Forty characters are what a quote keeps: 44 come back as the first 40 and "...". The 100000
    // digits are too big for any integer type and must still get the ordinary wait message, and
    // the escape byte must come back as the four visible characters \x1b.
    const std::string forty(40, 'x');
    const struct {
        std::string text, error;
    } cases[] = {
        {forty + "yyyy\n", "script t.txt:1: unknown command '" + forty + "...'"},
        {"wait " + std::string(100000, '9') + "\n",
         "script t.txt:1: wait needs a whole number of frames, got '" + std::string(40, '9') + "...'"},
        {"tap 1 \x1b[2J\n", "script t.txt:1: '\\x1b[2J' is not a number"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "t.txt", s, error));
        EXPECT_EQ(error, c.error);
    }
}

// /dev/zero or a FIFO would be read forever, a folder would run with no script at all.
TEST(InputScript, OnlyARegularFileOfASensibleSizeIsAScript) {
    const std::string fifo = ::testing::TempDir() + "/script_fifo";
    const std::string big = ::testing::TempDir() + "/script_big.txt";
    // mkfifo fails if the path exists, so a FIFO left by an interrupted run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        // The inner scope closes the stream, so the file has its full size when load looks at it.
        std::ofstream out(big);
        const std::string line = "wait 1\n";
        // Writes the first multiple of 7 bytes above the limit: with 4194304 that is 599187 lines,
        // 4194309 bytes. Each line is a valid command, so only the size can be the reason for
        // refusal.
        for (std::size_t n = 0; n <= InputScript::kMaxFileBytes; n += line.size()) out << line;
    }
    // Nothing opens the FIFO for writing, so a load that simply opened it for reading would hang
    // the test instead of failing it.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {::testing::TempDir(), "is a directory"},
        {fifo, "is a FIFO, not a regular file"},
        {big, "is larger than 4194304 bytes"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::load(c.path, s, error)) << c.path;
        EXPECT_EQ(error, "script " + c.path + ": cannot read: " + c.reason);
    }
    std::remove(fifo.c_str());
    std::remove(big.c_str());
}

TEST(InputScript, CommandsRunOnTheirFrames) {
    // The tilt runs on frame 0 and the wait uses up frames 0 and 1, so the tap lands on frame 2.
    // The ten frames go well past the quit on frame 5, which would expose a call made after it.
    auto calls = play(
        "tilt 0.25\n"
        "wait 2\n"
        "tap 5 6\n"     // frame 2, up on frame 3
        "down 7 1 1\n"  // frame 3, right after the tap's finger lifts
        "move 7 2 2\n"
        "wait 1\n"
        "up 7\n"  // lifts where it was last moved
        "key Left down\n"
        "shot a.png\n"
        "quit\n"
        "back\n",  // never reached
        10);
    // A tap uses finger 100, just outside the 0 to 99 a script may name, so it cannot clash with a
    // finger the script holds down.
    const std::vector<std::string> expected = {
        "0 tilt 0.25", "2 down 100 5,6",  "3 up 100 5,6", "3 down 7 1,1", "3 move 7 2,2",
        "4 up 7 2,2",  "4 key Left down", "4 shot a.png", "5 quit",
    };
    EXPECT_EQ(calls, expected);
}

// A shot is taken after its frame is drawn: a command after it in the script must not reach that
// frame (a tap would show a half-pressed button), so it runs on the next one.
TEST(InputScript, CommandsAfterAShotWaitForTheNextFrame) {
    // Only a shot ends the frame: the tap's finger lifts on frame 2 and shot b follows on that
    // same frame, but shot c has to wait for frame 3 and the key for frame 4.
    auto calls = play("back\nshot a.png\ntap 1 1\nshot b.png\nshot c.png\nkey Up down\n", 6);
    const std::vector<std::string> expected = {"0 back",       "0 shot a.png", "1 down 100 1,1",
                                               "2 up 100 1,1", "2 shot b.png", "3 shot c.png",
                                               "4 key Up down"};
    EXPECT_EQ(calls, expected);
}

TEST(InputScript, ConsecutiveTapsTakeAFrameEach) {
    // Both taps share finger 100, so the second can press only once the first has lifted; that
    // happens within frame 1, and two taps take three frames, not four.
    auto calls = play("tap 1 1\ntap 2 2\n", 5);
    const std::vector<std::string> expected = {"0 down 100 1,1", "1 up 100 1,1", "1 down 100 2,2",
                                               "2 up 100 2,2"};
    EXPECT_EQ(calls, expected);
}

TEST(InputScript, FinishedAfterTheLastCommand) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::parse("wait 2\nback\n", "t.txt", s, error));
    Recorder r;
    EXPECT_FALSE(s.finished());
    s.runFrame(r);
    s.runFrame(r);
    // Two frames have gone to the wait, and the back command is still to come.
    EXPECT_FALSE(s.finished());
    s.runFrame(r);
    // True straight after the frame that ran the last command, with no extra empty frame needed.
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(r.calls.size(), 1u);
}

}  // namespace
