// The race HUD: the information column, the progress bar and the track's miniature, the coin and
// time-out messages, the pause menu and the four control buttons of touch mode.
//
// Sections: building · what the race tells it · pause · control buttons
#include "hud/mainSceneHud.h"

#include <algorithm>
#include <cstdio>

#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "hud/PauseLayer.h"
#include "hud/ZoomButton.h"
#include "race/mainSceneLayer.h"
#include "render/Renderer.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"
#include "widgets/ControlButton.h"
#include "widgets/ControlButtonSkin.h"

namespace {
constexpr const char* kFont = "rockextrabold.ttf";
constexpr rl::Color3B kCaption{255, 226, 4};
constexpr rl::Color3B kMenuFont{198, 41, 0};
constexpr float kColumnX = 0.9f, kColumnTop = 0.948f;  // shares of the window
constexpr float kBoardPitch = 1.2f;                    // item heights from one board to the next
constexpr int kAlertPulses = 10;
constexpr float kAlertHalfPulse = 0.25f, kAlertScale = 1.2f;
constexpr rl::Color4F kOutlineColor{120 / 255.0f, 82 / 255.0f, 21 / 255.0f, 128 / 255.0f};
constexpr float kOutlineWidth = 2;
constexpr float kPressedScale = 0.8f;  // a held button shrinks
// The messages' rims: dark under the yellow coin messages, light around the red alert and
// notice, so each reads over sky, grass, earth and the dark boards alike.
constexpr rl::Color3B kDarkRim{58, 30, 4};
constexpr rl::Color3B kLightRim{255, 244, 214};
constexpr float kMessageRim = 1.5f, kClockRim = 1.5f;
constexpr const char* kTimeOutText = "Time out!";

bool ownsTimeBonus() {
    const GameState* profile = GameState::sharedGameState();
    return profile->havingProduct(5) || profile->havingProduct(11);
}
}  // namespace

// ---- building

mainSceneHud* mainSceneHud::create() { return rl::makeAutoreleased<mainSceneHud>(); }

bool mainSceneHud::init() {
    if (!rl::Layer::init()) return false;
    raceLayer = nullptr;
    pauseItem = coinsItem = clockItem = levelItem = nullptr;
    progressBoard = progressMarker = nullptr;
    pauseLayer = nullptr;
    accelerateButton = brakeButton = clockwiseButton = counterclockwiseButton = nullptr;
    accelerateSkin = brakeSkin = clockwiseSkin = counterclockwiseSkin = nullptr;
    showInfo();
    showWay();
    warmMessages();
    if (GameManager::sharedGameManager()->steerMode) initControlButtons();
    return true;
}

ZoomButton* mainSceneHud::addColumnBoard(const char* picture, const char* text, int slot, bool zooms,
                                         void (mainSceneHud::*callback)(rl::Ref*)) {
    const rl::Size win = rl::Director::shared()->getWinSize();
    ZoomButton* item =
        ZoomButton::initFromNormalImage3(picture, text, static_cast<float>(GameManager::getBigFontSize()),
                                         [this, callback](rl::Ref* sender) { (this->*callback)(sender); });
    if (!item) {
        rl::log("hud: no board picture %s", picture);
        return nullptr;
    }
    item->noZoom = !zooms;
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(item));
    const float height = item->getContentSize().height;
    menu->setPosition(kColumnX * win.width, kColumnTop * win.height - kBoardPitch * slot * height);
    // A board changes only when its number does (or it is pressed): drawn from what it kept.
    menu->setKeepsDrawing(true);
    addChild(menu);
    return item;
}

