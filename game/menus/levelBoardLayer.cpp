/*
 * Builds one chapter page and starts the level picked on it. Construction runs from
 * initWithChapterIndex through addAllLevels, which works out the grid, to addLevelAt, which reads
 * the saved score and decides between an open button and a locked one. The level number travels as
 * the button's tag: actionEnterGame reads it back, stores it in GameManager and asks for the next
 * scene.
 */
#include "menus/levelBoardLayer.h"

#include <cstdio>

#include "audio/Audio.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "menus/levelLayer.h"
#include "render/TextureCache.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr rl::Color3B kCaptionColor{255, 226, 4};
constexpr rl::Color3B kLockTint{200, 200, 200};
constexpr float kCaptionSize = 16;
constexpr int kBoardZ = 1;
constexpr int kButtonZ = 1;
constexpr int kLockZ = 2;
constexpr int kCaptionZ = 50;
}  // namespace

levelBoardLayer::levelBoardLayer() = default;

bool levelBoardLayer::initWithChapterIndex(int index) {
    if (!rl::Layer::init()) return false;
    // Set before addAllLevels, which derives the level numbers and the caption from it.
    chapterIndex = index;
    addAllLevels();
    setTouchEnabled(true);
    return true;
}

void levelBoardLayer::addAllLevels() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    const rl::Vec2 boardAt{win.width / 2, 0.45f * win.height};

    rl::Sprite* board = rl::Sprite::create("chapter_board1.png");
    board->setPosition(boardAt);
    addChild(board, kBoardZ);
    const rl::Size b = board->getContentSize();

    // The buttons share the top 80 % of the board with equal gaps around them.
    rl::Size c;
    if (rl::Texture* t = rl::TextureCache::instance().addImage("levelbuttonnormal.png")) c = t->contentSize();
    // Three buttons leave four gaps: a board 400 wide with buttons 100 wide gives (400 - 300) / 4
    // = 25, and the first centre lies 25 + 50 = 75 from the left edge.
    const float gapX = (b.width - 3 * c.width) / 4;
    const float gapY = (0.8f * b.height - 3 * c.height) / 4;
    const float x0 = boardAt.x - b.width / 2 + gapX + c.width / 2;
    const float y0 = boardAt.y + b.height / 2 - gapY - c.height / 2;
    for (int i = 0; i < kLevelsPerChapter; ++i) {
        // Index 5 gives column 2, row 1; y grows upwards, so later rows subtract from y0.
        const int column = i % 3, row = i / 3;
        const rl::Vec2 at{x0 + (gapX + c.width) * static_cast<float>(column),
                          y0 - (gapY + c.height) * static_cast<float>(row)};
        // Levels count from 1 across all chapters: chapterIndex 2 with i = 4 gives 9 * 2 + 4 + 1 =
        // 23.
        addLevelAt(at, kLevelsPerChapter * chapterIndex + i + 1);
    }

    char caption[32];
    std::snprintf(caption, sizeof caption, "CHAPTER %d", chapterIndex + 1);
    rl::LabelTTF* label = rl::LabelTTF::create(caption, "rockextrabold.ttf", kCaptionSize);
    label->setColor(kCaptionColor);
    // Falls in the bottom fifth that the grid leaves free, 0.12 of the board's height above its
    // lower edge.
    label->setPosition(boardAt.x, boardAt.y - 0.38f * b.height);
    addChild(label, kCaptionZ);
}

void levelBoardLayer::addLevelAt(rl::Vec2 at, int level) {
    const int score = GameState::sharedGameState()->getScore(level);
    const int stars = GameManager::GetStarsCount(score);
    ZoomButton* button = ZoomButton::initFromNormalImage2(
        "levelbuttonnormal.png", level, stars, [this](rl::Ref* sender) { actionEnterGame(sender); });
    if (!button) return;  // the texture cache has named the missing picture
    button->hideLabelWhenDisabled = true;
    button->setTag(level);
    // Zero means locked; an open level that has not been scored yet holds a non-zero marker, so it
    // passes.
    if (score == 0) {
        button->setIsEnabled(false);
        rl::Sprite* lock = rl::Sprite::create("lock.png");
        lock->setPosition(at);
        lock->setColor(kLockTint);
        // The padlock is a child of the page, not of the button, so it takes the same page
        // position and a higher z.
        addChild(lock, kLockZ);
    }
    rl::Menu* menu = rl::Menu::create(button);
    menu->setPosition(at);
    addChild(menu, kButtonZ);
}

void levelBoardLayer::actionEnterGame(rl::Ref* sender) {
    auto* button = dynamic_cast<rl::Node*>(sender);
    if (!button) return;
    // The back key must not fire while the race fades in.
    if (owner) owner->setKeypadEnabled(false);
    rl::Audio::instance().playEffect("click.mp3");
    GameManager* gm = GameManager::sharedGameManager();
    // Must precede sceneForLevelStart(), which may build the race at once from currentLevel.
    gm->currentLevel = button->getTag();
    goToScene(sceneForLevelStart());  // the steering chooser first while askSteerMode is set
}
