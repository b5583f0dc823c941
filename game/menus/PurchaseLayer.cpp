// The garage screen.
//
// Sections: the catalogue · the scene · building · stepping · buying and choosing · more coins ·
// touches · leaving
#include "menus/PurchaseLayer.h"

#include <algorithm>
#include <cstdio>

#include "actions/Actions.h"
#include "app/HostBridge.h"
#include "director/Director.h"
#include "hud/FlashNotice.h"
#include "hud/ZoomButton.h"
#include "menus/SceneFlow.h"
#include "render/TextureCache.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/MenuItemToggle.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {
using Kind = PurchaseLayer::Kind;

// ---- the catalogue, in the order the garage shows it (the bike pictures skip the number 11)
constexpr PurchaseLayer::Product kCatalogue[] = {
    {0, "", Kind::Bike, 0},  // index 0: before the first step
    {1, "motorbike.png", Kind::Bike, 0},
    {2, "motorbike2.png", Kind::Bike, 1},
    {3, "motorbike3.png", Kind::Bike, 2},
    {4, "motorbike4.png", Kind::Bike, 3},
    {6, "motorbike5.png", Kind::Bike, 4},
    {12, "motorbike6.png", Kind::Bike, 5},
    {13, "motorbike7.png", Kind::Bike, 6},
    {14, "motorbike8.png", Kind::Bike, 7},
    {15, "motorbike9.png", Kind::Bike, 8},
    {16, "motorbike10.png", Kind::Bike, 9},
    {17, "motorbike12.png", Kind::Bike, 10},
    {18, "motorbike13.png", Kind::Bike, 11},
    {5, "vipcard.png", Kind::TimeCard, 0},
    {11, "vipcard2.png", Kind::TimeCard, 0},
    {7, "rider.png", Kind::RiderGear, 0},
    {8, "rider2.png", Kind::RiderGear, 1},
    {9, "rider3.png", Kind::RiderGear, 2},
    {10, "rider4.png", Kind::RiderGear, 3},
};
// The placeholder at index 0 is not counted, so this is both the number of products and the last
// valid index: 19 entries give 18.
constexpr int kCatalogueSize = static_cast<int>(sizeof kCatalogue / sizeof kCatalogue[0]) - 1;

constexpr rl::Color3B kPriceColor{255, 226, 4};
// Products lie between the wall and the shop picture; buttons, the info picture and the price are
// drawn over both.
constexpr int kWallZ = 0, kProductZ = 5, kShopZ = 10, kButtonZ = 20, kPriceZ = 100;
constexpr float kSlideSeconds = 0.5f;
constexpr float kKeypadDelay = 0.5f;
constexpr int kMoreCoins = 200;
constexpr float kSwipe = 0.25f;  // of the window width, to be exceeded
constexpr float kEdge = 3;       // points between a corner button and the window's edge
// Marks the scale and fade of a product picture, so that arrangeCarousel can replace them without
// stopping the move that runs on the same sprite.
constexpr int kCarouselTag = 0x6a7a;

rl::Size winSize() { return rl::Director::shared()->getWinSize(); }

ZoomButton* button(const char* picture, ZoomButton::Callback cb) {
    // The caption stays empty because the picture carries the wording. The result can be null, and
    // the callers that use it directly test for that.
    return ZoomButton::initFromNormalImage3(picture, "", GameManager::getBigFontSize(), std::move(cb));
}
}  // namespace

int PurchaseLayer::catalogueSize() { return kCatalogueSize; }

const PurchaseLayer::Product& PurchaseLayer::catalogue(int index) {
    // Any index outside 1 to 18 gives the placeholder with product id 0, so the reference is valid
    // for every int.
    return kCatalogue[index >= 1 && index <= kCatalogueSize ? index : 0];
}

// ---- the scene

rl::Scene* PurchaseLayer::scene() {
    rl::Scene* scene = rl::Scene::create();
    if (PurchaseLayer* layer = node()) scene->addChild(layer, 0);
    return scene;
}

PurchaseLayer* PurchaseLayer::node() { return rl::makeAutoreleased<PurchaseLayer>(); }

// ---- building

