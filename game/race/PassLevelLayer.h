#pragma once
// The screen after every race: how it ended (passed, passed the last level, time up, crashed), the
// score counting up on its board, the stars, a better bike to look at, drifting clouds, and the
// ways onward (next level, retry, chapter selection, garage, the main menu on the back key) with a
// video offer that doubles the race's coins or, after a failed race, skips the level.
//
// Sections of the class: the scene · building · the clock · ways onward · video offer · state.
// Everything it shows comes from GameManager (raceOutcome, lastScore, raceCoins, failReason,
// currentLevel).
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "scene/LayerColor.h"

namespace rl {
class Ref;
class Scene;
class Sprite;
}  // namespace rl
class ZoomButton;

class PassLevelLayer : public rl::LayerColor {
public:
    static constexpr float kKeypadDelay = 1.0f;  // the back key waits longer here than elsewhere
    static constexpr float kClockInterval = 0.1f;
    static constexpr int kCloudCount = 3;
    static constexpr int kBikePictureCount = 11;

    // --- the scene
    static rl::Scene* scene();
    // The same screen for the race's hand-over: the frame that hands over does at once only what
    // draws from the random generator, asks the host, or starts a clock or an action; the rest
    // comes one part a frame while the fade still covers the screen (all of it before the
    // clock's first tick), so no single frame builds the whole screen.
    // `ready`: the sprites prepare made (the hand-over frame takes its clouds and stars there).
    static rl::Scene* sceneInSteps(const std::vector<rl::RefPtr<rl::Sprite>>* ready = nullptr);
    static PassLevelLayer* create(bool inSteps = false,
                                  const std::vector<rl::RefPtr<rl::Sprite>>* ready = nullptr);

    // --- made ready ahead: the pictures the screen shows (all but the suggested bike) and the
    // score board's first text (in `keep`) and, when asked, the sprites of its clouds and stars
    // (in `sprites`), looked up, rasterised and made while the race is built and held while it
    // runs, so the race's last frame, which builds this screen, finds them ready.
    // Draws nothing from the random generator.
    static void prepare(std::vector<rl::RefPtr<rl::Ref>>& keep,
                        std::vector<rl::RefPtr<rl::Sprite>>* sprites = nullptr);

    // --- building
    bool init() override;
    void setupMenu();
    void showNotice();
    void addClouds();
    void showStars();
    void showProduct();
    // What is left of a screen built in steps, at once (nothing once it is whole).
    void finishBuilding();
    void onEnterTransitionDidFinish() override;
    // The board's label: "Score:%d".
    void setShownScore(int value);

    // --- the clock: clouds come round again every second, the score counts up
    void clockIt(float dt);
    // Shows the whole score at once (a tap anywhere, any way onward).
    void finishCountUp();
    void touchesEnded(const rl::TouchSet& touches) override;

    // --- ways onward (each turns the back key off first)
    void actionZero(rl::Ref* sender);    // next level
    void actionFirst(rl::Ref* sender);   // retry
    void actionSecond(rl::Ref* sender);  // chapter selection
    void actionThird(rl::Ref* sender);   // garage
    void actionFour(rl::Ref* sender);    // share; the screen stays
    void keyBackClicked() override;      // the main menu
    void keyRestartClicked() override;   // retry at once
    void setKeypad();

    // --- watching the race again: shown when someone offers it (the replays set both)
    static bool (*watchAvailable)();
    static void (*watch)();
    void setupWatch(float x, float top);
    void actionWatch(rl::Ref* sender);

    // --- video offer: doubles the coins of a passed race, skips a failed level
    void actionSix(rl::Ref* sender);
    // "+n COIN", "+n COINS" or "-n COINS" at a point, growing and fading over 3 s.
    void ChangeCoins(rl::Vec2 point, int n);

    // --- state (children of this layer, or null)
    rl::Sprite* clouds[kCloudCount] = {};
    ZoomButton* scoreBoard = nullptr;  // only after a passed race
    int shownScore = 0;
    float columnWidth = 0;  // the widest way onward; the outcome's area starts right of it
    int tickCount = 0;

    ZoomButton* videoButton = nullptr;    // the last menu item when the host offers a video
    bool coinsDoubled = false;            // the offer was taken: the button looks off and says so
    rl::Sprite* doubledNotice = nullptr;  // null until first needed
    ZoomButton* shareButton = nullptr;    // the last menu item otherwise
    ZoomButton* nextButton = nullptr;     // only when the level was passed and was not the last
    rl::Sprite* notice = nullptr;
    rl::Sprite* stars[3] = {};
    rl::Sprite* bikePicture = nullptr;  // the bike suggestion, not after a failed race
    ZoomButton* changeBikeButton = nullptr;
    ZoomButton* watchButton = nullptr;  // in a menu of its own, under the column

    PassLevelLayer() = default;
    ~PassLevelLayer() override;

private:
    // The parts a screen built in steps makes later, in the order they come.
    void buildBackdrop();
    void buildMenu();
    void buildNotice();
    void buildProduct();
    void placeStars();
    void buildPart(int part);
    void buildStep();
    // A sprite of `picture`: one made ready that shows nowhere yet, or a new one.
    rl::Sprite* readySprite(const char* picture);
    bool inSteps_ = false;
    const std::vector<rl::RefPtr<rl::Sprite>>* ready_ = nullptr;  // only while init runs
    int nextPart_ = 0;
    // What the hand-over frame decided for the parts that come later.
    bool videoOffered_ = false;
    bool watchOffered_ = false;
    int bikeIndex_ = 0;

    // Drifts a cloud from where it is to beyond the right edge, slow or fast by a coin toss.
    void driftCloud(rl::Sprite* cloud);
    // The back key off and the count-up finished, then the fade to the screen `build` makes.
    void leaveFor(rl::Scene* (*build)());
};
