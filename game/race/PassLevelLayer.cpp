// The level result screen.
//
// Sections: the scene · building (menu, notice, clouds, stars, bike) · the clock and the count-up ·
// ways onward · video offer and coin labels.
#include "race/PassLevelLayer.h"

#include <cstdio>
#include <cstdlib>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "base/Log.h"
#include "director/Director.h"
#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {

constexpr const char* kFont = "rockextrabold.ttf";
constexpr rl::Color3B kCaption{255, 226, 4};
constexpr int kBackdropZ = -2;
constexpr int kCloudZ = -1;
constexpr float kCoinLabelSeconds = 3;
constexpr int kSkipScore = 500;  // what a skipped level is worth

const char* const kBikePictures[PassLevelLayer::kBikePictureCount] = {
    "motorbike2.png",  "motorbike3.png",  "motorbike4.png", "motorbike5.png",
    "motorbike6.png",  "motorbike7.png",  "motorbike8.png", "motorbike9.png",
    "motorbike10.png", "motorbike12.png", "motorbike13.png"};

rl::Color3B menuFontColor() {
    const int c = GameManager::getMenuFontColor();
    return {static_cast<uint8_t>(c & 0xff), static_cast<uint8_t>((c >> 8) & 0xff),
            static_cast<uint8_t>((c >> 16) & 0xff)};
}

float bigFont() { return static_cast<float>(GameManager::getBigFontSize()); }

// The cloud scale of the screen: 0.3 .. 0.9.
float cloudScale() { return static_cast<float>(std::rand() % 7 + 3) / 10.0f; }

}  // namespace

bool (*PassLevelLayer::watchAvailable)() = nullptr;
void (*PassLevelLayer::watch)() = nullptr;

// ---- the scene -----------------------------------------------------------------------------------

rl::Scene* PassLevelLayer::scene() {
    rl::Scene* s = rl::Scene::create();
    if (PassLevelLayer* layer = create()) s->addChild(layer);
    return s;
}

PassLevelLayer* PassLevelLayer::create() {
    auto* layer = new PassLevelLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PassLevelLayer::~PassLevelLayer() { rl::log("PassLevelLayer dealloc"); }

// ---- building ------------------------------------------------------------------------------------

bool PassLevelLayer::init() {
    if (!rl::LayerColor::init({0, 0, 0, 64})) return false;
    GameManager::sharedGameManager()->playBgAudio(true);
    shownScore = 0;
    tickCount = 0;

    const rl::Size win = rl::Director::shared()->getWinSize();
    rl::Sprite* backdrop = rl::Sprite::create("background_pass.png");
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop, kBackdropZ);

    setupMenu();
    showNotice();
    addClouds();
    showStars();
    showProduct();
    setupWatch();

    setTouchEnabled(true);
    schedule([this](float dt) { clockIt(dt); }, "clockIt", kClockInterval);
    runAction(rl::Sequence::create(rl::DelayTime::create(kKeypadDelay),
                                   rl::CallFunc::create([this] { setKeypad(); })));

    GameManager::showITWrapper(1, this);
    geneADJNI(2);
    return true;
}

