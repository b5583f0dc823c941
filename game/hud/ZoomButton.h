#pragma once
// The game's menu button: an image item that grows a little while the finger is on it and can
// carry a text label, or a number with a row of three stars.
#include <string>

#include "scene/LabelTTF.h"
#include "scene/MenuItemImage.h"
#include "scene/Sprite.h"

class ZoomButton : public rl::MenuItemImage {
public:
    static constexpr int kZoomActionTag = static_cast<int>(0xC0C06102u);

    // A level button: `number` as its label, stars filled up to `starCount` (1..3, else all grey).
    static ZoomButton* initFromNormalImage2(const std::string& picture, int number, int starCount,
                                            Callback callback);
    // A button with a centred text label of the given size.
    static ZoomButton* initFromNormalImage3(const std::string& picture, const std::string& text,
                                            float fontSize, Callback callback);
    // A plain picture button; an empty selected picture means none (the item then zooms instead).
    static ZoomButton* itemFromNormalImage4(const std::string& normal, const std::string& selected,
                                            Callback callback);
    // The same on an allocated item; false when the picture did not load.
    bool initFromNormalImage2_(const std::string& picture, int number, int starCount, Callback callback);
    bool initFromNormalImage3_(const std::string& picture, const std::string& text, float fontSize,
                               Callback callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setIsEnabled(bool enabled) { setEnabled(enabled); }

    float restScale = 1.0f;              // the scale before a press zoom
    rl::LabelTTF* label = nullptr;       // a child of the item, or null
    bool noZoom = false;                 // pressing does not zoom
    bool hideLabelWhenDisabled = false;  // the label is hidden while the item is disabled
    rl::Sprite* stars[3] = {};           // children of the item, or null
    float zoomFactor = 1.2f;

    ZoomButton() = default;

private:
    void addLabel(const std::string& text, float fontSize, rl::Vec2 at);
};
