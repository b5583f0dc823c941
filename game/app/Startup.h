#pragma once
// The library's start-up: the design resolution and the renderer's surface-created entry.
namespace rl {
class View;
}
class AppDelegate;

// Sets the view's design size: 320 high, the width from the surface's aspect ratio (1.5 to
// 2.25), and content scale factor 2 on large surfaces. -1 for a null view, else 0.
int ViewAutoScale(rl::View* view, int width, int height);

// Called by the host every time a rendering surface is created, with its size in pixels. The
// first call sets up the view, creates the application delegate and starts it; a re-created
// surface only reloads the textures and resets the GL state.
void rlSurfaceCreated(int widthPx, int heightPx);

// The delegate the first surface created (null before it).
AppDelegate* rlAppDelegate();
