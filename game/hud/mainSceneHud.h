#pragma once
// The layer over the race: level, coins and seconds at the right edge, the progress marker at the
// bottom, short messages (coins won or lost, the time-out), and the pause overlay. In touch
// steering mode it also owns the four control buttons, which the race reads every frame.
//
// Sections: building · what the race tells it · pause · control buttons.
#include "base/Geometry.h"
#include "scene/Layer.h"

namespace rl {
class ControlButton;
class LabelTTF;
class Node;
class Sprite;
}  // namespace rl

class mainSceneLayer;

class mainSceneHud : public rl::Layer {
public:
    static mainSceneHud* create();
    bool init() override;

    // --- building
    void showInfo();
    void showWay();
    // The four buttons of touch mode; the race reads them, null-safe, through the members below.
    void initControlButtons();

    // --- what the race tells it
    void setWay(float fraction);  // bike x / track end; not clamped
    void setInfo(int goodsLeft, int secondsLeft, int score);
    void AlertClock();   // five seconds left
    void showTimeOut();  // "Time out!"
    // "+n COIN(S)" or "-n COINS" at a screen point.
    void ChangeCoins(rl::Vec2 screenPoint, int amount);

    // --- pause: stops the race layer's timers and actions and lays the pause overlay over it
    void actionPause();
    void removePause();
    void enableButtons(bool on);

    // --- control buttons (touch mode; all null in tilt mode)
    rl::ControlButton* accelerateButton = nullptr;
    rl::ControlButton* brakeButton = nullptr;
    rl::ControlButton* clockwiseButton = nullptr;
    rl::ControlButton* counterclockwiseButton = nullptr;
    // Whether a button exists and is held.
    static bool isHeld(const rl::ControlButton* button);
    // Where a button sits on the screen (design points), for the keys that stand for it; false
    // when it does not exist.
    static bool screenPointOf(const rl::ControlButton* button, rl::Vec2& point);

    mainSceneLayer* raceLayer = nullptr;  // not owned: set by the race scene's builder
    rl::Node* pauseLayer = nullptr;       // the open pause overlay, a child of this layer
    rl::LabelTTF* levelLabel = nullptr;
    rl::LabelTTF* coinsLabel = nullptr;
    rl::LabelTTF* clockLabel = nullptr;
    rl::Sprite* progressBoard = nullptr;
    rl::Sprite* progressMarker = nullptr;

    mainSceneHud() = default;
};
