#pragma once
// The chapter selection: ten level boards side by side, 240 points apart, that slide under the
// finger and snap to the nearest board when it lifts; a row of ten dots to tap or drag across to
// jump to a chapter; buttons to clear every score (after a yes/no notice) and to go back to the
// main menu.
//
// Sections of the class: the scene · building · chapters and jumps · touches · clearing scores ·
// leaving · state.
#include "base/Geometry.h"
#include "base/Ref.h"
#include "director/Touch.h"
#include "scene/Layer.h"

namespace rl {
class Menu;
class MenuItem;
class ParallaxNode;
class Scene;
class Sprite;
}  // namespace rl
class levelBoardLayer;

class levelLayer : public rl::Layer {
public:
    static constexpr int kChapterCount = 10;
    static constexpr float kPageStep = 240;  // fixed, whatever the window width
    static constexpr int kPageMoveTag = 0x1e7e1;

    // --- the scene
    static rl::Scene* scene();
    static levelLayer* node();

    // --- building
    bool init() override;
    void showClear();
    void showMenu();
    void showDots();
    void addClouds();
    void addAllChapters();

    // --- chapters and jumps
    // Scrolls at once to the chapter of the furthest level that has a score.
    void setLatestChapter();
    // Jumps to the chapter of the sender's tag (0..9), min(0.5 s per chapter, 2 s).
    void actionChapter(rl::Ref* sender);
    // The chapter whose marker shows.
    int currentChapter() const;
    void update(float dt) override;  // pages away from the centre shrink to 0.8

    // --- touches (page drags and dot drags; touches on buttons go to their menus)
    void touchesBegan(const rl::TouchSet& touches) override;
    void touchesMoved(const rl::TouchSet& touches) override;
    void touchesEnded(const rl::TouchSet& touches) override;

    // --- clearing scores: the button asks first, yes clears and rebuilds the screen on chapter 1
    void actionClear();
    void actionClearConfirmed();
    void actionClearCancelled();
    bool isClearNoticeShown() const { return clearNotice.get() != nullptr; }

    // --- leaving
    void actionMainMenu();
    void keyBackClicked() override;
    void setKeypad();

    // --- state
    rl::Vec2 touchStart{-1, -1};
    float pageOffsets[kChapterCount] = {};
    rl::ParallaxNode* fixedLayer = nullptr;  // a child: everything that keeps its screen position
    rl::Vec2 layerPosition;
    rl::Sprite* clouds[3] = {};
    rl::Sprite* pageMarkers[kChapterCount] = {};
    rl::MenuItem* dotButtons[kChapterCount] = {};
    rl::RefPtr<levelBoardLayer> pages[kChapterCount];
    rl::Touch* trackedTouch = nullptr;
    rl::Rect dotArea;
    bool draggingOnDots = false;
    int targetChapter = 0;
    int startChapter = 0;

    levelLayer() = default;

private:
    void showMarker(int chapter);
    void moveLayerTo(float x, float seconds);
    // Every menu of the screen but the notice's takes touches only while no notice shows.
    void setMenusEnabled(rl::Node* root, bool enabled);

    rl::RefPtr<rl::Node> clearNotice;  // the yes/no notice while it shows
};
