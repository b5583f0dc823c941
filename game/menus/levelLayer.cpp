// The chapter selection screen.
//
// Sections: the scene · building (init, fixed buttons, dots, clouds, pages) · chapters and jumps ·
// touches · clearing scores · leaving
#include "menus/levelLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "menus/levelBoardLayer.h"
#include "scene/LayerColor.h"
#include "scene/Menu.h"
#include "scene/ParallaxNode.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
constexpr rl::Vec2 kFixed{0, 0};  // parallax ratio of everything that keeps its screen position
constexpr int kDotZ = 8;
constexpr int kMarkerZ = 9;
constexpr int kPageZ = 100;
constexpr int kNoticeZ = 200;
constexpr float kSnapSeconds = 0.5f;
constexpr float kSecondsPerChapter = 0.5f;
constexpr float kLongestJump = 2.0f;
constexpr float kKeypadDelay = 0.5f;
constexpr float kEdge = 3;  // points between a corner button and the window's edge

rl::Size winSize() { return rl::Director::shared()->getWinSize(); }

// A button alone in its own menu, as every fixed button of the screen is.
rl::Menu* menuWith(rl::MenuItem* item) { return rl::Menu::create(item); }
}  // namespace

// ---- the scene

rl::Scene* levelLayer::scene() {
    rl::Scene* scene = rl::Scene::create();
    if (levelLayer* layer = node()) scene->addChild(layer, 0);
    return scene;
}

levelLayer* levelLayer::node() { return rl::makeAutoreleased<levelLayer>(); }

// ---- building

bool levelLayer::init() {
    if (!rl::Layer::init()) return false;
    GameManager::sharedGameManager()->playBgAudio(true);

    fixedLayer = rl::ParallaxNode::create();
    rl::Sprite* background = rl::Sprite::create("background_level.png");
    background->setAnchorPoint({0, 0});
    fixedLayer->addChild(background, 0, kFixed, {0, 0});
    showClear();
    showMenu();
    showDots();
    addClouds();
    addChild(fixedLayer, 0);

    addAllChapters();
    setLatestChapter();

    setTouchEnabled(true);
    layerPosition = getPosition();
    scheduleUpdate();
    // The chooser is asked for again on the first level entered from here.
    GameManager::sharedGameManager()->askSteerMode = true;
    // A timer, not an action: a jump stops the layer's move actions and must not take the back key.
    scheduleOnce([this](float) { setKeypad(); }, "setKeypad", kKeypadDelay);
    geneADJNI(2);
    return true;
}

void levelLayer::showClear() {
    const rl::Size win = winSize();
    ZoomButton* button =
        ZoomButton::initFromNormalImage3(GameManager::localeImage("clearscores.png"), "",
                                         GameManager::getBigFontSize(), [this](rl::Ref*) { actionClear(); });
    if (!button) return;
    const float w = button->getContentSize().width;
    fixedLayer->addChild(menuWith(button), 0, kFixed, {0.01f * win.width + w / 2, 0.95f * win.height});
}

void levelLayer::showMenu() {
    const rl::Size win = winSize();
    ZoomButton* button = ZoomButton::initFromNormalImage3(GameManager::localeImage("menu.png"), "",
                                                          GameManager::getBigFontSize(),
                                                          [this](rl::Ref*) { actionMainMenu(); });
    if (!button) return;
    const rl::Size s = button->getContentSize();
    // Low in the corner, but never with its bottom edge below the window's.
    const float y = std::max(0.041f * win.height, s.height / 2 + kEdge);
    fixedLayer->addChild(menuWith(button), 0, kFixed, {0.99f * win.width - s.width / 2, y});
}

void levelLayer::showDots() {
    const rl::Size win = winSize();
    rl::Size dot;
    for (int c = 0; c < kChapterCount; ++c) {
        ZoomButton* button =
            ZoomButton::initFromNormalImage3("big_dot.png", "", GameManager::getBigFontSize(),
                                             [this](rl::Ref* sender) { actionChapter(sender); });
        if (button) {
            button->setTag(c);
            dot = button->getContentSize();
        }
        const float d = dot.width;
        const rl::Vec2 at{win.width / 2 - 6.75f * d + 1.5f * d * static_cast<float>(c), 0.05f * win.height};
        dotButtons[c] = button;
        if (button) fixedLayer->addChild(menuWith(button), kDotZ, kFixed, at);
        pageMarkers[c] = rl::Sprite::create("small_dot.png");
        pageMarkers[c]->setVisible(false);
        fixedLayer->addChild(pageMarkers[c], kMarkerZ, kFixed, at);
    }
    pageMarkers[0]->setVisible(true);

    // One dot width beyond the first and last dot, two dot heights above and below the row.
    const float b = dot.width, e = dot.height;
    const float firstX = win.width / 2 - 6.75f * b;
    dotArea = rl::Rect(firstX - b, 0.05f * win.height - 2 * e, 15.5f * b, 4 * e);
}

