// The level result screen.
//
// Sections: the scene · building (menu, notice, clouds, stars, bike) · the clock and the count-up ·
// ways onward · video offer and coin labels.
#include "race/PassLevelLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "base/Log.h"
#include "director/Director.h"
#include "hud/FlashNotice.h"
#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "render/TextureCache.h"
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
constexpr rl::Color3B kCoinLabelRim{58, 30, 4};
constexpr int kSkipScore = 500;  // what a skipped level is worth
constexpr int kNoticeZ = 110;    // over the coin label
constexpr rl::Color3B kSpentTint{120, 120, 120};

const char* const kBikePictures[PassLevelLayer::kBikePictureCount] = {
    "motorbike2.png",  "motorbike3.png",  "motorbike4.png", "motorbike5.png",
    "motorbike6.png",  "motorbike7.png",  "motorbike8.png", "motorbike9.png",
    "motorbike10.png", "motorbike12.png", "motorbike13.png"};

// The screen's other pictures, in the order it first shows them; the first are localised.
const char* const kLocalisedPictures[] = {
    "pass_level_video.png", "double_video.png", "pass_share.png",     "pass_next.png",
    "pass_retry.png",       "pass_choose.png",  "pass_garage.png",    "pass_watch.png",
    "congratulations.png",  "goodjob.png",      "gameover_crash.png", "gameover_timeup.png"};
const char* const kPlainPictures[] = {"woodboard3.png", "trophy.png",        "cloud1.png",     "cloud2.png",
                                      "cloud3.png",     "yellowstarbig.png", "greystarbig.png"};
constexpr const char* kBackdrop = "background_pass.png";
constexpr const char* kChangeBike = "changebike.png";

rl::Color3B menuFontColor() {
    const int c = GameManager::getMenuFontColor();
    return {static_cast<uint8_t>(c & 0xff), static_cast<uint8_t>((c >> 8) & 0xff),
            static_cast<uint8_t>((c >> 16) & 0xff)};
}

float bigFont() { return static_cast<float>(GameManager::getBigFontSize()); }

// Where the screen's parts go, for every design width from 480 to 720 points: the ways onward in a
// column at the left, and the outcome (notice, stars, score, suggested bike) stacked in the area
// to its right, each row at its own height, so nothing overlaps however narrow the screen.
struct ResultLayout {
    float columnX;  // centre of the button column
    float areaX;    // centre of the area right of it
    // Heights (shares of the window) of the right area's rows and of the column's centre.
    static constexpr float kNoticeY = 0.8f, kStarsY = 0.6f, kScoreY = 0.465f, kBikeY = 0.27f,
                           kChangeBikeY = 0.065f, kColumnY = 0.6f;
    static constexpr float kStarPitch = 48;  // points between the stars' centres
};

ResultLayout layoutFor(rl::Size win, float columnWidth) {
    constexpr float kGap = 12;
    // One button width from the left edge, as on a 16:9 screen, moving left on narrower ones.
    const float columnX = std::clamp(win.width - 448, 0.5f * columnWidth + kGap, columnWidth);
    const float areaLeft = columnX + 0.5f * columnWidth + kGap;
    return {columnX, 0.5f * (areaLeft + win.width)};
}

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

rl::Scene* PassLevelLayer::sceneInSteps(const std::vector<rl::RefPtr<rl::Sprite>>* ready) {
    rl::Scene* s = rl::Scene::create();
    if (PassLevelLayer* layer = create(true, ready)) s->addChild(layer);
    return s;
}

