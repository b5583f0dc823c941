#pragma once
// Moving between screens. Every screen change replaces the running scene with a fresh scene of the
// target screen through a 0.5 s fade through black; nothing is pushed or popped.
//
// The builders hand out a new, autoreleased scene of their screen.
namespace rl {
class Scene;
}

rl::Scene* sceneForSplash();
rl::Scene* sceneForMainMenu();
rl::Scene* sceneForAbout();
rl::Scene* sceneForChapters();  // chapter selection with its level boards
rl::Scene* sceneForGarage();
rl::Scene* sceneForSteerChooser();
// The race of GameManager's currentLevel; a level outside 1..90 is logged and gives the chapter
// selection instead.
rl::Scene* sceneForRace();
rl::Scene* sceneForResult();
// Entering a level from the level board: the steering chooser while GameManager's askSteerMode is
// set, else the race straight away.
rl::Scene* sceneForLevelStart();

// The fade through black to `scene`; a null scene is logged and changes nothing.
void goToScene(rl::Scene* scene);
// The race of GameManager's currentLevel afresh, with no fade: a restart key means at once.
void restartRace();

constexpr float kSceneFadeSeconds = 0.5f;