void levelLayer::addClouds() {
    const rl::Size win = winSize();
    for (rl::Sprite*& cloud : clouds) {
        char name[16];
        std::snprintf(name, sizeof name, "cloud%d.png", std::rand() % 3 + 1);
        cloud = rl::Sprite::create(name);
        cloud->setScale(static_cast<float>(std::rand() % 7 + 3) / 10);
        const float x = 0.1f * win.width * static_cast<float>(std::rand() % 10);
        const float y = win.height * (0.7f + 0.05f * static_cast<float>(std::rand() % 3));
        fixedLayer->addChild(cloud, 0, kFixed, {x, y});
    }
}

void levelLayer::addAllChapters() {
    for (int c = 0; c < kChapterCount; ++c) {
        auto* page = new levelBoardLayer();
        if (page->initWithChapterIndex(c)) {
            page->setPosition(kPageStep * static_cast<float>(c), 0);
            addChild(page, kPageZ);
            page->owner = this;
            pages[c].reset(page);
        }
        page->release();  // the screen's handle and its child list hold it now
        pageOffsets[c] = -kPageStep * static_cast<float>(c);
    }
}

// ---- chapters and jumps

void levelLayer::setLatestChapter() {
    GameState* profile = GameState::sharedGameState();
    int latest = 1;
    for (int level = GameState::kLevelCount; level >= 1; --level) {
        if (profile->getScore(level) > 0) {  // an open level (65535) counts as well
            latest = level;
            break;
        }
    }
    const int chapter = (latest - 1) / levelBoardLayer::kLevelsPerChapter;
    setPosition(pageOffsets[chapter], getPosition().y);
    layerPosition = getPosition();
    showMarker(chapter);
}

int levelLayer::currentChapter() const {
    for (int c = kChapterCount - 1; c >= 0; --c)
        if (pageMarkers[c] && pageMarkers[c]->isVisible()) return c;
    return 0;
}

void levelLayer::showMarker(int chapter) {
    for (int c = 0; c < kChapterCount; ++c)
        if (pageMarkers[c]) pageMarkers[c]->setVisible(c == chapter);
}

void levelLayer::moveLayerTo(float x, float seconds) {
    stopActionByTag(kPageMoveTag);
    rl::Action* move = rl::MoveTo::create(seconds, {x, getPosition().y});
    move->setTag(kPageMoveTag);
    runAction(move);
    layerPosition = {x, getPosition().y};
}

void levelLayer::actionChapter(rl::Ref* sender) {
    auto* item = dynamic_cast<rl::Node*>(sender);
    if (!item) return;
    const int target = item->getTag();
    if (target < 0 || target >= kChapterCount) return;
    const int from = currentChapter();
    const float seconds =
        std::min(kSecondsPerChapter * static_cast<float>(std::abs(from - target)), kLongestJump);
    moveLayerTo(pageOffsets[target], seconds);
    showMarker(target);
}

void levelLayer::update(float) {
    const float layerX = getPosition().x;
    for (auto& page : pages) {
        if (!page) continue;
        const float onScreen = page->getPosition().x + layerX;
        float s = std::max(0.0f, 480 - std::fabs(onScreen)) / 480;
        if (s < 0.8f) s = 0.8f;
        page->setScale(s);
    }
}

// ---- touches

void levelLayer::touchesBegan(const rl::TouchSet& touches) {
    if (trackedTouch || clearNotice) return;
    for (rl::Touch* touch : touches) {
        const rl::Vec2 p = touch->getLocation();
        trackedTouch = touch;
        if (dotArea.containsPoint(p)) {
            draggingOnDots = true;
            startChapter = targetChapter = currentChapter();
            return;
        }
        touchStart = p;
    }
}