PassLevelLayer* PassLevelLayer::create(bool inSteps, const std::vector<rl::RefPtr<rl::Sprite>>* ready) {
    auto* layer = new PassLevelLayer();
    layer->inSteps_ = inSteps;
    layer->ready_ = ready;
    const bool built = layer->init();
    layer->ready_ = nullptr;
    if (!built) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PassLevelLayer::~PassLevelLayer() { rl::log("PassLevelLayer dealloc"); }

// ---- made ready ahead ----------------------------------------------------------------------------

void PassLevelLayer::prepare(std::vector<rl::RefPtr<rl::Ref>>& keep,
                             std::vector<rl::RefPtr<rl::Sprite>>* sprites) {
    rl::TextureCache& cache = rl::TextureCache::instance();
    auto picture = [&](const char* name) {
        if (rl::Texture* t = cache.addImage(name)) keep.emplace_back(t);
    };
    picture(kBackdrop);
    for (const char* name : kLocalisedPictures) picture(GameManager::localeImage(name));
    for (const char* name : kPlainPictures) picture(name);
    // The suggested bikes only while their page is loaded anyway (the screen before was a passed
    // race's): the page serves only a passed race, and loading it for every race would load it
    // again for each retry after a crash.
    for (const char* name : kBikePictures)
        if (rl::Texture* t = cache.find(name)) keep.emplace_back(t);
    picture(GameManager::localeImage(kChangeBike));
    // The board's text as the screen first shows it (see buildNotice); the count-up's later
    // numbers come a tenth of a second apart on the screen itself.
    const bool lastLevel = GameManager::sharedGameManager()->currentLevel == GameManager::kLevelCount;
    if (rl::LabelTTF* l = rl::LabelTTF::create(lastLevel ? "0" : "Score:0", kFont, bigFont()))
        keep.emplace_back(l);
    // The sprites the hand-over frame itself shows: every cloud may be any of the three.
    if (!sprites) return;
    auto make = [&](const char* name, int count) {
        for (int k = 0; k < count; ++k)
            if (rl::Sprite* s = rl::Sprite::create(name)) sprites->emplace_back(s);
    };
    for (const char* name : {"cloud1.png", "cloud2.png", "cloud3.png"}) make(name, kCloudCount);
    make("yellowstarbig.png", 3);
    make("greystarbig.png", 3);
}

// ---- building ------------------------------------------------------------------------------------

bool PassLevelLayer::init() {
    if (!rl::LayerColor::init({0, 0, 0, 64})) return false;
    GameManager::sharedGameManager()->playBgAudio(true);
    shownScore = 0;
    tickCount = 0;
    nextPart_ = 0;

    // What asks the host, saves, draws from the random generator or starts an action, in the
    // order the screen has always done it; the pictures and buttons are the parts that follow.
    setupMenu();
    showNotice();
    addClouds();
    showStars();
    showProduct();

    setTouchEnabled(true);
    schedule([this](float dt) { clockIt(dt); }, "clockIt", kClockInterval);
    runAction(rl::Sequence::create(rl::DelayTime::create(kKeypadDelay),
                                   rl::CallFunc::create([this] { setKeypad(); })));

    GameManager::showITWrapper(1, this);
    geneADJNI(2);
    if (inSteps_)
        schedule([this](float) { buildStep(); }, "buildStep");
    else
        finishBuilding();
    return true;
}

namespace {
constexpr int kPartCount = 4;
}

void PassLevelLayer::buildPart(int part) {
    switch (part) {
        case 0:
            buildBackdrop();
            break;
        case 1:
            buildMenu();
            break;
        case 2:
            buildNotice();
            break;
        default:
            buildProduct();
            break;
    }
}

void PassLevelLayer::buildStep() {
    if (nextPart_ < kPartCount) buildPart(nextPart_++);
    if (nextPart_ >= kPartCount) unschedule("buildStep");
}

void PassLevelLayer::finishBuilding() {
    while (nextPart_ < kPartCount) buildPart(nextPart_++);
    if (inSteps_) unschedule("buildStep");
}

void PassLevelLayer::onEnterTransitionDidFinish() {
    finishBuilding();
    rl::LayerColor::onEnterTransitionDidFinish();
}

void PassLevelLayer::buildBackdrop() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    rl::Sprite* backdrop = rl::Sprite::create(kBackdrop);
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop, kBackdropZ);
}

void PassLevelLayer::setupMenu() {
    // Only exactly 1 means a video is ready; any other answer offers sharing instead.
    videoOffered_ = geneADJNI(8) == 1;
    watchOffered_ = watchAvailable && watch && watchAvailable();
}