bool PurchaseLayer::init() {
    if (!rl::Layer::init()) return false;
    GameManager::sharedGameManager()->playBgAudio(true);
    const rl::Size win = winSize();

    rl::Sprite* wall = rl::Sprite::create("background_wall.png");
    wall->setPosition(win.width / 2, 0.4f * win.height);
    addChild(wall, kWallZ);
    rl::Sprite* shop = rl::Sprite::create("background_shop.png");
    shop->setPosition(win.width / 2, 0.5f * win.height);
    addChild(shop, kShopZ);

    if (ZoomButton* menuButton =
            button(GameManager::localeImage("menu.png"), [this](rl::Ref*) { actionMenu(); })) {
        rl::Menu* menu = rl::Menu::create(menuButton);
        // In a window 400 points high, 0.041 gives 16.4; a button 50 points high needs 25 + 3 =
        // 28, so the larger value wins.
        const rl::Size m = menuButton->getContentSize();
        // Low in the corner, but never with its bottom edge below the window's.
        menu->setPosition(0.99f * win.width - m.width / 2,
                          std::max(0.041f * win.height, m.height / 2 + kEdge));
        addChild(menu, kButtonZ);
    }

    // Prev, the Buy / Choose / Selected toggle and Next in one row.
    ZoomButton* prev =
        button(GameManager::localeImage("garage_prev.png"), [this](rl::Ref*) { actionPrev(); });
    ZoomButton* buy = button(GameManager::localeImage("garage_buy.png"), [this](rl::Ref*) { actionNod(); });
    buyItem = buy;
    ZoomButton* choose =
        button(GameManager::localeImage("garage_choose.png"), [this](rl::Ref*) { actionNod(); });
    ZoomButton* chosen =
        button(GameManager::localeImage("garage_selected.png"), [this](rl::Ref*) { actionNod(); });
    // The order of the three items must match kBuyIndex, kChooseIndex and kSelectedIndex, by which
    // setBuyBtnState picks the face. The work of a press hangs on the toggle's own callback,
    // actionBuy.
    buyToggle = rl::MenuItemToggle::create([this](rl::Ref*) { actionBuy(); }, buy, choose, chosen);
    ZoomButton* next =
        button(GameManager::localeImage("garage_next.png"), [this](rl::Ref*) { actionNext(); });
    rl::Menu* row = rl::Menu::create(prev, buyToggle, next);
    // The gap follows the width of the Selected picture, 80 points for one of 100; without that
    // picture it is zero.
    const float selectedWidth = chosen ? chosen->getContentSize().width : 0;
    row->alignItemsHorizontallyWithPadding(0.8f * selectedWidth);
    row->setPosition(win.width / 2, 0.16f * win.height);
    addChild(row, kButtonZ);

    // Pictures use the same indices as the catalogue, and slot 0 gets none. All start at the
    // right-hand place. productCount grows along with them and is the limit that actionNext and
    // arrangeCarousel go by, so this loop must run before the first step.
    for (int i = 1; i <= kCatalogueSize; ++i) {
        productSprites[i] = rl::Sprite::create(kCatalogue[i].picture);
        productSprites[i]->setPosition(0.85f * win.width, 0.37f * win.height);
        addChild(productSprites[i], kProductZ);
        ++productCount;
    }
    productInfo = rl::Sprite::create();
    productInfo->setPosition(win.width / 2, 0.77f * win.height);
    addChild(productInfo, kPriceZ);
    // Needs the sprites, productCount, the toggle and productInfo from above. priceLabel does not
    // exist yet, so the price is skipped in this call and written by setBuyBtnState further down.
    actionNext();  // product 1 into the centre

    char coins[16];
    std::snprintf(coins, sizeof coins, "%d", GameState::sharedGameState()->getCoins());
    coinsBoard = ZoomButton::initFromNormalImage3("woodboard3.png", coins, GameManager::getBigFontSize(),
                                                  [this](rl::Ref*) { actionGetCoins(); });
    if (coinsBoard) {
        coinsBoard->noZoom = true;
        const rl::Size board = coinsBoard->getContentSize();
        rl::Sprite* cargo = rl::Sprite::create("cargo.png");
        cargo->setPosition(cargo->getContentSize().width / 2, board.height / 2);
        coinsBoard->addChild(cargo, kButtonZ);
        rl::Menu* boardMenu = rl::Menu::create(coinsBoard);
        // Under the arrow row with a little air between them.
        boardMenu->setPosition(win.width / 2, 0.75f * board.height);
        addChild(boardMenu, kButtonZ);
    }

    priceLabel = rl::LabelTTF::create("", "rockextrabold.ttf", GameManager::getBigFontSize());
    priceLabel->setColor(kPriceColor);
    priceLabel->setPosition(win.width / 2, 0.565f * win.height);
    addChild(priceLabel, kPriceZ);
    setBuyBtnState();  // also writes the price line

    geneADJNI(5);
    // setKeypad may also add the button for more coins, so that button comes half a second after
    // the rest of the screen.
    runAction(rl::Sequence::create(rl::DelayTime::create(kKeypadDelay),
                                   rl::CallFunc::create([this] { setKeypad(); })));
    geneADJNI(2);
    setTouchEnabled(true);
    return true;
}

