// The command line: every option's good forms, and bad values and unknown options naming the problem.
#include <gtest/gtest.h>

#include <functional>

#include "CommandLine.h"

using host::CommandLine;
using host::Options;

namespace {

// Feeds argument lists to CommandLine::parse and checks the result it returns: ok with filled
// options, or not ok with an error text. Accepted input is a table pairing arguments with a
// predicate over the parsed Options, so a row can check one field or several together. Rejected
// input is a table pairing arguments with fragments that the error must contain. The cases share
// no state, since each parse starts from its own vector, and a new option value is covered by
// adding a row. The usage text and the version line are checked apart from parsing.
struct GoodCase {
    std::vector<std::string> args;
    std::function<bool(const Options&)> check;
};

// The defaults for level, frames and steerMode lie outside what the options accept, so "not given"
// stays distinguishable: level is 0 while the option takes 1 to 90, frames is -1 while 0 and below
// are refused, and steerMode is -1 while tilt is 0 and touch is 1.
TEST(CommandLine, DefaultsWithNoArguments) {
    // The list holds only the arguments proper, with no program name in front; the tables below
    // likewise start with an option.
    auto r = CommandLine::parse(std::vector<std::string>{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_FALSE(r.options.headless);
    EXPECT_EQ(r.options.frames, -1);
    // The seed has no spare number to mean "unset", because 0 is itself a valid seed; hence the
    // optional.
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_EQ(r.options.level, 0);
    EXPECT_EQ(r.options.steerMode, -1);
}

TEST(CommandLine, EveryOptionParses) {
    // A value may follow its option as the next argument or after an equals sign. The two differ
    // for values that begin with two dashes: --screenshot=--odd.png is taken literally, whereas
    // --screenshot followed by --headless counts as a missing value. The seed 4294967295 is the
    // largest 32-bit unsigned number.
    const std::vector<GoodCase> cases = {
        {{"--window", "800x600"},
         [](const Options& o) { return o.windowWidth == 800 && o.windowHeight == 600; }},
        {{"--window=1920X1080"},
         [](const Options& o) { return o.windowWidth == 1920 && o.windowHeight == 1080; }},
        {{"--fullscreen"}, [](const Options& o) { return o.fullscreen; }},
        {{"--headless"}, [](const Options& o) { return o.headless; }},
        {{"--frames", "120"}, [](const Options& o) { return o.frames == 120; }},
        {{"--screenshot", "out.png"}, [](const Options& o) { return o.screenshot == "out.png"; }},
        {{"--screenshot=--odd.png"}, [](const Options& o) { return o.screenshot == "--odd.png"; }},
        {{"--script", "s.txt"}, [](const Options& o) { return o.script == "s.txt"; }},
        {{"--seed", "0"}, [](const Options& o) { return o.seed && *o.seed == 0u; }},
        {{"--seed", "4294967295"}, [](const Options& o) { return o.seed && *o.seed == 4294967295u; }},
        {{"--data-dir", "/tmp/p"}, [](const Options& o) { return o.dataDir == "/tmp/p"; }},
        {{"--lang", "zh"}, [](const Options& o) { return o.lang == "zh"; }},
        {{"--lang", "en"}, [](const Options& o) { return o.lang == "en"; }},
        {{"--level", "1"}, [](const Options& o) { return o.level == 1; }},
        {{"--level", "90"}, [](const Options& o) { return o.level == 90; }},
        {{"--steer", "tilt"}, [](const Options& o) { return o.steerMode == 0; }},
        {{"--steer", "touch"}, [](const Options& o) { return o.steerMode == 1; }},
        {{"--difficulty", "hard"}, [](const Options& o) { return o.difficulty == 1; }},
        {{"--host", "geneAD:3=1", "--host", "hasGS:102=7"},
         [](const Options& o) {
             // Comparing whole vectors checks that a repeated --host adds to the list in the order
             // given: geneAD:3=1 becomes name geneAD, code 3, answer 1, followed by the hasGS
             // entry.
             return o.hostAnswers == std::vector<host::HostAnswer>{{"geneAD", 3, 1}, {"hasGS", 102, 7}};
         }},
        {{"--host", "hasGS:101=-1"}, [](const Options& o) { return o.hostAnswers.at(0).answer == -1; }},
        {{"--trace"}, [](const Options& o) { return o.trace; }},
        {{"--help"}, [](const Options& o) { return o.help; }},
        {{"--version"}, [](const Options& o) { return o.version; }},
        {{"--replay", "run.rlr"}, [](const Options& o) { return o.replay == "run.rlr"; }},
        {{"--level", "3", "--record", "run.rlr"},
         [](const Options& o) { return o.level == 3 && o.record == "run.rlr"; }},
        {{"--headless", "--frames", "600", "--level", "7", "--steer", "touch"},
         [](const Options& o) { return o.headless && o.frames == 600 && o.level == 7 && o.steerMode == 1; }},
    };
    for (const auto& c : cases) {
        auto r = CommandLine::parse(c.args);
        // Fatal on purpose: options of a failed parse say nothing, so the first refused row ends
        // the test and the later rows do not run.
        ASSERT_TRUE(r.ok) << c.args[0] << ": " << r.error;
        EXPECT_TRUE(c.check(r.options)) << c.args[0];
    }
}

// Rows sit just past the accepted limits, such as level 0 and 91 around 1 to 90, or seed
// 4294967296, one above the 32-bit maximum. Some refusals concern combinations: --record without
// --level, and --replay together with --level.
TEST(CommandLine, BadInputNamesTheProblem) {
    // Each error must name the option (or argument) and, for values, the value itself.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"--bogus"}, {"unknown option", "--bogus"}},
        {{"stray"}, {"unexpected argument", "stray"}},
        {{"--window", "800"}, {"--window", "'800'"}},
        {{"--window", "0x600"}, {"--window", "'0x600'"}},
        {{"--window", "800x600x2"}, {"--window"}},
        {{"--window"}, {"--window", "needs a value"}},
        {{"--frames", "0"}, {"--frames", "'0'"}},
        {{"--frames", "-3"}, {"--frames", "'-3'"}},
        {{"--frames", "12abc"}, {"--frames", "'12abc'"}},
        {{"--frames", "99999999999999999999999"}, {"--frames"}},
        {{"--screenshot", "--headless"}, {"--screenshot", "needs a value"}},
        {{"--seed", "-1"}, {"--seed", "'-1'"}},
        {{"--seed", "4294967296"}, {"--seed", "'4294967296'"}},
        {{"--lang", "fr"}, {"--lang", "'fr'", "en or zh"}},
        {{"--level", "0"}, {"--level", "'0'", "1 to 90"}},
        {{"--level", "91"}, {"--level", "'91'"}},
        {{"--steer", "wheel"}, {"--steer", "'wheel'", "tilt or touch"}},
        {{"--difficulty", "1"}, {"--difficulty", "easy or hard"}},
        {{"--host", "geneAD3=0"}, {"--host", "NAME:CODE=ANSWER"}},
        {{"--host", "adMob:3=0"}, {"--host", "adMob"}},
        {{"--host", "geneAD:9=0"}, {"--host", "geneAD codes are 1 to 8"}},
        {{"--host", "hasGS:100=0"}, {"--host", "101 to 102"}},
        {{"--host", "hasGS:101=yes"}, {"--host", "integer"}},
        {{"--trace=1"}, {"--trace", "takes no value"}},
        {{"--data-dir="}, {"--data-dir"}},
        {{"--record", "run.rlr"}, {"--record", "--level"}},
        {{"--replay", "run.rlr", "--level", "2"}, {"--replay", "--level"}},
        {{"--replay"}, {"--replay", "needs a value"}},
    };
    // Fragments are looked for anywhere in the message, in no fixed order. The quotes around
    // values matter: for level 0 a bare 0 would already be found in "1 to 90", but '0' matches
    // only the quoted value.
    for (const auto& [args, needles] : cases) {
        auto r = CommandLine::parse(args);
        EXPECT_FALSE(r.ok) << args[0];
        for (const auto& n : needles)
            EXPECT_NE(r.error.find(n), std::string::npos) << r.error << " lacks " << n;
    }
}

TEST(CommandLine, UsageListsEveryOptionAndVersionIsTheGames) {
    std::string u = CommandLine::usage();
    for (const char* o : {"--window", "--fullscreen", "--headless", "--frames", "--screenshot", "--script",
                          "--seed", "--data-dir", "--lang", "--level", "--steer", "--replay", "--record",
                          "--host", "--trace", "--help", "--version"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
    // Compared whole, so a change of version number has to be made here as well.
    EXPECT_EQ(CommandLine::versionLine(), "ridgeline 3.61.69");
}

}  // namespace
