// The garage driven through its buttons and swipes: the Buy / Choose / Selected toggle and the price
// line for every kind of product, paying and choosing, stepping and its ends, swipes, the coin
// board, the more-coins offer and leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Language.h"
#include "hud/ZoomButton.h"
#include "menus/PurchaseLayer.h"
#include "menus_b_rig.h"
#include "render/Texture.h"
#include "scene/LabelTTF.h"
#include "scene/MenuItemToggle.h"
#include "scene/Sprite.h"

namespace {

// Plays the garage as a player would, with taps and drags, and checks what the toggle, price line,
// coin board and profile show afterwards. A test normally sets the coins, calls open(), walks to a
// product with stepTo and compares through expectShown. The screen and the test work on the same
// profile, reached through state(), but the product in view is judged when it is stepped to, so
// tests that change the coins later step away and back before looking again. Positions run from 1
// to 18 and are not product ids: position 15 holds product 7.
class GarageTest : public MenuScreensTest {
protected:
    PurchaseLayer* open() { return show<PurchaseLayer>(PurchaseLayer::scene()); }
    // A missing sprite or texture gives an empty string, so a comparison fails with a readable
    // message instead of crashing.
    static std::string pictureOf(const rl::Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->name() : std::string();
    }

    // Presses the arrow buttons until product `index` is in the centre.
    static void stepTo(PurchaseLayer* g, int index) {
        while (g->currentIndex < index) tapNode(arrow(g, true));
        while (g->currentIndex > index) tapNode(arrow(g, false));
        // The loops above end only once the index is reached, so `index` has to lie between 1 and
        // productCount; a tap at either end moves nothing. This ASSERT leaves just the helper, not
        // the test that called it.
        ASSERT_EQ(g->currentIndex, index);
    }
    // Next (the right one) or prev, the toggle's neighbours in the arrow row.
    static rl::Node* arrow(PurchaseLayer* g, bool next) {
        // The arrows are found by place, not by name: the toggle itself is skipped and the sibling
        // with the largest x is next, the one with the smallest x is prev. Another item added
        // outside the arrows would be picked in their stead.
        const auto& row = g->buyToggle->getParent()->getChildren();
        rl::Node* pick = nullptr;
        for (rl::Node* n : row)
            if (n != g->buyToggle && (!pick || (next ? n->getPosition().x > pick->getPosition().x
                                                     : n->getPosition().x < pick->getPosition().x)))
                pick = n;
        return pick;
    }
    static void pressToggle(PurchaseLayer* g) { tapNode(g->buyToggle); }