void PassLevelLayer::setupMenu() {
    const GameManager* gm = GameManager::sharedGameManager();
    const rl::Size win = rl::Director::shared()->getWinSize();
    auto button = [](const char* picture, void (PassLevelLayer::*action)(rl::Ref*), PassLevelLayer* self) {
        ZoomButton* b =
            ZoomButton::initFromNormalImage3(GameManager::localeImage(picture), "", bigFont(),
                                             [self, action](rl::Ref* sender) { (self->*action)(sender); });
        if (!b) rl::log("PassLevelLayer: no button picture %s", picture);
        return b;
    };

    videoButton = button(gm->raceOutcome != 0 ? "pass_level_video.png" : "double_video.png",
                         &PassLevelLayer::actionSix, this);
    shareButton = button("pass_share.png", &PassLevelLayer::actionFour, this);
    // Only exactly 1 means a video is ready; any other answer offers sharing instead.
    const bool videoOffered = geneADJNI(8) == 1;
    ZoomButton* last = videoOffered ? videoButton : shareButton;
    if (videoOffered)
        shareButton = nullptr;
    else
        videoButton = nullptr;

    nextButton = gm->raceOutcome == 0 ? button("pass_next.png", &PassLevelLayer::actionZero, this) : nullptr;
    ZoomButton* retry = button("pass_retry.png", &PassLevelLayer::actionFirst, this);
    ZoomButton* choose = button("pass_choose.png", &PassLevelLayer::actionSecond, this);
    ZoomButton* garage = button("pass_garage.png", &PassLevelLayer::actionThird, this);

    std::vector<rl::MenuItem*> items;
    for (ZoomButton* b : {nextButton, retry, choose, garage, last})
        if (b) items.push_back(b);
    rl::Menu* menu = rl::Menu::createWithArray(items);
    menu->alignItemsVerticallyWithPadding(0.03f * win.height);
    menu->setPosition(retry ? retry->getContentSize().width : 0, 0.6f * win.height);
    addChild(menu);
}

void PassLevelLayer::showNotice() {
    const GameManager* gm = GameManager::sharedGameManager();
    const rl::Size win = rl::Director::shared()->getWinSize();
    const char* picture = nullptr;
    const char* boardText = nullptr;
    char scoreText[32];
    switch (gm->raceOutcome) {
        case 0:
            GameState::sharedGameState()->incCoins(0);
            picture = "congratulations.png";
            std::snprintf(scoreText, sizeof scoreText, "Score:%d", 0);
            boardText = scoreText;
            break;
        case 2:
            GameState::sharedGameState()->incCoins(0);
            picture = "goodjob.png";
            boardText = "0";
            break;
        default:
            picture = gm->failReason == 1 ? "gameover_crash.png" : "gameover_timeup.png";
            break;
    }

    notice = rl::Sprite::create(GameManager::localeImage(picture));
    notice->setPosition(win.width - 0.55f * notice->getContentSize().width, 0.75f * win.height);
    addChild(notice);

    if (!boardText) return;
    scoreBoard = ZoomButton::initFromNormalImage3("woodboard3.png", boardText, bigFont(), nullptr);
    if (!scoreBoard) return;
    scoreBoard->noZoom = true;
    // The board's socket at its left end holds a trophy, as the HUD's boards hold their icons.
    if (rl::Sprite* trophy = rl::Sprite::create("trophy.png")) {
        trophy->setPosition(0.5f * trophy->getContentSize().width,
                            0.5f * scoreBoard->getContentSize().height);
        scoreBoard->addChild(trophy);
    }
    rl::Menu* board = rl::Menu::create(static_cast<rl::MenuItem*>(scoreBoard));
    // The board does nothing when pressed; leaving its touches to the layer lets a tap on it
    // finish the count-up like a tap anywhere else.
    board->setEnabled(false);
    board->setPosition(0.85f * win.width, 0.48f * win.height);
    addChild(board);
}

void PassLevelLayer::addClouds() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    for (rl::Sprite*& cloud : clouds) {
        char name[32];
        std::snprintf(name, sizeof name, "cloud%d.png", std::rand() % 3 + 1);
        cloud = rl::Sprite::create(name);
        const float x = 0.1f * win.width * static_cast<float>(std::rand() % 10);
        const float y = win.height * (0.6f + 0.05f * static_cast<float>(std::rand() % 3));
        cloud->setPosition(x, y);
        cloud->setScale(cloudScale());
        driftCloud(cloud);
        addChild(cloud, kCloudZ);
    }
}

