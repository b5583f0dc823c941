#pragma once
// Test rig for the HUD, the contacts and the race's end: the real race scene of a level, headless,
// through RaceFixture, with the built pictures and the level files of the source tree, and helpers
// to find what the HUD shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Trace.h"
#include "bike/MotorCycle.h"
#include "director/Director.h"
#include "director/Input.h"
#include "hud/mainSceneHud.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "race_rig.h"
#include "scene/LabelTTF.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "state_support.h"

namespace hudtest {

// Every node of type T under `root`, depth first.
template <class T>
void collect(rl::Node* root, std::vector<T*>& out) {
    for (rl::Node* child : root->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        collect(child, out);
    }
}
template <class T>
std::vector<T*> findAll(rl::Node* root) {
    std::vector<T*> out;
    if (root) collect(root, out);
    return out;
}

// The picture a sprite shows ("" for none).
inline std::string pictureOf(const rl::Node* node) {
    auto* s = dynamic_cast<const rl::Sprite*>(node);
    return s && s->getTexture() ? s->getTexture()->name() : std::string();
}

// The labels of the HUD's own messages (its direct children).
inline std::vector<rl::LabelTTF*> messages(mainSceneHud* hud) {
    std::vector<rl::LabelTTF*> out;
    for (rl::Node* child : hud->getChildren())
        if (auto* l = dynamic_cast<rl::LabelTTF*>(child)) out.push_back(l);
    return out;
}

inline rl::LabelTTF* messageSaying(mainSceneHud* hud, const std::string& text) {
    for (rl::LabelTTF* l : messages(hud))
        if (l->getString() == text) return l;
    return nullptr;
}

}  // namespace hudtest

// The race rig, plus a clean input queue and what the HUD shows.
class HudRaceTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        if (IsSkipped()) return;
        if (!rl::FileUtils::exists(RL_BUILD_DIR "/assets/accelerate.png"))
            GTEST_SKIP() << "the built pictures are missing: build the assets first";
        rl::InputQueue::instance().clear();
    }
    void TearDown() override {
        RaceTest::TearDown();
        rl::InputQueue::instance().clear();
    }

    mainSceneHud* hud() const { return fixture->race()->hud; }
    rl::InputQueue& input() { return fixture->input(); }
    static GameState* profile() { return GameState::sharedGameState(); }
    static GameManager* gm() { return GameManager::sharedGameManager(); }
};