    struct Shown {
        int index;
        bool enabled;  // usable as far as the player sees: pressable and not greyed out
        std::string price;
    };
    static Shown shown(PurchaseLayer* g) {
        // A greyed-out Buy still answers a press with the not-enough-coins notice, so isEnabled()
        // alone does not tell what the player sees; buyShownDisabled has to be false as well.
        return {g->buyToggle->getSelectedIndex(), g->buyToggle->isEnabled() && !g->buyShownDisabled,
                g->priceLabel->getString()};
    }
    static void expectShown(PurchaseLayer* g, int index, bool enabled, const std::string& price) {
        // One snapshot feeds three EXPECTs, so a mismatch in one part still lets the other two be
        // reported.
        const Shown s = shown(g);
        EXPECT_EQ(s.index, index);
        EXPECT_EQ(s.enabled, enabled);
        EXPECT_EQ(s.price, price);
    }
    static std::string board(PurchaseLayer* g) { return g->coinsBoard->label->getString(); }
    // A point over no button.
    static rl::Vec2 emptySpot() { return {0.5f * win().width, 0.8f * win().height}; }
};

TEST_F(GarageTest, AFreshProfileShowsTheFirstBikeAndTheFirstGearSelected) {
    PurchaseLayer* g = open();
    EXPECT_EQ(g->productCount, 18);
    EXPECT_EQ(g->currentIndex, 1);
    EXPECT_EQ(g->currentProductId(), 1);
    expectShown(g, PurchaseLayer::kSelectedIndex, false, "Default(Active)");
    EXPECT_EQ(board(g), "500");
    EXPECT_EQ(bridge.adCodes, (std::vector<int>{5, 2})) << "the offer is asked for with the back key";
    stepTo(g, 15);
    EXPECT_EQ(g->currentProductId(), 7);
    expectShown(g, PurchaseLayer::kSelectedIndex, false, "Default(Active)");
    // The 500 coins of a fresh profile cover the price of 200, so Buy is usable here.
    stepTo(g, 2);
    expectShown(g, PurchaseLayer::kBuyIndex, true, "Price: 200 coins");
}

TEST_F(GarageTest, WithTooFewCoinsBuyLooksDisabledAndPressingItSaysNotEnoughCoins) {
    state()->setCoins(150);
    PurchaseLayer* g = open();
    stepTo(g, 2);
    expectShown(g, PurchaseLayer::kBuyIndex, false, "Price: 200 coins");
    EXPECT_EQ(g->buyItem->getColor(), PurchaseLayer::kUnaffordableTint) << "greyed out";
    // The notice does not exist until a press is refused; after its time it is hidden but stays
    // reachable through the pointer.
    EXPECT_EQ(g->noCoinsNotice, nullptr);
    pressToggle(g);
    EXPECT_EQ(state()->getCoins(), 150);
    EXPECT_FALSE(state()->havingProduct(2));
    expectShown(g, PurchaseLayer::kBuyIndex, false, "Price: 200 coins");
    ASSERT_NE(g->noCoinsNotice, nullptr);
    EXPECT_TRUE(g->noCoinsNotice->isVisible());
    EXPECT_EQ(pictureOf(g->noCoinsNotice), "garage_nocoins.png");
    seconds(PurchaseLayer::kNoticeSeconds + 0.1f);
    EXPECT_FALSE(g->noCoinsNotice->isVisible()) << "it goes by itself";
    // Affordable again: the button looks like itself.
    state()->setCoins(200);
    // Stepping away and back makes the garage judge the price again. Exactly 200 coins for a price
    // of 200 must be enough, which checks the boundary.
    stepTo(g, 3);
    stepTo(g, 2);
    expectShown(g, PurchaseLayer::kBuyIndex, true, "Price: 200 coins");
    EXPECT_EQ(g->buyItem->getColor(), (rl::Color3B{255, 255, 255}));
}

TEST_F(GarageTest, EveryProductHasItsNameAndLineInBothLanguages) {
    for (rl::Language lang : {rl::Language::English, rl::Language::Chinese}) {
        // The language is set before the garage opens, so the whole screen is built in it.
        rl::setCurrentLanguage(lang);
        PurchaseLayer* g = open();
        for (int i = 1; i <= PurchaseLayer::catalogueSize(); ++i) {
            stepTo(g, i);
            ASSERT_NE(g->productInfo, nullptr);
            const std::string want =
                "garage_info" + std::to_string(i) + (lang == rl::Language::Chinese ? "-cn.png" : ".png");
            // The picture number is the position, not the product id: position 13, which holds
            // product 5, wants garage_info13.png or garage_info13-cn.png.
            EXPECT_EQ(pictureOf(g->productInfo), want);
            EXPECT_GT(g->productInfo->getContentSize().width, 0) << want << " is built";
        }
        rl::Director::shared()->reset();
    }
    // The language is global state; left on Chinese it would carry over to whatever runs next in
    // this process.
    rl::setCurrentLanguage(rl::Language::English);
}

TEST_F(GarageTest, BuyingPaysThenChoosingMakesTheBikeActive) {
    PurchaseLayer* g = open();
    stepTo(g, 2);
    // The first press only buys: 500 - 200 leaves 300 coins, and the toggle moves on to Choose.
    pressToggle(g);
    EXPECT_EQ(state()->getCoins(), 300);
    EXPECT_TRUE(state()->havingProduct(2));
    EXPECT_EQ(state()->activeBike, 0) << "bought, not yet chosen";
    expectShown(g, PurchaseLayer::kChooseIndex, true, "Price: 200 coins");
    EXPECT_EQ(board(g), "300");

    pressToggle(g);
    expectShown(g, PurchaseLayer::kSelectedIndex, false, "Price: 200 coins(Active)");
    // Bikes count from 0 while products count from 1, so product 2 is bike 1. The wheel choice
    // follows the bike, and choosing costs nothing.
    EXPECT_EQ(state()->activeBike, 1);
    EXPECT_EQ(state()->wheelChoice, 1);
    EXPECT_EQ(state()->getCoins(), 300);

    // Only one bike is active at a time: the default one falls back to Choose and its line loses
    // "(Active)".
    stepTo(g, 1);
    expectShown(g, PurchaseLayer::kChooseIndex, true, "Default");

    // The profile file holds the purchase and the choice.
    GameState::flushSharedGameState();
    const auto bytes = statetest::readBytes(profile->file());
    // The size is asserted first so that the fixed offsets below lie inside the bytes read.
    // Ownership is one 4-byte value per product from offset 360, so product 2 sits at 364.
    ASSERT_EQ(bytes.size(), GameState::kFileSize);
    EXPECT_EQ(statetest::intAt(bytes, 360 + 4 * 1), 1) << "product 2 owned";
    EXPECT_EQ(statetest::intAt(bytes, 488), 1) << "wheel choice";
    EXPECT_EQ(statetest::intAt(bytes, 492), 1) << "active bike";
    EXPECT_EQ(statetest::intAt(bytes, 500), 300) << "coins";
}

TEST_F(GarageTest, ChoosingSetsTheKindOfProductShown) {
    struct Case {
        int index;
        int bike, gear;  // what the profile holds after buying and choosing
    } cases[] = {
        {5, 4, 0},    // product 6, bike 4
        {12, 11, 0},  // product 18, bike 11 ("motorbike13.png")
        {17, 0, 2},   // product 9, gear level 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case starts from a new profile, otherwise the bike chosen in one round would still
        // be active in the gear case, which expects bike 0.
        profile = std::make_unique<statetest::SharedProfile>();
        state()->setCoins(5000);
        PurchaseLayer* g = open();
        stepTo(g, c.index);
        // The price is looked up by product id, so the position has to be translated first:
        // position 5 is product 6.
        const int price = GameManager::getProductsPrice(g->currentProductId());
        // The first press buys, the second chooses; only the purchase may change the coins.
        pressToggle(g);
        pressToggle(g);
        EXPECT_EQ(state()->getCoins(), 5000 - price);
        EXPECT_EQ(state()->activeBike, c.bike);
        EXPECT_EQ(state()->wheelChoice, c.bike);
        EXPECT_EQ(state()->riderGearLevel, c.gear);
        EXPECT_EQ(shown(g).index, PurchaseLayer::kSelectedIndex);
    }
}

TEST_F(GarageTest, ABoughtTimeCardIsSelectedAtOnce) {
    PurchaseLayer* g = open();
    stepTo(g, 13);
    EXPECT_EQ(g->currentProductId(), 5);
    expectShown(g, PurchaseLayer::kBuyIndex, true, "Price: 500 coins");
    // A time card skips the Choose state: a single press pays all 500 coins and lands on Selected.
    pressToggle(g);
    EXPECT_EQ(state()->getCoins(), 0);
    EXPECT_TRUE(state()->havingProduct(5));
    expectShown(g, PurchaseLayer::kSelectedIndex, false, "Price: 500 coins(Active)");
    // With the purse empty, the next card cannot be bought.
    stepTo(g, 14);
    expectShown(g, PurchaseLayer::kBuyIndex, false, "Price: 1000 coins");
}

TEST_F(GarageTest, NextOnTheLastAndPrevOnTheFirstDoNothing) {
    PurchaseLayer* g = open();
    // The movement from opening has to be over first, so that a count of zero running actions
    // after the tap proves that the tap started no slide.
    seconds(0.6f);
    tapNode(arrow(g, false));
    EXPECT_EQ(g->currentIndex, 1);
    EXPECT_EQ(g->productSprites[1]->numberOfRunningActions(), 0);
    stepTo(g, 18);
    seconds(0.6f);
    const rl::Vec2 at = g->productSprites[18]->getPosition();
    tapNode(arrow(g, true));
    EXPECT_EQ(g->currentIndex, 18);
    EXPECT_EQ(g->productSprites[18]->numberOfRunningActions(), 0);
    EXPECT_EQ(g->productSprites[18]->getPosition(), at);
}

TEST_F(GarageTest, ProductsSlideThroughTheCentreWithTheirNeighboursSmallAndFadedAtTheSides) {
    PurchaseLayer* g = open();
    const float w = win().width;
    seconds(0.6f);
    EXPECT_FLOAT_EQ(g->productSprites[1]->getPosition().x, 0.5f * w);
    tapNode(arrow(g, true));
    seconds(0.5f);
    // The three resting places are 0.15, 0.5 and 0.85 of the width. One step to the right moves
    // product 1 from the centre to the left place and product 2 from the right place to the
    // centre.
    EXPECT_FLOAT_EQ(g->productSprites[1]->getPosition().x, 0.15f * w);
    EXPECT_FLOAT_EQ(g->productSprites[2]->getPosition().x, 0.5f * w);
    EXPECT_FLOAT_EQ(g->productSprites[3]->getPosition().x, 0.85f * w);
    tapNode(arrow(g, false));
    seconds(0.5f);
    EXPECT_FLOAT_EQ(g->productSprites[1]->getPosition().x, 0.5f * w);
    EXPECT_FLOAT_EQ(g->productSprites[2]->getPosition().x, 0.85f * w);

    // Only the nearest product on each side shows, smaller and faded; the others are hidden.
    stepTo(g, 9);
    seconds(0.6f);
    for (int i = 1; i <= 18; ++i) {
        SCOPED_TRACE(i);
        const rl::Sprite* s = g->productSprites[i];
        // Distance from the centred product: 0 is the centre, -1 and 1 are the two visible
        // neighbours, and anything further must be hidden.
        const int d = i - 9;
        EXPECT_EQ(s->isVisible(), d >= -1 && d <= 1);
        if (d == 0) {
            EXPECT_FLOAT_EQ(s->getScale(), 1);
            EXPECT_EQ(s->getOpacity(), 255);
        } else if (d == -1 || d == 1) {
            EXPECT_FLOAT_EQ(s->getScale(), PurchaseLayer::kSideScale);
            EXPECT_EQ(s->getOpacity(), PurchaseLayer::kSideOpacity);
            EXPECT_FLOAT_EQ(s->getPosition().x, (d < 0 ? 0.15f : 0.85f) * w);
        }
    }
    // The place in the child list stands for the drawing order, a later child being drawn over an
    // earlier one.
    auto drawnAt = [&](int i) {
        const auto& order = g->getChildren();
        return std::find(order.begin(), order.end(), g->productSprites[i]) - order.begin();
    };
    // The order rises from 1 to 9 and falls from 9 to 18, so the centred product lies on top and
    // each one further out lies below its inner neighbour.
    for (int i = 1; i < 9; ++i) EXPECT_LT(drawnAt(i), drawnAt(i + 1)) << "seen, " << i;
    for (int i = 10; i <= 18; ++i) EXPECT_LT(drawnAt(i), drawnAt(i - 1)) << "not yet seen, " << i;
}

TEST_F(GarageTest, ASwipeStepsOnlyWhenItIsLongerThanAQuarterOfTheWidth) {
    PurchaseLayer* g = open();
    // The limit is strict: exactly a quarter of the width does nothing, one unit more steps. A
    // swipe to the left goes to the next product, and even 0.45 of the width moves by just one.
    const float quarter = 0.25f * win().width;
    const rl::Vec2 from = emptySpot();
    struct Case {
        float dx;
        int index;  // the product shown after the swipe, starting from 2
    } cases[] = {
        {-quarter, 2}, {quarter, 2}, {-quarter - 1, 3}, {quarter + 1, 1}, {-0.45f * win().width, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        stepTo(g, 2);
        drag(from, from + rl::Vec2{c.dx, 0});
        EXPECT_EQ(g->currentIndex, c.index);
    }
    // Only where the finger lifts counts, not where it went on the way.
    stepTo(g, 2);
    input().touchDown(1, from);
    frames(1);
    input().touchMove(1, from + rl::Vec2{-quarter - 40, 0});
    frames(1);
    EXPECT_EQ(g->currentIndex, 2);
    // The finger went 40 units past the limit but lifts only 10 units from where it started, so no
    // step may follow.
    input().touchUp(1, from + rl::Vec2{-10, 0});
    frames(1);
    EXPECT_EQ(g->currentIndex, 2);
}

TEST_F(GarageTest, TheMoreCoinsOfferComesWithTheBackKeyAndGivesCoinsOnce) {
    state()->setCoins(150);
    PurchaseLayer* g = open();
    stepTo(g, 2);
    EXPECT_EQ(g->moreCoinsButton, nullptr);
    seconds(0.5f);
    ASSERT_NE(g->moreCoinsButton, nullptr);
    EXPECT_TRUE(g->isKeypadEnabled());
    // Clearing the record leaves just the codes sent by the tap, so the comparison below can be
    // exact.
    bridge.adCodes.clear();
    tapNode(g->moreCoinsButton);
    // The offer adds 200 coins to the 150, and the board must follow at once although the Buy
    // button does not.
    EXPECT_EQ(state()->getCoins(), 350);
    EXPECT_EQ(board(g), "350");
    EXPECT_FALSE(g->moreCoinsButton->isVisible());
    EXPECT_EQ(bridge.adCodes, std::vector<int>{6});
    // The product in view keeps its state until the player steps.
    expectShown(g, PurchaseLayer::kBuyIndex, false, "Price: 200 coins");
    tapNode(g->moreCoinsButton);
    EXPECT_EQ(state()->getCoins(), 350) << "a hidden button gives nothing";
    stepTo(g, 3);
    stepTo(g, 2);
    expectShown(g, PurchaseLayer::kBuyIndex, true, "Price: 200 coins");
}

TEST_F(GarageTest, NoOfferWhenTheHostHasNone) {
    // The answer is set before the garage opens, so it is in place whenever the garage asks. The
    // back key must start working even without an offer.
    bridge.adAnswers[8] = 0;
    PurchaseLayer* g = open();
    seconds(0.6f);
    EXPECT_TRUE(g->isKeypadEnabled());
    EXPECT_EQ(g->moreCoinsButton, nullptr);
}

TEST_F(GarageTest, TheBackKeyLeavesForTheMainMenuOnlyAfterHalfASecond) {
    open();
    frames(20);
    // This press comes too early and must leave the garage up; the same key after another 0.3
    // seconds leads to the main menu.
    input().backKey();
    frames(1);
    EXPECT_EQ(screenName(), "PurchaseLayer");
    seconds(0.3f);
    input().backKey();
    frames(1);
    EXPECT_EQ(screenName(), "mainMenuLayer");
}

}  // namespace
