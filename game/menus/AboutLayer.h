#pragma once
// The About screen: share, the maker's web site, the legal pages, the way back to the main menu,
// and the version with the distribution channel letter. Wide and tall windows have their own
// layouts.
#include "scene/Layer.h"

namespace rl {
class Scene;
}

class AboutLayer : public rl::Layer {
public:
    static rl::Scene* scene();
    static AboutLayer* create();
    bool init() override;

    void showMenu();   // wide window
    void showMenuP();  // tall window
    void setKeypad();
    void keyBackClicked() override;

    void actionShare(rl::Ref* sender);
    void actionMore(rl::Ref* sender);
    void actionUser(rl::Ref* sender);
    void actionPrivacy(rl::Ref* sender);
    void actionPolicy(rl::Ref* sender);
    void actionMainMenu(rl::Ref* sender);

    // The distribution channel shown after the version.
    static char getVendorCh() { return 'M'; }

    AboutLayer() = default;

private:
    // mainSpacing / mainY: the main buttons' spacing and height; legalY and artY the heights of
    // the legal buttons and of the logo and icon (fractions of the window height).
    void layOut(float mainSpacing, float mainY, float legalY, float artY);
    void leave();
};
