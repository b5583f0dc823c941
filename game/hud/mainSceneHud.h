#pragma once
// The layer over the race: a column of wooden boards at the right edge (level, coin balance,
// seconds left, pause), the progress bar with its bike marker over a miniature of the track at the
// bottom, short messages (coins won or lost, the time-out), and the pause menu. In touch steering
// mode it also holds the four control buttons, which the race reads every frame.
//
// Sections: building · what the race tells it · pause · control buttons · members.
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "scene/LabelTTF.h"
#include "scene/Layer.h"

namespace rl {
class ControlButton;
class ControlButtonSkin;
class LabelTTF;
class Ref;
class Sprite;
}  // namespace rl

class PauseLayer;
class ZoomButton;
class mainSceneLayer;

class mainSceneHud : public rl::Layer {
public:
    // The messages' sizes and lives.
    static constexpr float kMessageFontSize = 20;
    static constexpr float kCoinsMessageSeconds = 2, kCoinsMessageGrowth = 2;
    static constexpr float kTimeOutSeconds = 3, kTimeOutGrowth = 4;
    static constexpr int kMessageZ = 50;
    // A coin message stands this far ahead of and above its point (the bike), clear of the rider;
    // while earlier ones still show, the next goes one pitch higher (three rows, then round again).
    static constexpr float kCoinsMessageAhead = 60, kCoinsMessageAbove = 95, kCoinsMessagePitch = 28;
    static constexpr int kCoinsMessageRows = 3;
    static constexpr int kCoinsMessageTag = 77;  // and the next rows' tags, one a row
    // Points kept between a message (grown to its full size) and the window's edge.
    static constexpr float kMessageMargin = 4;
    static constexpr int kPauseZ = 100;  // the pause menu, above everything else
    // Half the progress bar's travel: setWay(0) and setWay(1) sit this far either side of its centre.
    static constexpr float kWayHalfSpan = 125;

    static mainSceneHud* create();
    bool init() override;

    // --- building
    void showInfo();
    void showWay();

    // --- what the race tells it
    void setWay(float fraction);  // bike x / track end; not clamped
    // Shows the profile's coin balance and the seconds left (goods and score are not shown).
    void setInfo(int goodsLeft, int secondsLeft, int score);
    void AlertClock();   // five seconds left: the clock turns red and pulses for 5 s
    void showTimeOut();  // "Time out!" in the middle of the screen
    // "+n COIN" (n = 1), "+n COINS" (n > 1) or "-n COINS" (n ≤ 0, the amount's size) above and
    // ahead of a point of the screen (the bike), stacked over the messages still showing and kept
    // inside the window for its whole life.
    void ChangeCoins(rl::Vec2 screenPoint, int amount);
    static std::string coinsMessageText(int amount);
    // The track's miniature (the race layer's way points) under the progress marker.
    void draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }
    // The level, coin and clock boards' callbacks: the boards only show.
    void actionNod(rl::Ref* sender = nullptr);
    void actionGetCoins(rl::Ref* sender = nullptr);
    void showPause(rl::Ref* sender = nullptr);

    // --- pause: stops the race layer's timers and actions and opens the pause menu over it. A
    // request while paused does nothing, so there is never more than one menu.
    void actionPause(rl::Ref* sender = nullptr);
    void removePause();
    // Shows or hides the boards of the column, the progress bar with its marker and the track's
    // miniature and, in touch mode, the four buttons.
    void enableButtons(bool on);

    // --- control buttons (touch mode): accelerate and brake at the bottom left, the two leans at the
    // bottom right, each a holdable button in a skin that shrinks its picture while held.
    void initControlButtons();
    // Whether a button exists and is held.
    static bool isHeld(const rl::ControlButton* button);
    // Where a button sits on the screen (design points), for the keys that stand for it; false
    // when it does not exist.
    static bool screenPointOf(const rl::ControlButton* button, rl::Vec2& point);

    // --- members (children of this layer, or null)
    mainSceneLayer* raceLayer = nullptr;  // not owned: set by the race scene's builder
    ZoomButton* pauseItem = nullptr;
    ZoomButton* coinsItem = nullptr;
    ZoomButton* clockItem = nullptr;
    ZoomButton* levelItem = nullptr;
    rl::Sprite* progressBoard = nullptr;
    rl::Sprite* progressMarker = nullptr;
    PauseLayer* pauseLayer = nullptr;  // the open pause menu; the menu clears it when it resumes
    bool wayShown = true;              // whether draw() lays the track's miniature over the bar
    // The miniature as last drawn, and the transform it was drawn with: the HUD does not move, so
    // it is worked out once.
    std::vector<rl::Vec2> wayDrawn;
    rl::Affine wayDrawnWith;
    std::vector<rl::RefPtr<rl::LabelTTF>> warmed;  // the messages' text, rasterised ahead
    // Coin messages made ahead, shown again once gone: a pick-up makes no label. Grows by the
    // messages showing at once.
    struct PooledMessage {
        int amount;
        rl::RefPtr<rl::LabelTTF> label;
    };
    std::vector<PooledMessage> messagePool;
    static constexpr int kPooledPerAmount = 2;
    // All null in tilt mode.
    rl::ControlButton* accelerateButton = nullptr;
    rl::ControlButton* brakeButton = nullptr;
    rl::ControlButton* clockwiseButton = nullptr;
    rl::ControlButton* counterclockwiseButton = nullptr;
    rl::ControlButtonSkin* accelerateSkin = nullptr;
    rl::ControlButtonSkin* brakeSkin = nullptr;
    rl::ControlButtonSkin* clockwiseSkin = nullptr;
    rl::ControlButtonSkin* counterclockwiseSkin = nullptr;

    mainSceneHud() = default;

private:
    // One board of the column: a menu of its own holding the item, `slot` item heights below the top.
    ZoomButton* addColumnBoard(const char* picture, const char* text, int slot, bool zooms,
                               void (mainSceneHud::*callback)(rl::Ref*));
    // Rasterises the coin messages and the time-out ahead (held in `warmed`) and makes the coin
    // messages' labels (in `messagePool`).
    void warmMessages();
    // A coin message's label as a new one looks: one of the pool that is not showing, or a new one.
    rl::LabelTTF* coinsMessage(int amount);
    // A message label that grows while it fades out, then goes.
    void flash(rl::LabelTTF* label, float seconds, float growth);
};