// ---- stepping

void PurchaseLayer::slide(int leaving, float leaveTo, int arriving, float arriveFrom) {
    // Only x changes; each sprite's y is read and kept. Both sprites are first set to their
    // starting points, so a step looks the same even when it cuts an earlier one short.
    const rl::Size win = winSize();
    // leaving is 0 on the very first step, when nothing stands in the centre yet.
    if (rl::Sprite* out = leaving > 0 ? productSprites[leaving] : nullptr) {
        const float y = out->getPosition().y;
        out->stopAllActions();  // a quick second step must not leave two moves fighting
        out->setPosition(win.width / 2, y);
        out->runAction(rl::MoveTo::create(kSlideSeconds, {leaveTo, y}));
    }
    if (rl::Sprite* in = productSprites[arriving]) {
        const float y = in->getPosition().y;
        // This also ends a running scale and fade. arrangeCarousel starts those anew, which is why
        // it has to be called after slide and not before.
        in->stopAllActions();
        in->setPosition(arriveFrom, y);
        in->runAction(rl::MoveTo::create(kSlideSeconds, {win.width / 2, y}));
    }
}

void PurchaseLayer::arrangeCarousel() {
    // Drawn farthest first, so the one in the centre covers its neighbours as they pass.
    for (int distance = productCount; distance >= 0; --distance) {
        // With 5 in the centre, distance 2 handles 3 and 7, distance 1 handles 4 and 6, and 5
        // comes last. All keep the same z, so the order of these calls decides what covers what.
        // Indices off either end are dropped by the range check.
        for (int i : {currentIndex - distance, currentIndex + distance}) {
            if (i >= 1 && i <= productCount && productSprites[i]) reorderChild(productSprites[i], kProductZ);
            // At distance 0 both entries are the same index, so one pass is enough.
            if (distance == 0) break;
        }
    }
    const rl::Size win = winSize();
    for (int i = 1; i <= productCount; ++i) {
        rl::Sprite* s = productSprites[i];
        if (!s) continue;
        // Negative to the left of the centre, positive to the right; only -1, 0 and 1 stay
        // visible.
        const int d = i - currentIndex;
        // Stops just the previous scale and fade. The move that slide has started on this sprite
        // must go on.
        s->stopActionByTag(kCarouselTag);
        if (d < -1 || d > 1) {
            s->setVisible(false);
            // A hidden picture waits on the side from which it will come back: lower indices at
            // 0.15 of the width, higher ones at 0.85.
            s->setPosition(d < 0 ? 0.15f * win.width : 0.85f * win.width, s->getPosition().y);
            continue;
        }
        // A neighbour that was hidden comes in faded at its side; the slide moves the other two.
        if (!s->isVisible()) {
            s->setVisible(true);
            s->setOpacity(0);
            s->setScale(kSideScale);
        }
        // Runs as long as the move in slide, so place, size and opacity settle together.
        rl::Action* look = rl::Spawn::create(rl::ScaleTo::create(kSlideSeconds, d == 0 ? 1.0f : kSideScale),
                                             rl::FadeTo::create(kSlideSeconds, d == 0 ? 255 : kSideOpacity));
        look->setTag(kCarouselTag);
        s->runAction(look);
    }
}

void PurchaseLayer::showProductInfo() {
    // Also called while init is still building, so a missing picture node or product ends it
    // quietly.
    if (!productInfo || !currentProduct()) return;
    char name[32];
    // Numbered by the place in the catalogue and not by product id: index 5 loads garage_info5.png
    // although its product id is 6.
    std::snprintf(name, sizeof name, "garage_info%d.png", currentIndex);
    productInfo->setTexture(rl::TextureCache::instance().addImage(GameManager::localeImage(name)));
}