void PassLevelLayer::buildMenu() {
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
    ZoomButton* last = videoOffered_ ? videoButton : shareButton;
    if (videoOffered_)
        shareButton = nullptr;
    else
        videoButton = nullptr;

    nextButton = gm->raceOutcome == 0 ? button("pass_next.png", &PassLevelLayer::actionZero, this) : nullptr;
    ZoomButton* retry = button("pass_retry.png", &PassLevelLayer::actionFirst, this);
    ZoomButton* choose = button("pass_choose.png", &PassLevelLayer::actionSecond, this);
    ZoomButton* garage = button("pass_garage.png", &PassLevelLayer::actionThird, this);

    // The column, top to bottom; a new way onward is one more entry here.
    std::vector<rl::MenuItem*> items;
    for (ZoomButton* b : {nextButton, retry, choose, garage, last})
        if (b) items.push_back(b);
    rl::Menu* menu = rl::Menu::createWithArray(items);
    // The padding shrinks when many buttons would not fit in 75 % of the height.
    float tall = 0;
    for (rl::MenuItem* i : items) {
        tall += i->getContentSize().height;
        columnWidth = std::max(columnWidth, i->getContentSize().width);
    }
    const float gaps = items.size() > 1 ? static_cast<float>(items.size() - 1) : 1;
    const float padding = std::max(0.0f, std::min(0.03f * win.height, (0.75f * win.height - tall) / gaps));
    menu->alignItemsVerticallyWithPadding(padding);
    const float columnX = layoutFor(win, columnWidth).columnX;
    menu->setPosition(columnX, ResultLayout::kColumnY * win.height);
    addChild(menu);
    // Below the lowest button (with no button pictures at all, where the column would be).
    const float below = items.empty() ? 0
                                      : items.back()->getPosition().y -
                                            0.5f * items.back()->getContentSize().height - padding;
    setupWatch(columnX, ResultLayout::kColumnY * win.height + below);
    placeStars();
}

void PassLevelLayer::showNotice() {
    // A passed race's purse is saved with the screen's first frame; its notice is a later part.
    const int outcome = GameManager::sharedGameManager()->raceOutcome;
    if (outcome == 0 || outcome == 2) GameState::sharedGameState()->incCoins(0);
}

void PassLevelLayer::buildNotice() {
    const GameManager* gm = GameManager::sharedGameManager();
    const rl::Size win = rl::Director::shared()->getWinSize();
    const char* picture = nullptr;
    const char* boardText = nullptr;
    char scoreText[32];
    switch (gm->raceOutcome) {
        case 0:
            picture = "congratulations.png";
            std::snprintf(scoreText, sizeof scoreText, "Score:%d", 0);
            boardText = scoreText;
            break;
        case 2:
            picture = "goodjob.png";
            boardText = "0";
            break;
        default:
            picture = gm->failReason == 1 ? "gameover_crash.png" : "gameover_timeup.png";
            break;
    }

    const ResultLayout at = layoutFor(win, columnWidth);
    notice = rl::Sprite::create(GameManager::localeImage(picture));
    notice->setPosition(at.areaX, ResultLayout::kNoticeY * win.height);
    addChild(notice);

    // The stars came with the screen's first frame; they are drawn after the notice and the
    // board, as they always were.
    struct RearriveStars {
        PassLevelLayer* self;
        ~RearriveStars() {
            for (rl::Sprite* star : self->stars)
                if (star) self->reorderChild(star, star->getZOrder());
        }
    } rearrive{this};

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
    if (gm->raceOutcome == 0) setShownScore(0);
    rl::Menu* board = rl::Menu::create(static_cast<rl::MenuItem*>(scoreBoard));
    // The board does nothing when pressed; leaving its touches to the layer lets a tap on it
    // finish the count-up like a tap anywhere else.
    board->setEnabled(false);
    board->setPosition(at.areaX, ResultLayout::kScoreY * win.height);
    addChild(board);
}

void PassLevelLayer::addClouds() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    for (rl::Sprite*& cloud : clouds) {
        char name[32];
        std::snprintf(name, sizeof name, "cloud%d.png", std::rand() % 3 + 1);
        cloud = readySprite(name);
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
    const int score = gm->lastScore == GameState::kUnlocked ? 0 : gm->lastScore;
    const int earned = GameManager::GetStarsCount(score);
    const float popDelays[3] = {1.0f, 1.5f, 2.0f};
    // Their pops start with the screen; where they stand follows from the menu (placeStars).
    for (int k = 0; k < 3; ++k) {
        stars[k] = readySprite(k < earned ? "yellowstarbig.png" : "greystarbig.png");
        addChild(stars[k]);
        if (k < earned)
            stars[k]->runAction(rl::Sequence::create(rl::DelayTime::create(popDelays[k]),
                                                     rl::ScaleTo::create(0.25f, 2),
                                                     rl::ScaleTo::create(0.25f, 1)));
    }
}

rl::Sprite* PassLevelLayer::readySprite(const char* picture) {
    if (ready_)
        for (const rl::RefPtr<rl::Sprite>& s : *ready_)
            if (!s->getParent() && s->getTexture() && s->getTexture()->name() == picture) return s.get();
    return rl::Sprite::create(picture);
}

