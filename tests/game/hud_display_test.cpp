// What the HUD shows over a real race: the information column and its icons, the values of the
// clock tick, the coin messages, the time-out notice, the clock alert and the progress marker.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Language.h"
#include "coins_rig.h"
#include "hud/ZoomButton.h"
#include "hud_rig.h"
#include "scene/Menu.h"

using hudtest::findAll;
using hudtest::messageSaying;
using hudtest::pictureOf;

namespace {

// Where an item of the column stands on the screen (its menu's position).
rl::Vec2 placeOf(const ZoomButton* item) { return item->getParent()->getPosition(); }

// The icon a board carries (its one plain sprite child), or "".
std::string iconOf(ZoomButton* item) {
    for (rl::Node* child : item->getChildren())
        if (child != item->getNormalImage() && dynamic_cast<rl::Sprite*>(child) &&
            !dynamic_cast<rl::LabelTTF*>(child))
            return pictureOf(child);
    return "";
}

constexpr rl::Color3B kCaption{255, 226, 4};
constexpr rl::Color3B kMenuFont{198, 41, 0};

bool sameColor(rl::Color3B a, rl::Color3B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST_F(HudRaceTest, TheColumnHoldsLevelCoinsClockAndPauseBoardsDownTheRightEdge) {
    RaceSetup s = setupFor(7);
    s.coins = 37;
    start(s);
    coinsrig::removeCoins(race());  // the balance below is the profile's, untouched
    mainSceneHud* h = hud();
    ASSERT_NE(h->levelItem, nullptr);
    ASSERT_NE(h->coinsItem, nullptr);
    ASSERT_NE(h->clockItem, nullptr);
    ASSERT_NE(h->pauseItem, nullptr);

    const float W = win().width, H = win().height;
    const float boardH = h->coinsItem->getContentSize().height;
    struct Row {
        ZoomButton* item;
        const char* picture;
        const char* text;
        float slot;
        bool zooms;
    } rows[] = {
        {h->levelItem, "game_level.png", "Level 7", 0, false},
        {h->coinsItem, "woodboard3.png", "0", 1.2f, false},
        {h->clockItem, "woodboard3.png", "0", 2.4f, false},
        {h->pauseItem, "woodboard3.png", "||", 3.6f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture + std::string(" ") + r.text);
        EXPECT_EQ(pictureOf(r.item->getNormalImage()), r.picture);
        ASSERT_NE(r.item->label, nullptr);
        EXPECT_EQ(r.item->label->getString(), r.text);
        EXPECT_NEAR(placeOf(r.item).x, 0.9f * W, 0.01f);
        EXPECT_NEAR(placeOf(r.item).y, 0.948f * H - r.slot * boardH, 0.01f);
        EXPECT_EQ(r.item->noZoom, !r.zooms);
        // Every board has a menu of its own.
        EXPECT_EQ(r.item->getParent()->getChildren().size(), 1u);
    }
    EXPECT_EQ(iconOf(h->coinsItem), "cargo.png");
    EXPECT_EQ(iconOf(h->clockItem), "clock.png");

    // The first clock tick writes the coin balance and the seconds left.
    frames(61);
    EXPECT_EQ(h->coinsItem->label->getString(), "37");
    EXPECT_EQ(h->clockItem->label->getString(), std::to_string(race()->timeLeft));
    EXPECT_EQ(race()->timeLeft, GameManager::getLevelParam(7).timeLimit - 1);
}

TEST_F(HudRaceTest, TheLevelBoardAndTheClockIconFollowLanguageAndTimeBonus) {
    start(5);
    struct Case {
        rl::Language lang;
        int product;  // 0: none
        const char* levelText;
        const char* clockIcon;
    } cases[] = {
        {rl::Language::English, 0, "Level 5", "clock.png"},
        {rl::Language::Chinese, 0, "5", "clock.png"},
        {rl::Language::English, 5, "Level 5", "clockvip.png"},
        {rl::Language::English, 11, "Level 5", "clockvip.png"},
    };
    const rl::Language before = rl::currentLanguage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelText + std::string(" ") + std::to_string(c.product));
        rl::setCurrentLanguage(c.lang);
        for (int& p : profile()->products) p = 0;
        if (c.product) profile()->products[c.product - 1] = 1;
        mainSceneHud* h = mainSceneHud::create();
        ASSERT_NE(h, nullptr);
        ASSERT_NE(h->levelItem, nullptr);
        EXPECT_EQ(h->levelItem->label->getString(), c.levelText);
        EXPECT_EQ(iconOf(h->clockItem), c.clockIcon);
    }
    rl::setCurrentLanguage(before);
}