void PurchaseLayer::showNotEnoughCoins() {
    const rl::Size win = winSize();
    flashnotice::show(this, noCoinsNotice, GameManager::localeImage("garage_nocoins.png"),
                      {win.width / 2, 0.37f * win.height}, kPriceZ, kNoticeSeconds);
}

void PurchaseLayer::actionNext() {
    // The row does not wrap round; at the last product a press or swipe changes nothing.
    if (currentIndex >= productCount) return;
    const int leaving = currentIndex;
    // Must change before the calls below, which all read currentIndex; the old value is kept for
    // slide.
    ++currentIndex;
    const rl::Size win = winSize();
    // Forward, the old picture goes left and the new one comes from the right: in a window 1000
    // points wide, from 850 to 500.
    slide(leaving, 0.15f * win.width, currentIndex, 0.85f * win.width);
    arrangeCarousel();
    showProductInfo();
    setBuyBtnState();
}

void PurchaseLayer::actionPrev() {
    // Stops at 1, because index 0 is the placeholder and has no picture.
    if (currentIndex <= 1) return;
    const int leaving = currentIndex;
    --currentIndex;
    const rl::Size win = winSize();
    // The mirror of actionNext: the old picture leaves to the right and the new one enters from
    // the left.
    slide(leaving, 0.85f * win.width, currentIndex, 0.15f * win.width);
    arrangeCarousel();
    showProductInfo();
    setBuyBtnState();
}

// ---- buying and choosing

const PurchaseLayer::Product* PurchaseLayer::currentProduct() const {
    // Gives null where catalogue() would give the placeholder, so callers can tell that no product
    // is in the centre.
    if (currentIndex < 1 || currentIndex > kCatalogueSize) return nullptr;
    return &kCatalogue[currentIndex];
}

int PurchaseLayer::currentProductId() const {
    const Product* p = currentProduct();
    return p ? p->productId : 0;
}

// Bikes and rider gear are compared by number, not by product id: product 6 is bike number 4. A
// time card has nothing to choose, so owning it makes it active and the toggle goes straight from
// Buy to Selected.
bool PurchaseLayer::productIsActive() const {
    const Product* p = currentProduct();
    if (!p) return false;
    const GameState* profile = GameState::sharedGameState();
    switch (p->kind) {
        case Kind::Bike:
            return profile->activeBike == p->number;
        case Kind::RiderGear:
            return profile->riderGearLevel == p->number;
        case Kind::TimeCard:
            return profile->havingProduct(p->productId);
    }
    return false;
}

// Sets the toggle from the profile: Buy when not owned, Choose when owned but not in use, Selected
// and disabled when in use. It keeps no memory of the product shown before, so it has to run after
// each step and each purchase or choice.
void PurchaseLayer::setBuyBtnState() {
    if (buyToggle && currentProduct()) {
        const GameState* profile = GameState::sharedGameState();
        const int id = currentProductId();
        // Cleared first, or the dark tint of a product that costs too much would stay on the next
        // one.
        buyShownDisabled = false;
        if (!profile->havingProduct(id)) {
            buyToggle->setSelectedIndex(kBuyIndex);
            // Pressable even when the coins do not cover it, so that it can say so; it looks off.
            buyToggle->setEnabled(true);
            // Coins equal to the price are enough: 500 coins for a price of 500 leave the button
            // bright.
            buyShownDisabled = profile->getCoins() < GameManager::getProductsPrice(id);
        } else if (!productIsActive()) {
            buyToggle->setSelectedIndex(kChooseIndex);
            buyToggle->setEnabled(true);
        } else {
            buyToggle->setSelectedIndex(kSelectedIndex);
            buyToggle->setEnabled(false);
        }
        if (buyItem) buyItem->setColor(buyShownDisabled ? kUnaffordableTint : rl::Color3B{255, 255, 255});
    }
    // Outside the test above, so the price line is brought up to date even without a toggle.
    UpdatePrice();
}

void PurchaseLayer::UpdatePrice() {
    if (!priceLabel) return;
    const int price = GameManager::getProductsPrice(currentProductId());
    const bool active = productIsActive();
    char text[64];
    // A price of zero or less shows the word "Default" in place of a number.
    if (price <= 0) {
        std::snprintf(text, sizeof text, "%s", active ? "Default(Active)" : "Default");
    } else {
        // Both formats take exactly one integer; a changed text must keep that.
        std::snprintf(text, sizeof text, active ? "Price: %d coins(Active)" : "Price: %d coins", price);
    }
    priceLabel->setString(text);
}

