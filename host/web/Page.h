#pragma once
// The page around the game (host/web/page.js): what the host asks of it, and the entry points the
// page calls when the browser reports something.
//
// Page → host (exported functions, called from page.js):
//   rl_web_motion(x)         the motion sensor's gravity along the screen's x axis, in g
//   rl_web_back()            the browser's back button
//   rl_web_visibility(h)     the page was hidden (1) or shown again (0)
//   rl_web_frame_ms()        CPU milliseconds spent in game frames so far   rl_web_frames()  their count
//   rl_web_bike(part)        the race bike's x (m), angle and rider's angle (rad) for part 0, 1, 2;
//                            NaN outside a race
//   rl_web_paused()          1 while the game is paused
//   rl_web_key_point(k, y)   where a key's touch goes, in canvas pixels (x, or y when y is 1)
#include <string>

namespace host::page {

// The canvas's size in CSS pixels.
int canvasWidth();
int canvasHeight();
// Writes the profile folder back to IndexedDB (flushes that overlap are folded into one more).
void flushProfile();
// Opens an address in a new tab, without giving that tab a handle on this page.
bool openInNewTab(const std::string& url);
// Shares a line of text (the system's share sheet, else the clipboard); false when neither exists.
bool share(const std::string& text);
// The first frame was drawn (the loading text goes).
void firstFrameShown();
// The run ended with the desktop's exit code; gameQuit when the game itself quit (the page is left).
void ended(int code, bool gameQuit = false);
// A start-up failure the player should see.
void showError(const std::string& message);

}  // namespace host::page
