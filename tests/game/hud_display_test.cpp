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
        {h->pauseItem, "woodboard3.png", "", 3.6f, true},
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
    // The pause board shows one sign: its icon in the middle, no text.
    EXPECT_EQ(iconOf(h->pauseItem), "pauseicon.png");
    for (rl::Node* child : h->pauseItem->getChildren()) {
        if (pictureOf(child) != "pauseicon.png") continue;
        const rl::Size board = h->pauseItem->getContentSize();
        EXPECT_EQ(child->getPosition(), (rl::Vec2{0.5f * board.width, 0.5f * board.height}));
    }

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
        EXPECT_GT(l->getOutlineWidth(), 0) << "a rim keeps it readable on any background";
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
    EXPECT_GT(hud()->clockItem->label->getOutlineWidth(), 0) << "red on the dark board needs a rim";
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
    EXPECT_GT(notice->getOutlineWidth(), 0);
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

// A coin message never covers the rider and never leaves the window, not even grown to its full
// size; messages that follow each other quickly stand one above the other.
TEST_F(HudRaceTest, CoinMessagesStandAboveAndAheadOfTheBikeInsideTheWindow) {
    start(1);
    coinsrig::removeCoins(race());
    frames(2);
    const rl::Size w = win();
    const float g = mainSceneHud::kCoinsMessageGrowth;
    // The grown box of a message in the window.
    auto grownBox = [g](const rl::LabelTTF* l) {
        const rl::Size s = l->getContentSize();
        return rl::Rect(l->getPosition().x - 0.5f * g * s.width, l->getPosition().y - 0.5f * g * s.height,
                        g * s.width, g * s.height);
    };
    const rl::Vec2 points[] = {{0, 0}, {w.width, w.height}, {-50, 0.5f * w.height}, {0.5f * w.width, -40}};
    for (rl::Vec2 p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        hud()->ChangeCoins(p, 200);
        rl::LabelTTF* l = messageSaying(hud(), "+200 COINS");
        ASSERT_NE(l, nullptr);
        const rl::Rect r = grownBox(l);
        EXPECT_GE(r.minX(), 0);
        EXPECT_GE(r.minY(), 0);
        EXPECT_LE(r.maxX(), w.width);
        EXPECT_LE(r.maxY(), w.height);
        frames(130);  // gone
    }

    // At the bike: above the rider's head, ahead of the bike, stacked.
    const rl::Rect rider = race()->riderBox();
    const rl::Vec2 low = race()->screenPointOf(bike());
    const float headTop = rider.maxY() * race()->getScale() + race()->getPosition().y;
    std::vector<rl::Rect> boxes;
    for (int k = 0; k < mainSceneHud::kCoinsMessageRows; ++k) {
        hud()->ChangeCoins(low, k + 2);
        rl::LabelTTF* l = messageSaying(hud(), "+" + std::to_string(k + 2) + " COINS");
        ASSERT_NE(l, nullptr);
        const rl::Size s = l->getContentSize();
        boxes.push_back(
            {l->getPosition().x - 0.5f * s.width, l->getPosition().y - 0.5f * s.height, s.width, s.height});
        EXPECT_GT(grownBox(l).minY(), headTop) << "message " << k << " over the rider";
        EXPECT_GT(l->getPosition().x, low.x) << "ahead of the bike";
        frames(5);
    }
    for (size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i].minY(), boxes[i - 1].maxY()) << i;

    // Once the first has gone, the next takes its free row, not the row of one still showing.
    frames(static_cast<int>(60 * mainSceneHud::kCoinsMessageSeconds) - 5 * mainSceneHud::kCoinsMessageRows +
           3);
    ASSERT_EQ(messageSaying(hud(), "+2 COINS"), nullptr);
    ASSERT_NE(messageSaying(hud(), "+4 COINS"), nullptr);
    hud()->ChangeCoins(low, 9);
    rl::LabelTTF* next = messageSaying(hud(), "+9 COINS");
    ASSERT_NE(next, nullptr);
    EXPECT_FLOAT_EQ(next->getPosition().y, boxes[0].midY());
}

// The trees in front of the bike stay in front, and turn see-through while the rider is behind one.
TEST_F(HudRaceTest, AFrontTreeOverTheRiderFadesAndComesBack) {
    start(1);
    mainSceneLayer* r = race();
    ASSERT_GT(r->frontTreeCount, 0) << "level 1 has trees in front";
    for (int i = 0; i < r->frontTreeCount; ++i) EXPECT_EQ(r->frontTrees[i]->getZOrder(), -5);
    rl::Sprite* tree = r->frontTrees[0];
    const rl::Vec2 away = tree->getPosition();
    // Over the rider for a while: see-through.
    for (int f = 0; f < 20; ++f) {
        tree->setPosition({bike()->getPosition().x, bike()->getPosition().y - 10});
        frames(1);
    }
    EXPECT_EQ(tree->getOpacity(), TrackObjects::kFrontTreeSeeThrough);
    EXPECT_EQ(tree->getZOrder(), -5);
    // Left behind: solid again.
    tree->setPosition(away.x - 5000, away.y);
    frames(20);
    EXPECT_EQ(tree->getOpacity(), 255);
}