// One press does one thing: it tries to buy a product not yet owned, or puts an owned bike or
// rider gear to use. An owned time card matches no branch and changes nothing in the profile.
void PurchaseLayer::actionBuy() {
    const Product* p = currentProduct();
    if (!p) return;
    GameState* profile = GameState::sharedGameState();
    if (!profile->havingProduct(p->productId)) {
        // Payment and product are one save; a refused payment buys nothing and says why.
        const int price = GameManager::getProductsPrice(p->productId);
        // buyProduct can also refuse for another reason, so the notice about coins appears only
        // when they really fall short of the price.
        if (!profile->buyProduct(p->productId, price) && profile->getCoins() < price) showNotEnoughCoins();
    } else if (p->kind == Kind::Bike) {
        // Both fields take the same number before the one save, so the stored bike and wheel
        // choice agree.
        profile->activeBike = p->number;
        profile->wheelChoice = p->number;
        profile->save();
    } else if (p->kind == Kind::RiderGear) {
        profile->riderGearLevel = p->number;
        profile->save();
    }
    // Runs after every outcome, a refused purchase included, so the face of the toggle comes from
    // the profile whatever the press did to it.
    setBuyBtnState();
    refreshCoinsBoard();
}

void PurchaseLayer::refreshCoinsBoard() {
    // The board is missing when its picture could not be built, and it may have no label.
    if (!coinsBoard || !coinsBoard->label) return;
    char coins[16];
    std::snprintf(coins, sizeof coins, "%d", GameState::sharedGameState()->getCoins());
    coinsBoard->label->setString(coins);
}

// ---- more coins

void PurchaseLayer::actionMoreCoins(rl::Ref* sender) {
    // Once per visit: the pressed button goes away.
    if (auto* pressed = dynamic_cast<rl::Node*>(sender)) pressed->setVisible(false);
    // The profile changes first, because refreshCoinsBoard reads the new total from it.
    GameState::sharedGameState()->incCoins(kMoreCoins);
    refreshCoinsBoard();
    geneADJNI(6);
}

// ---- touches

void PurchaseLayer::touchesBegan(const rl::TouchSet& touches) {
    // One finger steers at a time: while a touch is tracked, later ones are ignored until it ends.
    if (trackedTouch) return;
    for (rl::Touch* touch : touches) {
        trackedTouch = touch;
        touchStart = touch->getLocation();
    }
}

void PurchaseLayer::touchesEnded(const rl::TouchSet& touches) {
    for (rl::Touch* touch : touches) {
        if (touch != trackedTouch) continue;
        // Released before the distance is judged, so a touch too short for a swipe also makes room
        // for the next.
        trackedTouch = nullptr;
        const float dx = touch->getLocation().x - touchStart.x;
        const float swipe = kSwipe * winSize().width;
        // In a window 1000 points wide the drag must exceed 250: 250 does nothing, 251 to the
        // right brings the previous product, 251 to the left the next.
        if (dx > swipe) {
            actionPrev();
        } else if (dx < -swipe) {
            actionNext();
        }
    }
}

// ---- leaving

void PurchaseLayer::setKeypad() {
    setKeypadEnabled(true);
    // An answer of 0 from the host means no extra button; the second test keeps a repeated call
    // from adding another.
    if (geneADJNI(8) == 0 || moreCoinsButton) return;
    moreCoinsButton = button(GameManager::localeImage("morecoins.png"),
                             [this](rl::Ref* sender) { actionMoreCoins(sender); });
    if (!moreCoinsButton) return;
    const rl::Size win = winSize();
    rl::Menu* menu = rl::Menu::create(moreCoinsButton);
    // Kept off the right edge by its own width: a button of 100 points in a window of 1000 is
    // placed at 940.
    menu->setPosition(win.width - 0.6f * moreCoinsButton->getContentSize().width, 0.37f * win.height);
    addChild(menu, kButtonZ);
}

void PurchaseLayer::actionMenu() {
    // The back key goes off before the scene change, so that another press does not start a second
    // one.
    setKeypadEnabled(false);
    goToScene(sceneForMainMenu());
}

void PurchaseLayer::keyBackClicked() { actionMenu(); }
