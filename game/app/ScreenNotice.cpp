// ScreenNotice: a caption on a dark band at the top of the screen, above everything else; it
// fades out and stays hidden on its scene, so the same screen never shows it twice.
#include "app/ScreenNotice.h"

#include "actions/Actions.h"
#include "director/Director.h"
#include "scene/LabelTTF.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

namespace ScreenNotice {

namespace {
constexpr int kZ = 10000;  // over the HUD and the overlays
constexpr float kShownSeconds = 3.0f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kFontSize = 14;
constexpr rl::Color3B kCaptionColour{255, 226, 4};
}  // namespace

bool show(const std::string& text, int tag) {
    rl::Director* director = rl::Director::shared();
    rl::Scene* scene = director->getRunningScene();
    if (!scene || scene->getChildByTag(tag)) return false;
    const rl::Size win = director->getWinSize();

    rl::LabelTTF* label = rl::LabelTTF::create(text, "rockextrabold.ttf", kFontSize);
    // A band just wide enough for the text, at the top in the middle (clear of the HUD's boards).
    const rl::Size textSize = label ? label->getContentSize() : rl::Size{win.width / 2, kFontSize};
    const float bandWidth = textSize.width + 24, bandHeight = textSize.height + 10;
    rl::LayerColor* band = rl::LayerColor::create({0, 0, 0, 170}, bandWidth, bandHeight);
    band->setPosition((win.width - bandWidth) / 2, win.height - bandHeight - 6);
    band->setCascadeOpacityEnabled(true);
    if (label) {
        label->setColor(kCaptionColour);
        label->setPosition(bandWidth / 2, bandHeight / 2);
        band->addChild(label);
    }
    scene->addChild(band, kZ, tag);
    // The band stays (hidden) as the mark that this screen has shown it.
    band->runAction(rl::Sequence::create(rl::DelayTime::create(kShownSeconds),
                                         rl::FadeOut::create(kFadeSeconds), rl::Hide::create()));
    return true;
}

}  // namespace ScreenNotice