// Once every tree stands solid the fade only searches the trees near the rider: one there is
// still found, wherever it stands along the track, and every other tree is left alone.
TEST_F(HudRaceTest, ARiderReachingATreeWhileAllStandSolidStillFadesIt) {
    start(1);
    mainSceneLayer* r = race();
    ASSERT_GT(r->frontTreeCount, 2);
    frames(30);
    const rl::Rect far{-1e6f, -1e6f, 10, 10};
    for (int f = 0; f < 20; ++f) r->fadeFrontTrees(far);  // all solid
    for (int i : {0, r->frontTreeCount / 2, r->frontTreeCount - 1}) {
        rl::Sprite* tree = r->frontTrees[i];
        const rl::Rect box = tree->boundingBox();
        // A sliver of the tree's right edge: a search by the left edge alone would miss it.
        const rl::Rect rider{box.maxX() - 1, box.midY(), 40, 10};
        for (int f = 0; f < 20; ++f) r->fadeFrontTrees(rider);
        EXPECT_EQ(tree->getOpacity(), TrackObjects::kFrontTreeSeeThrough) << i;
        for (int j = 0; j < r->frontTreeCount; ++j) {
            if (!r->frontTrees[j]->boundingBox().intersects(rider)) {
                EXPECT_EQ(r->frontTrees[j]->getOpacity(), 255) << i << " " << j;
            }
        }
        for (int f = 0; f < 20; ++f) r->fadeFrontTrees(far);
        EXPECT_EQ(tree->getOpacity(), 255) << i;
    }
}

// The cheap box the race asks first must hold the rider's exact box, however the parts turn.
TEST_F(HudRaceTest, TheRiderReachHoldsTheRiderBoxHoweverThePartsTurn) {
    start(1);
    mainSceneLayer* r = race();
    auto holds = [](const rl::Rect& outer, const rl::Rect& inner) {
        return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
               outer.maxY() >= inner.maxY();
    };
    r->throttleHeld = true;
    for (int f = 0; f < 300; ++f) {
        frames(1);
        ASSERT_TRUE(holds(r->riderReach(), r->riderBox())) << "frame " << f;
    }
    // Turned, grown, mirrored and anchored off-centre by hand, as no ride does; head and body
    // thrown off to either side, so that each of them makes edges of the box.
    MotorCycle* m = bike();
    m->riderHead->setPosition(m->getPosition() + rl::Vec2{300, 300});
    m->riderBody->setPosition(m->getPosition() - rl::Vec2{300, 300});
    m->riderHead->setAnchorPoint({0.9f, 0.1f});
    m->riderBody->setAnchorPoint({1, 1});
    for (float degrees : {0.0f, 37.0f, 90.0f, 135.0f, 181.0f, -45.0f}) {
        for (float scale : {1.0f, 1.7f, -0.6f}) {
            m->setRotation(degrees);
            m->riderHead->setRotation(2 * degrees);
            m->riderBody->setRotation(degrees);
            m->riderHead->setScaleX(scale);
            m->riderBody->setScaleY(scale);
            EXPECT_TRUE(holds(r->riderReach(), r->riderBox())) << degrees << " " << scale;
        }
    }
}

TEST_F(HudRaceTest, AClockTickAndACoinMessageRasteriseNothingDuringTheRace) {
    start(1);
    coinsrig::removeCoins(race());
    mainSceneHud* h = hud();
    ASSERT_NE(h->clockItem, nullptr);
    ASSERT_NE(h->coinsItem, nullptr);
    rl::LabelTTF* clock = h->clockItem->label;
    rl::LabelTTF* coins = h->coinsItem->label;
    const int clockBefore = clock->rasterizeCount(), coinsBefore = coins->rasterizeCount();
    for (int seconds : {59, 58, 10, 9, 0}) h->setInfo(0, seconds, 0);
    for (int balance : {12345, 67890}) {
        coins->setString(std::to_string(balance));
        EXPECT_EQ(coins->getString(), std::to_string(balance));
    }
    EXPECT_EQ(clock->rasterizeCount(), clockBefore);
    EXPECT_EQ(coins->rasterizeCount(), coinsBefore);
    // The messages a race can show were rasterised when it was built.
    for (int amount : {5, 10, 15, 20, -20}) {
        h->ChangeCoins({100, 120}, amount);
        rl::LabelTTF* l = messageSaying(h, mainSceneHud::coinsMessageText(amount));
        ASSERT_NE(l, nullptr) << amount;
        EXPECT_EQ(l->rasterizeCount(), 0) << amount;
    }
}
