// The built executable, run as a player or CI would: screenshots with no display, headless runs,
// scripts, traces, and the exit codes of bad command lines and scripts.
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

// Starts the built program as a child process and judges it by its exit code, its two output
// streams and the files it leaves. runGame prepares arguments and environment, waits for the end
// and returns a GameRun; readPng measures a screenshot, and raceEndLine cuts out the line by which
// two races are compared. Exit code 1 stands for a run that could not do what was asked, 2 for
// input refused at the start. The output files have fixed names within one test process, so runs
// follow one another and never overlap.
extern char** environ;

namespace {

struct GameRun {
    // Stays at -1 when the program could not be started at all, which differs from the exit codes
    // the tests expect.
    int exitCode = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string tempPath(const std::string& name) {
    // The process id keeps test programs running side by side apart; within one program the name
    // has to be unique.
    return ::testing::TempDir() + "/rl_e2e_" + std::to_string(getpid()) + "_" + name;
}

// Runs the game with no display and no audio device; output goes to files, no shell in between.
GameRun runGame(const std::vector<std::string>& args, bool offscreen = true) {
    std::string outPath = tempPath("stdout"), errPath = tempPath("stderr");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // These redirections are carried out in the child, so the test's own output is not disturbed.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string exe = RL_BUILD_DIR "/ridgeline";
    std::vector<std::string> all = {exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, so that vector must not change from here until
    // the spawn. The list ends with a null pointer, as posix_spawn requires.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // Display and driver settings of the machine running the tests are dropped, so that a
        // developer's desktop and a bare CI machine give the same result. rfind with position 0
        // tests for a prefix.
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            v.rfind("SDL_VIDEODRIVER=", 0) == 0 || v.rfind("SDL_AUDIODRIVER=", 0) == 0)
            continue;
        env.push_back(v);
    }
    if (offscreen) env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    // Keeps the profile of a run without --data-dir out of the user's own data folder.
    env.push_back("XDG_DATA_HOME=" + ::testing::TempDir());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    GameRun r;
    pid_t pid;
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal is reported as 128 plus the signal number, as shells do:
        // signal 11 becomes 139, which no test takes for a normal exit.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = readAll(outPath);
    r.err = readAll(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return r;
}

struct Picture {
    int width = 0, height = 0;
    std::size_t colours = 0;
};

Picture readPng(const std::string& path) {
    Picture p;
    SDL_Surface* raw = IMG_Load(path.c_str());
    // A missing or unreadable picture leaves the sizes at zero, and the size checks then fail.
    if (!raw) return p;
    // Converted to four bytes a pixel, so that a row can be read as 32-bit numbers whatever format
    // the file had.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return p;
    p.width = s->w;
    p.height = s->h;
    std::set<uint32_t> seen;
    // Looks at every third pixel of every third row, so the count is a lower bound on the colours
    // in the picture.
    for (int y = 0; y < s->h; y += 3) {
        // pitch is the length of a row in bytes and can exceed four times the width, so the row
        // start is worked out in bytes before the cast.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x += 3) seen.insert(row[x]);
    }
    p.colours = seen.size();
    SDL_FreeSurface(s);
    return p;
}

TEST(EndToEnd, ScreenshotWithNoDisplay) {
    std::string png = tempPath("out.png");
    GameRun r = runGame({"--frames", "120", "--screenshot", png});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p = readPng(png);
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    // More than one colour means that something was drawn over the cleared background.
    EXPECT_GT(p.colours, 1u);
    // With the built pictures and font the first screen's picture and text add many more.
    if (access(RL_BUILD_DIR "/assets/yellowstar.png", F_OK) == 0) {
        EXPECT_GT(p.colours, 50u);
    }
    std::remove(png.c_str());
}

TEST(EndToEnd, ScreenshotWithoutBeingToldTheDriver) {
    // No display and no driver chosen: the host picks offscreen drawing itself.
    std::string png = tempPath("auto.png");
    GameRun r = runGame({"--frames", "5", "--window", "640x360", "--screenshot", png}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Picture p = readPng(png);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 360);
    std::remove(png.c_str());
}

TEST(EndToEnd, HeadlessRunsItsFrames) {
    GameRun r = runGame({"--headless", "--frames", "600"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(EndToEnd, HeadlessScreenshotFailsClearly) {
    std::string png = tempPath("headless.png");
    GameRun r = runGame({"--headless", "--frames", "3", "--screenshot", png});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("screenshot " + png + " not written"), std::string::npos) << r.err;
    EXPECT_NE(access(png.c_str(), F_OK), 0);
}

// A disk that takes no more (a file size limit stands in for a full disk): the picture is reported
// as not written, the run exits 1 and no empty or cut file is left, for --screenshot and for shot.
TEST(EndToEnd, APictureTheDiskCannotTakeExitsOneAndLeavesNoFile) {
    const std::string png = tempPath("full.png"), script = tempPath("full-script.txt");
    // The shot falls after 5 waited frames, well inside the limit of 20, so the script's picture
    // is attempted before the run ends.
    std::ofstream(script) << "wait 5\nshot " << png << "\nwait 2\n";
    const std::vector<std::vector<std::string>> runs = {
        {"--frames", "20", "--window", "640x360", "--screenshot", png},
        {"--frames", "20", "--window", "640x360", "--script", script},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[4]);
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // Only the soft limit is lowered; the hard one stays, so the old value can be put back
        // afterwards. The child inherits the limit.
        small.rlim_cur = 8192;  // room for the log and the profile, not for a picture
        // Going over the limit raises SIGXFSZ, which by default ends the process. An ignored
        // signal stays ignored in the spawned program, so there the write fails with "File too
        // large" and the program can report it.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        GameRun r = runGame(args);
        // Limit and handler are put back before the checks, so that a failing check cannot leave
        // them changed for later tests.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("png: cannot write " + png + ": cannot write: File too large"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(access(png.c_str(), F_OK), 0);
    }
    std::remove(script.c_str());
}

// --level N of a level whose file is missing: the reason, exit 1, and no race (so nothing stored).
TEST(EndToEnd, ADirectRaceOfALevelThatCannotBeBuiltExitsOne) {
    const std::string root = tempPath("broken-levels");
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/levels").c_str(), 0700), 0);
    // The game is pointed at this link and looks for levels in the folder beside it, as the
    // expected message shows. Only level01 is copied there, so level 2 is missing while the
    // pictures are still found.
    ASSERT_EQ(symlink(RL_BUILD_DIR "/assets", (root + "/assets").c_str()), 0);
    {
        std::ifstream in(RL_SOURCE_DIR "/game/levels/level01.txt", std::ios::binary);
        std::ofstream(root + "/levels/level01.txt", std::ios::binary) << in.rdbuf();
    }
    // runGame copies the test's environment, so a variable set here reaches the child; it is
    // removed straight after the run.
    setenv("RIDGELINE_ASSETS", (root + "/assets").c_str(), 1);
    GameRun r =
        runGame({"--headless", "--level", "2", "--frames", "300", "--trace", "--data-dir", root + "/data"});
    unsetenv("RIDGELINE_ASSETS");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("can not open file " + root + "/levels/level02.txt"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("level 2 cannot be played"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("trace: race end"), std::string::npos) << r.err;
    EXPECT_NE(access((root + "/data/profiledata").c_str(), F_OK), 0) << "nothing stored";
    std::remove((root + "/levels/level01.txt").c_str());
    // Removes the link itself and leaves the built assets it leads to untouched.
    std::remove((root + "/assets").c_str());
    rmdir((root + "/levels").c_str());
    rmdir(root.c_str());
}

TEST(EndToEnd, ScriptDrivesTheGameAndTakesShots) {
    std::string script = tempPath("script.txt"), a = tempPath("a.png"), b = tempPath("b.png");
    std::ofstream(script) << "# a short session\n"
                          << "wait 10\n"
                          << "tap 100 100\n"
                          << "key Up down\n"
                          << "tilt 0.5\n"
                          << "wait 5\n"
                          << "shot " << a << "\n"
                          << "key Up up\n"
                          << "background\nforeground\n"
                          << "shot " << b << "\n"
                          << "quit\n";
    // The 1000 frames are a ceiling in case the script's quit does not work.
    GameRun r = runGame({"--script", script, "--frames", "1000", "--trace", "--seed", "7"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A width of 1280 shows that the picture exists, can be decoded and has the full window size.
    EXPECT_EQ(readPng(a).width, 1280);
    EXPECT_EQ(readPng(b).width, 1280);
    EXPECT_NE(r.err.find("trace: scene splashLayer"), std::string::npos) << r.err;
    for (auto* f : {&script, &a, &b}) std::remove(f->c_str());
}

TEST(EndToEnd, BadCommandLinesAndScriptsExitWithCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    std::string script = tempPath("bad.txt");
    std::ofstream(script) << "wait 1\ntap 1\n";
    const std::vector<Case> cases = {
        {{"--nope"}, "unknown option '--nope'"},
        {{"--frames", "many"}, "--frames: bad value 'many'"},
        {{"--level", "91"}, "--level: bad value '91'"},
        {{"--host", "geneAD:0=1"}, "--host: bad value 'geneAD:0=1'"},
        {{"--script", script}, "script " + script + ":2: missing arguments"},
        {{"--script", script + ".missing"}, "cannot read: No such file"},
    };
    for (const auto& c : cases) {
        GameRun r = runGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::remove(script.c_str());
}

TEST(EndToEnd, VersionAndHelp) {
    GameRun v = runGame({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // Compares the whole output, so the version line must be the only thing written to standard
    // output.
    EXPECT_EQ(v.out, "ridgeline 3.61.69\n");
    GameRun h = runGame({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_NE(h.out.find("--screenshot FILE"), std::string::npos);
}

// The race end line of a trace run.
std::string raceEndLine(const std::string& err) {
    // Takes the text from the marker to the end of its line, or an empty string if no race ended.
    // Two runs without a race would therefore compare equal, which is why the caller first insists
    // on outcome=passed.
    const std::size_t at = err.find("trace: race end");
    return at == std::string::npos ? std::string() : err.substr(at, err.find('\n', at) - at);
}

TEST(EndToEnd, ARecordedRacePlaysAgainToTheSameEndLineInAnyWindow) {
    const std::string script = tempPath("ride.txt"), run = tempPath("run.rlr"), data = tempPath("data");
    {
        std::ofstream out(script);
        // The wait is longer than the 1200 frames of the run, so Up stays held until the end.
        out << "tilt 0.002\nkey Up down\nwait 1500\n";
    }
    const GameRun recorded = runGame({"--headless", "--level", "1", "--seed", "4", "--trace", "--frames",
                                      "1200", "--script", script, "--record", run, "--data-dir", data});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string line = raceEndLine(recorded.err);
    ASSERT_NE(line.find("outcome=passed"), std::string::npos) << recorded.err;
    // The best run went beside the profile too, before the program ended.
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/replays/level01.rlr")) << recorded.err;

    // Another window shape (4:3, 480 points wide), another seed, no script: the same race.
    const GameRun played = runGame({"--headless", "--window", "1024x768", "--seed", "99", "--trace",
                                    "--replay", run, "--data-dir", data});
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(raceEndLine(played.err), line);

    // A damaged file is refused before anything starts.
    {
        // Opened for reading and writing so that the content is kept; output mode alone would
        // empty the file. One changed byte at offset 40 leaves the length as it was, so the damage
        // has to be found in the content.
        std::fstream f(run, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.put('\x7f');
    }
    const GameRun refused = runGame({"--headless", "--replay", run});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("refused: corrupt"), std::string::npos) << refused.err;

    // A --record run whose race never ends says so.
    const GameRun unended =
        runGame({"--headless", "--level", "1", "--frames", "30", "--record", run + "2", "--data-dir", data});
    // Thirty frames are too few to finish the level, so there is nothing to record, and the run
    // reports that as a failure.
    EXPECT_EQ(unended.exitCode, 1);
    EXPECT_NE(unended.err.find("no race ended"), std::string::npos) << unended.err;
    std::remove(script.c_str());
    std::remove(run.c_str());
    // The folder holds the profile and the stored replays by now, so it is removed with everything
    // in it.
    std::filesystem::remove_all(data);
}

}  // namespace
