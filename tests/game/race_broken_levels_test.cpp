// A level that cannot be built never runs: whatever is wrong with its file (missing, empty, cut,
// a wrong first line, a track that ends at the start), the race scene is refused with the file in
// the log, the player is taken back to the level boards, and no score, coin or lock is stored.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "menus/SceneFlow.h"
#include "menus/levelLayer.h"
#include "race_rig.h"
#include "scene/Scene.h"

using statetest::LogRecorder;
using statetest::ScratchDir;

TEST_F(RaceTest, ALevelThatCannotBeBuiltNeverRunsAndStoresNothing) {
    struct Case {
        const char* what;
        const char* text;  // null: no file at all
        const char* logged;
    };
    const Case cases[] = {
        {"missing", nullptr, "can not open file "},
        {"empty", "", "level02.txt:1: expected 'ridgeline-level 1'"},
        {"cut inside a point line", "ridgeline-level 1\nsegment 1600 240\n-12.45",
         "level02.txt:3: expected a point"},
        {"a wrong first line", "ridgeline-levle 1\nsegment 1600 240\n0 0\n",
         "level02.txt:1: expected 'ridgeline-level 1'"},
        {"a track that ends at the start", "ridgeline-level 1\nsegment 100 100\n0 0\n",
         "level02.txt: the track is 102 points long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir levels, profileDir;
        // Level 1 as it is, so the folder is a level folder; level 2 broken.
        {
            std::ifstream in(RL_SOURCE_DIR "/game/levels/level01.txt", std::ios::binary);
            std::ofstream(levels.file("level01.txt"), std::ios::binary) << in.rdbuf();
        }
        if (c.text) std::ofstream(levels.file("level02.txt"), std::ios::binary) << c.text;

        RaceSetup s = setupFor(2);
        s.levelDir = levels.path();
        s.profileDir = profileDir.path();
        LogRecorder log;
        rl::setTraceEnabled(true);
        start(s);
        EXPECT_EQ(race(), nullptr) << "no race layer is built";
        EXPECT_TRUE(log.has(c.logged)) << (log.lines.empty() ? std::string() : log.lines.back());
        EXPECT_TRUE(log.has("race: level 2 cannot be built"));
        frames(180);
        EXPECT_FALSE(log.has("trace: race end")) << "a race that never ran cannot pass";

        // From the level board, the choice leads back to the boards.
        rl::Scene* next = sceneForRace();
        ASSERT_NE(next, nullptr);
        bool boards = false;
        for (rl::Node* child : next->getChildren())
            boards = boards || dynamic_cast<levelLayer*>(child) != nullptr;
        EXPECT_TRUE(boards);

        GameState::flushSharedGameState();
        EXPECT_TRUE(profileDir.entries().empty()) << "nothing stored";
        EXPECT_EQ(GameState::sharedGameState()->getScore(2), 0);
        EXPECT_EQ(GameState::sharedGameState()->getScore(3), 0);
        fixture.reset();
    }
}