void levelLayer::touchesMoved(const rl::TouchSet& touches) {
    for (rl::Touch* touch : touches) {
        if (touch != trackedTouch) continue;
        const rl::Vec2 p = touch->getLocation();
        if (!draggingOnDots) {
            // The pages follow the finger by increments, with no limit at either end.
            if (touchStart.x == -1) touchStart = p;
            setPosition(layerPosition.x + (p.x - touchStart.x), getPosition().y);
            layerPosition = getPosition();
            touchStart = p;
            continue;
        }
        const float b = dotButtons[0] ? dotButtons[0]->getContentSize().width : 0;
        const float r = p.x - dotArea.origin.x;
        if (p.x < dotArea.origin.x) {
            targetChapter = 0;
        } else if (p.x > dotArea.origin.x + dotArea.size.width) {
            targetChapter = 9;
        } else {
            // Thresholds every 1.5 dot widths, from half a dot width into the area.
            int found = -1;
            for (int c = kChapterCount - 1; c >= 0; --c) {
                if (r >= (0.5f + 1.5f * static_cast<float>(c)) * b) {
                    found = c;
                    break;
                }
            }
            targetChapter = found >= 0 ? found : std::clamp(targetChapter, 0, kChapterCount - 1);
        }
        showMarker(targetChapter);  // the pages wait for the finger to lift
    }
}

void levelLayer::touchesEnded(const rl::TouchSet& touches) {
    for (rl::Touch* touch : touches) {
        if (touch != trackedTouch) continue;
        trackedTouch = nullptr;
        if (draggingOnDots) {
            draggingOnDots = false;
            showMarker(startChapter);  // so the jump is timed from where the drag began
            actionChapter(dotButtons[targetChapter]);
            continue;
        }
        // Snap to the nearest page; on a tie the lower chapter wins.
        const float x = getPosition().x;
        int nearest = 0;
        float best = 100 * winSize().width;
        for (int c = 0; c < kChapterCount; ++c) {
            const float distance = std::fabs(pageOffsets[c] - x);
            if (distance < best) {
                best = distance;
                nearest = c;
            }
        }
        moveLayerTo(pageOffsets[nearest], kSnapSeconds);
        showMarker(nearest);
    }
}

// ---- clearing scores

void levelLayer::actionClear() {
    if (clearNotice) return;
    const rl::Size win = winSize();
    // The notice keeps its screen position while the pages move and covers them.
    rl::ParallaxNode* notice = rl::ParallaxNode::create();
    rl::LayerColor* shade = rl::LayerColor::create(rl::Color4B{0, 0, 0, 140});
    notice->addChild(shade, 0, kFixed, {0, 0});
    rl::Sprite* question = rl::Sprite::create(GameManager::localeImage("clearnotice.png"));
    notice->addChild(question, 1, kFixed, {win.width / 2, 0.62f * win.height});

    ZoomButton* yes = ZoomButton::itemFromNormalImage4(GameManager::localeImage("exit_yes.png"), "",
                                                       [this](rl::Ref*) { actionClearConfirmed(); });
    ZoomButton* no = ZoomButton::itemFromNormalImage4(GameManager::localeImage("exit_no.png"), "",
                                                      [this](rl::Ref*) { actionClearCancelled(); });
    rl::Menu* answers = rl::Menu::create(yes, no);
    const float w = yes ? yes->getContentSize().width : 0;
    answers->alignItemsHorizontallyWithPadding(0.4f * w);
    setMenusEnabled(this, false);  // before the notice joins, so only its answers stay live
    notice->addChild(answers, 2, kFixed, {win.width / 2, 0.40f * win.height});
    addChild(notice, kNoticeZ);
    clearNotice.reset(notice);
}

void levelLayer::actionClearCancelled() {
    if (!clearNotice) return;
    clearNotice->removeFromParent();
    clearNotice.reset();
    setMenusEnabled(this, true);
}

void levelLayer::actionClearConfirmed() {
    if (!clearNotice) return;
    GameState* profile = GameState::sharedGameState();
    profile->resetProgress();  // only level 1 stays open
    setKeypadEnabled(false);
    goToScene(sceneForChapters());
}

void levelLayer::setMenusEnabled(rl::Node* root, bool enabled) {
    for (rl::Node* child : root->getChildren()) {
        if (auto* menu = dynamic_cast<rl::Menu*>(child)) menu->setEnabled(enabled);
        setMenusEnabled(child, enabled);
    }
}

// ---- leaving

void levelLayer::actionMainMenu() {
    setKeypadEnabled(false);
    goToScene(sceneForMainMenu());
}

void levelLayer::keyBackClicked() {
    // The back key answers the notice first.
    if (clearNotice) {
        actionClearCancelled();
        return;
    }
    actionMainMenu();
}

void levelLayer::setKeypad() { setKeypadEnabled(true); }