void PassLevelLayer::placeStars() {
    const rl::Size win = rl::Director::shared()->getWinSize();
    const ResultLayout at = layoutFor(win, columnWidth);
    for (int k = 0; k < 3; ++k)
        if (stars[k])
            stars[k]->setPosition(at.areaX + ResultLayout::kStarPitch * static_cast<float>(k - 1),
                                  ResultLayout::kStarsY * win.height);
}

void PassLevelLayer::showProduct() {
    if (GameManager::sharedGameManager()->raceOutcome == 1) return;
    bikeIndex_ = std::rand() % kBikePictureCount;
}

void PassLevelLayer::buildProduct() {
    if (GameManager::sharedGameManager()->raceOutcome == 1) return;
    const rl::Size win = rl::Director::shared()->getWinSize();
    const ResultLayout at = layoutFor(win, columnWidth);
    bikePicture = rl::Sprite::create(kBikePictures[bikeIndex_]);
    bikePicture->setPosition(at.areaX, ResultLayout::kBikeY * win.height);
    addChild(bikePicture);

    changeBikeButton = ZoomButton::initFromNormalImage3(GameManager::localeImage(kChangeBike), "", bigFont(),
                                                        [this](rl::Ref* sender) { actionThird(sender); });
    if (!changeBikeButton) return;
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(changeBikeButton));
    menu->setPosition(at.areaX, ResultLayout::kChangeBikeY * win.height);
    addChild(menu);
}

// Under the column, one gap below its last button; the column's buttons keep their places.
void PassLevelLayer::setupWatch(float x, float top) {
    if (!watchOffered_) return;
    watchButton = ZoomButton::initFromNormalImage3(GameManager::localeImage("pass_watch.png"), "", bigFont(),
                                                   [this](rl::Ref* sender) { actionWatch(sender); });
    if (!watchButton) {
        rl::log("PassLevelLayer: no button picture pass_watch.png");
        return;
    }
    rl::Menu* menu = rl::Menu::create(static_cast<rl::MenuItem*>(watchButton));
    menu->setPosition(x, top - 0.5f * watchButton->getContentSize().height);
    addChild(menu);
}

void PassLevelLayer::setShownScore(int value) {
    shownScore = value;
    if (!scoreBoard || !scoreBoard->label) return;
    char text[32];
    std::snprintf(text, sizeof text, "Score:%d", value);
    rl::LabelTTF* label = scoreBoard->label;
    label->setString(text);
    // In the board's recess right of the trophy's socket, shrunk when the number is long.
    const rl::Size board = scoreBoard->getContentSize();
    const float left = board.height + 2, right = board.width - 4;
    label->setPosition(0.5f * (left + right), 0.5f * board.height);
    const float w = label->getContentSize().width;
    label->setScale(w > right - left ? (right - left) / w : 1.0f);
}

// ---- the clock and the count-up ------------------------------------------------------------------

void PassLevelLayer::clockIt(float) {
    // The count-up draws from the random generator only while the board is there: it must be.
    finishBuilding();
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
    const rl::Size win = rl::Director::shared()->getWinSize();
    if (gm->raceOutcome != 1 && coinsDoubled) {
        // Once a race: pressed again, it says why nothing happens, beside the button.
        rl::Vec2 at{0.5f * win.width, 0.6f * win.height};
        if (videoButton) {
            const rl::Size b = videoButton->getContentSize();
            at = videoButton->convertToWorldSpace({b.width, 0.5f * b.height});
        }
        if (rl::Sprite* n = flashnotice::show(this, doubledNotice,
                                              GameManager::localeImage("double_used.png"), at, kNoticeZ))
            n->setPosition(at.x + 0.5f * n->getContentSize().width + 6, at.y);
        return;
    }
    geneADJNI(6);
    if (gm->raceOutcome != 1) {
        profile->incCoins(2 * gm->raceCoins);
        ChangeCoins({0.5f * win.width, 0.6f * win.height}, 2 * gm->raceCoins);
        coinsDoubled = true;
        if (videoButton) videoButton->setColor(kSpentTint);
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
    label->setOutline(kCoinLabelRim, 1.5f);  // readable over the clouds and stars it crosses
    label->setPosition(point);
    addChild(label, 100);
    label->runAction(rl::Sequence::create(
        rl::Spawn::create(rl::ScaleBy::create(kCoinLabelSeconds, 2), rl::FadeOut::create(kCoinLabelSeconds)),
        rl::CallFuncN::create([](rl::Node* n) { n->removeFromParent(); })));
}
