/*
 * Builds menu buttons from a picture, optionally with a label or a number and stars, and animates
 * them while pressed. The static makers run an init method on a new item and return it
 * autoreleased, or null if the picture fails to load. A press remembers the resting scale and
 * grows the item; letting go returns it to that scale. Both animations carry one tag, by which a
 * new press recognises and replaces an unfinished one.
 */
#include "hud/ZoomButton.h"

#include <cstdio>

#include "actions/Actions.h"

namespace {
constexpr const char* kFont = "rockextrabold.ttf";
constexpr rl::Color3B kLabelColor{255, 226, 4};
constexpr rl::Color3B kLabelDisabledColor{190, 170, 2};
constexpr rl::Color3B kItemDisabledColor{200, 200, 200};
constexpr int kLabelZ = 100;
constexpr float kZoomSeconds = 0.1f;

// Hands out an initialised item or, when its picture is missing, nothing.
template <class Init>
ZoomButton* made(Init init) {
    auto* item = new ZoomButton();
    if (!init(item)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}
}  // namespace

ZoomButton* ZoomButton::initFromNormalImage2(const std::string& picture, int number, int starCount,
                                             Callback callback) {
    // Capturing by reference works because made() calls the lambda before it returns.
    return made(
        [&](ZoomButton* b) { return b->initFromNormalImage2_(picture, number, starCount, callback); });
}

ZoomButton* ZoomButton::initFromNormalImage3(const std::string& picture, const std::string& text,
                                             float fontSize, Callback callback) {
    return made([&](ZoomButton* b) { return b->initFromNormalImage3_(picture, text, fontSize, callback); });
}

ZoomButton* ZoomButton::itemFromNormalImage4(const std::string& normal, const std::string& selected,
                                             Callback callback) {
    return made([&](ZoomButton* b) { return b->initWithFiles(normal, selected, std::string(), callback); });
}

bool ZoomButton::initFromNormalImage2_(const std::string& picture, int number, int starCount,
                                       Callback callback) {
    if (!initWithFiles(picture, std::string(), std::string(), std::move(callback))) return false;
    rl::Size s = getContentSize();
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    addLabel(text, 20, {s.width * 0.5f, s.height * 0.6f});

    // Counts outside 1 to 3 light nothing: 2 gives two yellow stars and a grey one, while 4 gives
    // three grey ones.
    int lit = starCount >= 1 && starCount <= 3 ? starCount : 0;
    for (int i = 0; i < 3; ++i) {
        stars[i] = rl::Sprite::create(i < lit ? "yellowstar.png" : "greystar.png");
        stars[i]->setPosition(12.0f * static_cast<float>(i + 1), 10);
        addChild(stars[i], kLabelZ);
    }
    return true;
}

bool ZoomButton::initFromNormalImage3_(const std::string& picture, const std::string& text, float fontSize,
                                       Callback callback) {
    if (!initWithFiles(picture, std::string(), std::string(), std::move(callback))) return false;
    rl::Size s = getContentSize();
    addLabel(text, fontSize, {s.width * 0.5f, s.height * 0.5f});
    return true;
}

void ZoomButton::addLabel(const std::string& text, float fontSize, rl::Vec2 at) {
    label = rl::LabelTTF::create(text, kFont, fontSize);
    label->setColor(kLabelColor);
    label->setPosition(at);
    addChild(label, kLabelZ);
}

void ZoomButton::selected() {
    MenuItemImage::selected();
    // An item with a pressed picture shows that instead of growing.
    if (noZoom || getSelectedImage()) return;
    // The tag also marks the shrinking after a release. If a button resting at 1.0 is pressed
    // again at 1.1, restScale stays 1.0 and the target is 1.2; reading the scale afresh would make
    // it 1.32, and the button would creep larger.
    if (getActionByTag(kZoomActionTag)) {
        // Pressed again while still zooming: grow from the resting scale, not from mid-zoom.
        stopActionByTag(kZoomActionTag);
    } else {
        restScale = getScale();
    }
    rl::Action* zoom = rl::ScaleTo::create(kZoomSeconds, restScale * zoomFactor);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void ZoomButton::unselected() {
    MenuItemImage::unselected();
    if (noZoom) return;
    // Ends a growth still under way, so two actions do not pull the scale in different directions.
    stopActionByTag(kZoomActionTag);
    rl::Action* back = rl::ScaleTo::create(kZoomSeconds, restScale);
    back->setTag(kZoomActionTag);
    runAction(back);
}

void ZoomButton::setEnabled(bool enabled) {
    MenuItemImage::setEnabled(enabled);
    // An item with its own disabled picture relies on that alone; its tint and label stay as they
    // are.
    if (getDisabledImage()) return;
    // White is the neutral tint, which shows the picture in its own colours again.
    setColor(enabled ? rl::Color3B{255, 255, 255} : kItemDisabledColor);
    if (!label) return;
    label->setColor(enabled ? kLabelColor : kLabelDisabledColor);
    if (hideLabelWhenDisabled) label->setVisible(enabled);
}