void mainSceneHud::showInfo() {
    char levelText[32];
    const int level = GameManager::sharedGameManager()->currentLevel;
    std::snprintf(levelText, sizeof levelText, GameManager::isCN() ? "%d" : "Level %d", level);
    levelItem = addColumnBoard(GameManager::localeImage("game_level.png"), levelText, 0, false,
                               &mainSceneHud::actionNod);
    // The coin and clock boards read 0 until the first clock tick, one second into the race.
    coinsItem = addColumnBoard("woodboard3.png", "0", 1, false, &mainSceneHud::actionGetCoins);
    clockItem = addColumnBoard("woodboard3.png", "0", 2, false, &mainSceneHud::actionNod);
    // Their numbers change during the race: drawn from digits rasterised now, never in a frame.
    for (ZoomButton* item : {coinsItem, clockItem}) {
        if (!item || !item->label) continue;
        item->label->setGlyphRun(true);
        item->label->warmGlyphs("0123456789-");
    }
    // The pause board carries its icon alone, in the middle: one clear sign.
    pauseItem = addColumnBoard("woodboard3.png", "", 3, true, &mainSceneHud::actionPause);

    // The icons sit at the left ends of their boards.
    auto addIcon = [](ZoomButton* item, const char* picture) {
        if (!item) return;
        rl::Sprite* icon = rl::Sprite::create(picture);
        if (!icon) return;
        icon->setPosition(0.5f * icon->getContentSize().width, 0.5f * item->getContentSize().height);
        item->addChild(icon);
    };
    addIcon(coinsItem, "cargo.png");
    // Owning a time bonus shows on the clock of every race.
    addIcon(clockItem, ownsTimeBonus() ? "clockvip.png" : "clock.png");
    if (pauseItem) {
        if (rl::Sprite* icon = rl::Sprite::create("pauseicon.png")) {
            const rl::Size board = pauseItem->getContentSize();
            icon->setPosition(0.5f * board.width, 0.5f * board.height);
            pauseItem->addChild(icon);
        }
    }
}

void mainSceneHud::showWay() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    progressBoard = rl::Sprite::create("progress_board.png");
    progressMarker = rl::Sprite::create("progress_moto.png");
    if (!progressBoard || !progressMarker) {
        rl::log("hud: no progress bar pictures");
        progressBoard = progressMarker = nullptr;
        return;
    }
    progressBoard->setPosition(0.5f * win.width, 0.05f * win.height);
    addChild(progressBoard, -1);
    const rl::Vec2 board = progressBoard->getPosition();
    progressMarker->setPosition(board.x - 0.5f * progressBoard->getContentSize().width +
                                    0.5f * progressMarker->getContentSize().width,
                                board.y);
    addChild(progressMarker);
}

// ---- what the race tells it

void mainSceneHud::setWay(float fraction) {
    if (!progressMarker || !progressBoard) return;
    progressMarker->setPosition(progressBoard->getPosition().x - kWayHalfSpan + 2 * kWayHalfSpan * fraction,
                                progressMarker->getPosition().y);
}

void mainSceneHud::setInfo(int /*goodsLeft*/, int secondsLeft, int /*score*/) {
    char text[16];
    if (coinsItem && coinsItem->label) {
        std::snprintf(text, sizeof text, "%d", GameState::sharedGameState()->getCoins());
        coinsItem->label->setString(text);
    }
    if (clockItem && clockItem->label) {
        std::snprintf(text, sizeof text, "%d", secondsLeft);
        clockItem->label->setString(text);
    }
}

void mainSceneHud::AlertClock() {
    if (!clockItem) return;
    if (clockItem->label) {
        clockItem->label->setColor(kMenuFont);
        clockItem->label->setOutline(kLightRim, kClockRim);
    }
    clockItem->runAction(
        rl::Repeat::create(rl::Sequence::create(rl::ScaleTo::create(kAlertHalfPulse, kAlertScale),
                                                rl::ScaleTo::create(kAlertHalfPulse, 1.0f)),
                           kAlertPulses));
}

void mainSceneHud::flash(rl::LabelTTF* label, float seconds, float growth) {
    addChild(label, kMessageZ);
    label->runAction(rl::Sequence::create(
        rl::Spawn::create(rl::ScaleTo::create(seconds, growth), rl::FadeOut::create(seconds)),
        rl::CallFuncN::create([](rl::Node* n) { n->removeFromParent(true); })));
}

void mainSceneHud::showTimeOut() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    rl::LabelTTF* l = rl::LabelTTF::create(kTimeOutText, kFont, kMessageFontSize);
    if (!l) return;
    l->setColor(kMenuFont);
    l->setOutline(kLightRim, kMessageRim);
    l->setPosition(0.5f * win.width, 0.5f * win.height);
    flash(l, kTimeOutSeconds, kTimeOutGrowth);
}