TEST_F(HudRaceTest, CoinMessagesSaySingularPluralAndLossInTheirColours) {
    start(1);
    coinsrig::removeCoins(race());  // no message but the test's own
    struct Case {
        int amount;
        const char* text;
        rl::Color3B color;
    } cases[] = {
        {1, "+1 COIN", kCaption},
        {5, "+5 COINS", kCaption},
        {0, "-0 COINS", kMenuFont},
        {-20, "-20 COINS", kMenuFont},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hud()->ChangeCoins({100, 120}, c.amount);
        rl::LabelTTF* l = messageSaying(hud(), c.text);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(sameColor(l->getColor(), c.color));
        EXPECT_EQ(l->getPosition(), (rl::Vec2{100, 120}));
        EXPECT_FLOAT_EQ(l->getFontSize(), 20);
    }
    // Each grows to twice its size while it fades, and is gone after 2 s.
    frames(60);
    rl::LabelTTF* half = messageSaying(hud(), "+1 COIN");
    ASSERT_NE(half, nullptr);
    EXPECT_NEAR(half->getScale(), 1.5f, 0.05f);
    EXPECT_NEAR(half->getOpacity(), 128, 8);
    frames(62);
    for (const Case& c : cases) EXPECT_EQ(messageSaying(hud(), c.text), nullptr) << c.text;
}

TEST_F(HudRaceTest, TheClockRunningOutShowsTimeOutAndFiveSecondsLeftAlertTheClock) {
    start(1);
    race()->timeLeft = 7;
    frames(60 + 1);  // the tick to 6
    EXPECT_TRUE(sameColor(hud()->clockItem->label->getColor(), kCaption));
    frames(60);  // the tick to 5: the alert
    ASSERT_EQ(race()->timeLeft, 5);
    EXPECT_TRUE(sameColor(hud()->clockItem->label->getColor(), kMenuFont));
    // The first pulse: up to 1.2 in a quarter second, back in the next.
    float top = 0;
    int topFrame = 0;
    for (int f = 1; f <= 30; ++f) {
        frames(1);
        if (hud()->clockItem->getScale() > top) {
            top = hud()->clockItem->getScale();
            topFrame = f;
        }
    }
    EXPECT_NEAR(top, 1.2f, 0.001f);
    EXPECT_NEAR(topFrame, 15, 2);
    EXPECT_LT(hud()->clockItem->getScale(), 1.05f);

    // Ten pulses of half a second: back to its size when the time is up, and the notice shows.
    frames(5 * 60 - 30 + 2);
    ASSERT_TRUE(race()->raceOver);
    EXPECT_FLOAT_EQ(hud()->clockItem->getScale(), 1.0f);
    rl::LabelTTF* notice = messageSaying(hud(), "Time out!");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(sameColor(notice->getColor(), kMenuFont));
    EXPECT_NEAR(notice->getPosition().x, win().width / 2, 0.01f);
    EXPECT_NEAR(notice->getPosition().y, win().height / 2, 0.01f);
    frames(90);
    EXPECT_NEAR(notice->getScale(), 2.5f, 0.1f) << "four times its size after 3 s";
}

TEST_F(HudRaceTest, TheProgressMarkerTravelsTwoHundredFiftyPointsUnclamped) {
    start(1);
    mainSceneHud* h = hud();
    ASSERT_NE(h->progressBoard, nullptr);
    ASSERT_NE(h->progressMarker, nullptr);
    EXPECT_NEAR(h->progressBoard->getPosition().x, 0.5f * win().width, 0.01f);
    EXPECT_NEAR(h->progressBoard->getPosition().y, 0.05f * win().height, 0.01f);
    EXPECT_EQ(h->progressBoard->getZOrder(), -1);
    const float cx = h->progressBoard->getPosition().x;
    const float y = h->progressMarker->getPosition().y;
    for (float f : {0.0f, 0.5f, 1.0f, 1.2f, -0.1f}) {
        h->setWay(f);
        EXPECT_NEAR(h->progressMarker->getPosition().x, cx - 125 + 250 * f, 0.01f) << f;
        EXPECT_EQ(h->progressMarker->getPosition().y, y);
    }
    // The race moves it every frame with the bike's share of the track.
    frames(2);
    const float share = bike()->getPosition().x / race()->hillOffsetX;
    EXPECT_NEAR(h->progressMarker->getPosition().x, cx - 125 + 250 * share, 0.01f);
}
