#pragma once
// The main menu, the hub of the game: Play (chapter selection), More games (the maker's site),
// Shop (garage), About, the sound and difficulty toggles, drifting clouds over a turning sun and
// earth, and a two-step exit notice on the back key. Ten seconds after it is built it asks for an
// ad pause once.
#include "scene/Layer.h"

namespace rl {
class Scene;
class Sprite;
class Menu;
class MenuItem;
class MenuItemToggle;
}  // namespace rl

class mainMenuLayer : public rl::Layer {
public:
    // Seeds the random generator with the time (or the host's fixed seed) first.
    static rl::Scene* scene();
    static mainMenuLayer* create();
    bool init() override;

    // --- buttons
    void actionPlay(rl::Ref* sender);
    void actionScore(rl::Ref* sender);  // More games
    void actionShop(rl::Ref* sender);
    void actionAbout(rl::Ref* sender);
    void musicButtonTapped(rl::Ref* sender);
    void modeTapped(rl::Ref* sender);
    void actionYes(rl::Ref* sender);
    void actionNo(rl::Ref* sender);
    void actionNod(rl::Ref* sender);

    // --- back key and exit notice
    void keyBackClicked() override;
    void setKeypad();
    void showExitNotice();
    void setMenuEnabled(bool enabled);

    // --- timers
    void clockIt(float dt);
    void updateClouds();
    void idleWork();

    // --- builders, called once from init in this order
    void showMusicButton();
    void showFTMenu();
    void addClouds();
    void displayMainMenu();
    void showMode();

    // Children of the layer (the scene graph owns them).
    rl::Menu* buttonMenu = nullptr;
    rl::Sprite* clouds[3] = {};
    rl::MenuItem* exitYesButton = nullptr;  // null until the notice is built
    rl::MenuItem* exitNoButton = nullptr;
    rl::Sprite* exitNoticeSprite = nullptr;
    rl::MenuItem* playButton = nullptr;
    rl::MenuItem* moreGamesButton = nullptr;
    rl::MenuItem* shopButton = nullptr;
    rl::Sprite* titleSprite = nullptr;
    int lastModeSpinTime = 0;  // wall-clock second of the mode toggle's last spin
    rl::Menu* modeMenu = nullptr;
    rl::Sprite* sunSprite = nullptr;
    rl::Sprite* earthSprite = nullptr;
    rl::MenuItemToggle* musicToggle = nullptr;
    rl::MenuItemToggle* modeToggle = nullptr;
    rl::Menu* aboutMenu = nullptr;

    // Tags of the actions that slide the menus (a new slide replaces one under way) and spin the
    // mode toggle.
    static constexpr int kSlideActionTag = 0x6D6D01;
    static constexpr int kSpinActionTag = 0x6D6D02;

    mainMenuLayer() = default;

private:
    void leave(rl::Scene* (*target)());
    void slide(rl::Node* node, rl::Vec2 to, float easeRate, float delay = 0);
    void showNotice(bool shown);
};