void mainSceneHud::warmMessages() {
    // The messages a race can show, rasterised while it is built: a pick-up or a repair then
    // finds its text ready. The labels are kept only to keep their text in the cache.
    warmed.clear();
    for (int amount : {5, 10, 15, 20, -20}) {
        std::string text = coinsMessageText(amount);
        if (rl::LabelTTF* l = rl::LabelTTF::create(text, kFont, kMessageFontSize)) warmed.emplace_back(l);
    }
    if (rl::LabelTTF* l = rl::LabelTTF::create(kTimeOutText, kFont, kMessageFontSize)) warmed.emplace_back(l);
    messagePool.clear();
    for (int amount : {5, 10, 15, 20, -20})
        for (int k = 0; k < kPooledPerAmount; ++k) coinsMessage(amount);
}

rl::LabelTTF* mainSceneHud::coinsMessage(int amount) {
    for (PooledMessage& m : messagePool) {
        if (m.amount != amount || m.label->getParent()) continue;
        // As it was made: its flash left it grown and faded.
        m.label->setScale(1);
        m.label->setOpacity(255);
        return m.label.get();
    }
    rl::LabelTTF* l = rl::LabelTTF::create(coinsMessageText(amount), kFont, kMessageFontSize);
    if (!l) return nullptr;
    l->setColor(amount > 0 ? kCaption : kMenuFont);
    l->setOutline(amount > 0 ? kDarkRim : kLightRim, kMessageRim);
    messagePool.push_back({amount, rl::RefPtr<rl::LabelTTF>(l)});
    return l;
}

std::string mainSceneHud::coinsMessageText(int amount) {
    char text[32];
    if (amount > 0)
        std::snprintf(text, sizeof text, amount == 1 ? "+%d COIN" : "+%d COINS", amount);
    else
        std::snprintf(text, sizeof text, "-%d COINS", -amount);
    return text;
}

void mainSceneHud::ChangeCoins(rl::Vec2 screenPoint, int amount) {
    rl::LabelTTF* l = coinsMessage(amount);
    if (!l) return;

    // The lowest row no message is showing in; a count of those showing would put the next one
    // on a row still taken once an earlier one has gone. All taken: the oldest one's row.
    bool taken[kCoinsMessageRows] = {};
    int oldest = -1;
    for (rl::Node* child : getChildren()) {
        const int r = child->getTag() - kCoinsMessageTag;
        if (r < 0 || r >= kCoinsMessageRows) continue;
        taken[r] = true;
        if (oldest < 0) oldest = r;
    }
    int row = 0;
    while (row < kCoinsMessageRows && taken[row]) ++row;
    if (row == kCoinsMessageRows) row = oldest;
    l->setTag(kCoinsMessageTag + row);
    rl::Vec2 at{screenPoint.x + kCoinsMessageAhead,
                screenPoint.y + kCoinsMessageAbove + kCoinsMessagePitch * static_cast<float>(row)};
    // Inside the window even at the end of its growth: half its grown size from each edge.
    const rl::Size win = rl::Director::shared()->getWinSize();
    const rl::Size s = l->getContentSize();
    const float hx = 0.5f * kCoinsMessageGrowth * s.width + kMessageMargin;
    const float hy = 0.5f * kCoinsMessageGrowth * s.height + kMessageMargin;
    at.x = hx <= win.width - hx ? std::clamp(at.x, hx, win.width - hx) : 0.5f * win.width;
    at.y = hy <= win.height - hy ? std::clamp(at.y, hy, win.height - hy) : 0.5f * win.height;
    l->setPosition(at);
    flash(l, kCoinsMessageSeconds, kCoinsMessageGrowth);
}

void mainSceneHud::draw(rl::Renderer& r, const rl::Affine& nodeToWorld, uint8_t /*worldOpacity*/) {
    if (!wayShown || !raceLayer || raceLayer->wayPointCount < 2) return;
    const int n = std::min(raceLayer->wayPointCount, static_cast<int>(TrackObjects::kMaxWayPoints));
    if (static_cast<int>(wayDrawn.size()) != n || !(nodeToWorld == wayDrawnWith)) {
        wayDrawn.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            wayDrawn[static_cast<std::size_t>(i)] = nodeToWorld.apply(raceLayer->wayPoints[i]);
        wayDrawnWith = nodeToWorld;
    }
    r.drawLineStrip(wayDrawn.data(), n, kOutlineWidth, kOutlineColor);
}

