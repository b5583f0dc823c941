#pragma once
// The About screen: share, the maker's web site, the legal pages, the way back to the main menu,
// a board of how to ride, and the version with the distribution channel letter. Wide and tall windows have
// their own layouts.
#include "scene/Layer.h"

namespace rl {
class Scene;
class Sprite;
}  // namespace rl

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

    rl::Sprite* howTo = nullptr;  // the board of the desktop's controls

    AboutLayer() = default;

private:
    // mainSpacing: the main buttons' spacing in points; the heights (shares of the window) of the
    // main buttons, the riding board, the legal buttons, the version line and the art at both sides.
    struct Heights {
        float main, howTo, legal, version, art;
    };
    void layOut(float mainSpacing, Heights y);
    void leave();
};
