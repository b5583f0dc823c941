// ViewAutoScale and the surface-created entry.
#include "app/Startup.h"

#include "app/AppDelegate.h"
#include "director/Director.h"
#include "director/View.h"
#include "render/TextureCache.h"

namespace {
AppDelegate* g_app = nullptr;  // lives as long as the process
}

int ViewAutoScale(rl::View* view, int width, int height) {
    if (!view) return -1;
    float ratio = static_cast<float>(width) / static_cast<float>(height);
    // Written so that a degenerate surface (0 or negative, ratio NaN) lands on a bound.
    if (!(ratio >= 1.5f)) ratio = 1.5f;
    if (ratio > 2.25f) ratio = 2.25f;
    int designWidth = static_cast<int>(ratio * 320.0f);
    if (height >= 640 && 2 * designWidth <= width) rl::Director::shared()->setContentScaleFactor(2.0f);
    view->setDesignResolutionSize(static_cast<float>(designWidth), 320.0f);
    return 0;
}

void rlSurfaceCreated(int widthPx, int heightPx) {
    rl::Director* director = rl::Director::shared();
    // Our director always holds a view, so the delegate tells a re-created surface from the first.
    if (director->getView() && g_app) {
        // The GL context was lost with the old surface: the textures and GL state go again.
        rl::TextureCache::instance().reloadAll();
        director->setGLDefaultValues();
        return;
    }
    rl::View* view = rl::View::shared();
    view->setFrameSize(static_cast<float>(widthPx), static_cast<float>(heightPx));
    ViewAutoScale(view, widthPx, heightPx);
    director->setView(view);
    if (!g_app) g_app = new AppDelegate();
    if (!g_app->launched()) g_app->run();
}

AppDelegate* rlAppDelegate() { return g_app; }
