#pragma once
// The garage: eighteen products (twelve bikes, two time cards, four rider gear levels) paged by
// the arrow buttons or a swipe as a carousel (the product in the centre, its two neighbours small
// and faded at the sides), each with its name and what it does, bought with coins and chosen for
// the next race through one Buy / Choose / Selected button; a coin board, a price line and, when
// the host offers it, a button that grants more coins. A Buy the coins do not cover looks
// disabled and, pressed, says so.
//
// Sections of the class: the scene · building · stepping · buying and choosing · more coins ·
// touches · leaving · state.
#include "base/Geometry.h"
#include "director/Touch.h"
#include "scene/Layer.h"

namespace rl {
class LabelTTF;
class MenuItemToggle;
class Ref;
class Scene;
class Sprite;
}  // namespace rl
class ZoomButton;

class PurchaseLayer : public rl::Layer {
public:
    static constexpr int kProductSlots = 32;  // index 0 stays empty
    static constexpr int kBuyIndex = 0, kChooseIndex = 1, kSelectedIndex = 2;
    // The carousel's neighbours, and the Buy that cannot be afforded.
    static constexpr float kSideScale = 0.7f;
    static constexpr uint8_t kSideOpacity = 110;
    static constexpr rl::Color3B kUnaffordableTint{120, 120, 120};
    static constexpr float kNoticeSeconds = 1.5f;

    // What a garage product is, by its garage index 1..18.
    enum class Kind { Bike, TimeCard, RiderGear };
    struct Product {
        int productId;        // the profile's and the price table's number
        const char* picture;  // shown in the centre
        Kind kind;
        int number;  // bike 0..11 or rider gear level 0..3; unused for a time card
    };
    static int catalogueSize();
    static const Product& catalogue(int index);  // 1..catalogueSize()

    // --- the scene
    static rl::Scene* scene();
    static PurchaseLayer* node();

    // --- building
    bool init() override;

    // --- stepping: one product back or forward (nothing at either end)
    void actionPrev();
    void actionNext();

    // --- buying and choosing
    void actionBuy();
    int currentProductId() const;
    bool productIsActive() const;
    void setBuyBtnState();
    void UpdatePrice();
    // "Not enough coins", flashed when an unaffordable Buy is pressed.
    void showNotEnoughCoins();
    void actionNod() {}
    void actionGetCoins() {}

    // --- more coins (offered by the host once the back key is live)
    void actionMoreCoins(rl::Ref* sender);

    // --- touches: a swipe of more than a quarter of the width steps when the finger lifts
    void touchesBegan(const rl::TouchSet& touches) override;
    void touchesEnded(const rl::TouchSet& touches) override;

    // --- leaving
    void actionMenu();
    void keyBackClicked() override;
    void setKeypad();

    // --- state
    rl::Sprite* productSprites[kProductSlots] = {};  // children of the layer
    int productCount = 0;
    int currentIndex = 0;
    rl::MenuItemToggle* buyToggle = nullptr;
    ZoomButton* buyItem = nullptr;        // the toggle's Buy state
    bool buyShownDisabled = false;        // Buy is shown but the coins do not cover it
    rl::Sprite* productInfo = nullptr;    // the name and one line about the product in the centre
    rl::Sprite* noCoinsNotice = nullptr;  // null until first needed
    ZoomButton* coinsBoard = nullptr;
    rl::LabelTTF* priceLabel = nullptr;
    rl::Vec2 touchStart;
    rl::Touch* trackedTouch = nullptr;
    ZoomButton* moreCoinsButton = nullptr;  // null until the host offers it

    PurchaseLayer() = default;

private:
    const Product* currentProduct() const;
    void refreshCoinsBoard();
    // The leaving product goes from the centre to `leaveTo`, the arriving one from `arriveFrom`
    // to the centre.
    void slide(int leaving, float leaveTo, int arriving, float arriveFrom);
    // The centre product whole, its two neighbours small and faded at the sides, the rest hidden.
    void arrangeCarousel();
    void showProductInfo();
};