void PassLevelLayer::driftCloud(rl::Sprite* cloud) {
    const rl::Size win = rl::Director::shared()->getWinSize();
    const float seconds = std::rand() % 2 == 1 ? 20.0f : 10.0f;
    const rl::Vec2 to{win.width + cloud->getContentSize().width, cloud->getPosition().y};
    cloud->runAction(rl::MoveTo::create(seconds, to));
}

void PassLevelLayer::showStars() {
    const GameManager* gm = GameManager::sharedGameManager();
    if (gm->raceOutcome == 1) return;
    const rl::Size win = rl::Director::shared()->getWinSize();
    const int score = gm->lastScore == GameState::kUnlocked ? 0 : gm->lastScore;
    const int earned = GameManager::GetStarsCount(score);
    const float xs[3] = {0.75f, 0.85f, 0.95f};
    const float popDelays[3] = {1.0f, 1.5f, 2.0f};
    for (int k = 0; k < 3; ++k) {
        stars[k] = rl::Sprite::create(k < earned ? "yellowstarbig.png" : "greystarbig.png");
        stars[k]->setPosition(xs[k] * win.width, 0.6f * win.height);
        addChild(stars[k]);
        if (k < earned)
            stars[k]->runAction(rl::Sequence::create(rl::DelayTime::create(popDelays[k]),
                                                     rl::ScaleTo::create(0.25f, 2),
                                                     rl::ScaleTo::create(0.25f, 1)));
    }
}

void PassLevelLayer::showProduct() {
    if (GameManager::sharedGameManager()->raceOutcome == 1) return;
    const rl::Size win = rl::Director::shared()->getWinSize();
    bikePicture = rl::Sprite::create(kBikePictures[std::rand() % kBikePictureCount]);
    bikePicture->setPosition(win.width / 2, 0.4f * win.height);
    addChild(bikePicture);

    changeBikeButton =
        ZoomButton::initFromNormalImage3(GameManager::localeImage("changebike.png"), "", bigFont(),
                                         [this](rl::Ref* sender) { actionThird(sender); });
    if (!changeBikeButton) return;
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(changeBikeButton));
    menu->setPosition(win.width / 2, 0.4f * win.height - bikePicture->getContentSize().height / 2 -
                                         changeBikeButton->getContentSize().height);
    addChild(menu);
}

void PassLevelLayer::setupWatch() {
    if (!watchAvailable || !watch || !watchAvailable()) return;
    watchButton = ZoomButton::initFromNormalImage3(GameManager::localeImage("pass_watch.png"), "", bigFont(),
                                                   [this](rl::Ref* sender) { actionWatch(sender); });
    if (!watchButton) {
        rl::log("PassLevelLayer: no button picture pass_watch.png");
        return;
    }
    const rl::Size win = rl::Director::shared()->getWinSize();
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(watchButton));
    menu->setPosition(0.85f * win.width, 0.33f * win.height);
    addChild(menu);
}

void PassLevelLayer::setShownScore(int value) {
    shownScore = value;
    if (!scoreBoard || !scoreBoard->label) return;
    char text[32];
    std::snprintf(text, sizeof text, "Score:%d", value);
    scoreBoard->label->setString(text);
}

// ---- the clock and the count-up ------------------------------------------------------------------

void PassLevelLayer::clockIt(float) {
    const rl::Size win = rl::Director::shared()->getWinSize();
    ++tickCount;
    if (tickCount % 10 == 0) {
        for (rl::Sprite* cloud : clouds) {
            if (!cloud) continue;
            const float halfWidth = cloud->getContentSize().width / 2;
            if (cloud->getPosition().x <= win.width + halfWidth * cloud->getScale()) continue;
            cloud->setScale(cloudScale());
            cloud->setPosition(-halfWidth, cloud->getPosition().y);
            driftCloud(cloud);
        }
    }

    const int target = GameManager::sharedGameManager()->lastScore;
    if (scoreBoard && shownScore < target) {
        const int step = std::rand() % 2 != 1 ? 6 : 5;
        setShownScore(shownScore + step < target ? shownScore + step : target);
    }
}

