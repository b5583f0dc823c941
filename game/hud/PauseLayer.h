#pragma once
// The menu over a paused race: a darkened screen with "paused", six buttons (resume, restart,
// garage, main menu, chapter selection, share) and the sound toggle. After 5 s open it gives an
// ad pause its chance.
//
// The HUD opens it: having paused the race layer's timers and actions, hidden its boards and
// buttons and set GameManager's paused flag, it calls
//     PauseLayer* menu = PauseLayer::node();
//     menu->raceLayer = raceLayer;
//     addChild(menu, 100);
//     pauseLayer = menu;
// Resume undoes all of that from this side; the four ways out leave the race scene altogether.
#include "scene/LayerColor.h"

namespace rl {
class MenuItemToggle;
class Ref;
class Scene;
}  // namespace rl
class mainSceneLayer;

class PauseLayer : public rl::LayerColor {
public:
    static constexpr float kIdleSeconds = 5.0f;
    static constexpr int kZOrder = 100;        // where the HUD adds it
    static constexpr uint8_t kDimAlpha = 160;  // the black over the stopped race
    static constexpr int kDimZ = -100;

    static PauseLayer* node();
    bool init() override;
    void setupAll();
    void showMusicButton();

    // Back to the race: its timers and actions run again, the HUD shows its boards and buttons,
    // this menu goes and GameManager's paused flag clears.
    void resumeGame(rl::Ref* sender = nullptr);
    // Away from the race (paused cleared, the race's back key off first).
    void restartGame(rl::Ref* sender = nullptr);  // a new race of the same level
    void actionGarage(rl::Ref* sender = nullptr);
    void actionMenu(rl::Ref* sender = nullptr);   // the main menu
    void chooseLevel(rl::Ref* sender = nullptr);  // the chapter selection
    void actionShare(rl::Ref* sender = nullptr);  // the menu stays open
    // The toggle's new state: 1 sound off, 0 on; saved in the profile.
    void musicButtonTapped(rl::Ref* sender);
    // The best run's ghost on or off (the profile's ghost setting), beside the sound toggle.
    void showGhostButton();
    void ghostButtonTapped(rl::Ref* sender);
    void idleWork();
    void actionNod(rl::Ref*) {}

    mainSceneLayer* raceLayer = nullptr;  // not owned; set by the HUD right after node()
    rl::MenuItemToggle* musicToggle = nullptr;
    rl::MenuItemToggle* ghostToggle = nullptr;

    rl::LayerColor* dim = nullptr;  // the dimming over the race (a child)

    PauseLayer() = default;

private:
    void leaveFor(rl::Scene* (*build)());
};