void mainSceneHud::actionNod(rl::Ref*) {}
void mainSceneHud::actionGetCoins(rl::Ref*) {}
void mainSceneHud::showPause(rl::Ref*) {}

// ---- pause

void mainSceneHud::actionPause(rl::Ref*) {
    GameManager* gm = GameManager::sharedGameManager();
    if (gm->paused) return;
    PauseLayer* menu = PauseLayer::node();
    if (!menu) {
        rl::log("hud: the pause menu could not be built; the race goes on");
        return;
    }
    if (raceLayer) raceLayer->pauseSchedulerAndActions();
    enableButtons(false);
    menu->raceLayer = raceLayer;
    addChild(menu, kPauseZ);
    pauseLayer = menu;
    gm->paused = true;
}

void mainSceneHud::removePause() {
    if (raceLayer) raceLayer->resumeSchedulerAndActions();
    enableButtons(true);
    if (pauseLayer) removeChild(pauseLayer, true);
    GameManager::sharedGameManager()->paused = false;
    pauseLayer = nullptr;
}

void mainSceneHud::enableButtons(bool on) {
    for (ZoomButton* item : {levelItem, coinsItem, clockItem, pauseItem})
        if (item) item->setVisible(on);
    for (rl::ControlButtonSkin* skin : {accelerateSkin, brakeSkin, clockwiseSkin, counterclockwiseSkin})
        if (skin) skin->setVisible(on);
    // The progress bar goes too: the pause menu's buttons reach down over it.
    for (rl::Sprite* way : {progressBoard, progressMarker})
        if (way) way->setVisible(on);
    wayShown = on;
}

// ---- control buttons

void mainSceneHud::initControlButtons() {
    const float W = rl::Director::shared()->getWinSize().width;
    struct Control {
        const char* picture;
        rl::ControlButton** button;
        rl::ControlButtonSkin** skin;
        // The node's position: a share of the picture's width from the left or the right edge, and
        // a share of its height from the bottom.
        bool right;
        float up;
    };
    const Control controls[] = {
        {"accelerate.png", &accelerateButton, &accelerateSkin, false, 0.5f},
        {"brake.png", &brakeButton, &brakeSkin, false, 1.6f},
        {"clockwise.png", &clockwiseButton, &clockwiseSkin, true, 1.6f},
        {"counterclockwise.png", &counterclockwiseButton, &counterclockwiseSkin, true, 0.5f},
    };
    for (const Control& c : controls) {
        rl::Sprite* normal = rl::Sprite::create(c.picture);
        rl::Sprite* activated = rl::Sprite::create(c.picture);
        rl::Sprite* pressed = rl::Sprite::create(c.picture);
        if (!normal || !activated || !pressed) {
            rl::log("hud: no button picture %s", c.picture);
            continue;
        }
        pressed->setScale(kPressedScale);
        rl::ControlButtonSkin* skin = rl::ControlButtonSkin::create();
        skin->setDefaultSprite(normal);
        skin->setActivatedSprite(activated);
        skin->setPressedSprite(pressed);
        skin->setAnchorPoint({0, 0});
        const rl::Size s = normal->getContentSize();
        skin->setPosition(c.right ? W - 0.5f * s.width : 0.5f * s.width, c.up * s.height);

        const rl::Size node = skin->getContentSize();
        rl::ControlButton* button = rl::ControlButton::create(rl::Rect(0, 0, node.width, node.height));
        button->setIsHoldable(true);
        button->setIsToggleable(false);
        skin->setButton(button);  // the touch circle: centred on the node, half the picture wide
        addChild(skin);
        *c.button = button;
        *c.skin = skin;
    }
}

bool mainSceneHud::isHeld(const rl::ControlButton* button) { return button && button->isActive(); }

bool mainSceneHud::screenPointOf(const rl::ControlButton* button, rl::Vec2& point) {
    if (!button) return false;
    point = button->convertToWorldSpace({0, 0});
    return true;
}