void PassLevelLayer::finishCountUp() {
    if (scoreBoard) setShownScore(GameManager::sharedGameManager()->lastScore);
}

void PassLevelLayer::touchesEnded(const rl::TouchSet&) { finishCountUp(); }

// ---- ways onward ---------------------------------------------------------------------------------

void PassLevelLayer::setKeypad() { setKeypadEnabled(true); }

void PassLevelLayer::leaveFor(rl::Scene* (*build)()) {
    setKeypadEnabled(false);
    finishCountUp();
    goToScene(build());
}

void PassLevelLayer::actionZero(rl::Ref*) {
    GameManager* gm = GameManager::sharedGameManager();
    // Only a skip of the last level leads here without a level after it.
    if (gm->currentLevel >= GameManager::kLevelCount) {
        leaveFor(sceneForChapters);
        return;
    }
    gm->currentLevel += 1;
    leaveFor(sceneForRace);
}

void PassLevelLayer::actionFirst(rl::Ref*) { leaveFor(sceneForRace); }
void PassLevelLayer::keyRestartClicked() {
    setKeypadEnabled(false);
    finishCountUp();
    restartRace();
}
void PassLevelLayer::actionSecond(rl::Ref*) { leaveFor(sceneForChapters); }
void PassLevelLayer::actionThird(rl::Ref*) { leaveFor(sceneForGarage); }

void PassLevelLayer::actionWatch(rl::Ref*) {
    setKeypadEnabled(false);
    finishCountUp();
    if (watch) watch();
}

void PassLevelLayer::actionFour(rl::Ref*) {
    // The screen stays, so its back key stays on.
    finishCountUp();
    shareMEJNI();
}

void PassLevelLayer::keyBackClicked() {
    setKeypadEnabled(false);
    goToScene(sceneForMainMenu());
}

// ---- video offer and coin labels -----------------------------------------------------------------

void PassLevelLayer::actionSix(rl::Ref*) {
    GameManager* gm = GameManager::sharedGameManager();
    GameState* profile = GameState::sharedGameState();
    finishCountUp();
    geneADJNI(6);
    if (gm->raceOutcome != 1) {
        const rl::Size win = rl::Director::shared()->getWinSize();
        profile->incCoins(2 * gm->raceCoins);
        ChangeCoins({0.5f * win.width, 0.6f * win.height}, 2 * gm->raceCoins);
        if (videoButton) videoButton->setEnabled(false);
        return;
    }

    const int level = gm->currentLevel;
    // A skipped level counts as passed with the skip score (a better one stays), in one save.
    profile->passLevel(level, kSkipScore);
    gm->raceOutcome = 0;
    if (!videoButton) return;
    videoButton->setNormalImage(rl::Sprite::create(GameManager::localeImage("pass_next.png")));
    videoButton->setCallback([this](rl::Ref* sender) { actionZero(sender); });
}

void PassLevelLayer::ChangeCoins(rl::Vec2 point, int n) {
    char text[32];
    if (n == 1)
        std::snprintf(text, sizeof text, "+%d COIN", n);
    else if (n > 1)
        std::snprintf(text, sizeof text, "+%d COINS", n);
    else
        std::snprintf(text, sizeof text, "-%d COINS", -n);
    rl::LabelTTF* label = rl::LabelTTF::create(text, kFont, 20);
    if (!label) return;
    label->setColor(n >= 1 ? kCaption : menuFontColor());
    label->setPosition(point);
    addChild(label, 100);
    label->runAction(rl::Sequence::create(
        rl::Spawn::create(rl::ScaleBy::create(kCoinLabelSeconds, 2), rl::FadeOut::create(kCoinLabelSeconds)),
        rl::CallFuncN::create([](rl::Node* n) { n->removeFromParent(); })));
}
