#pragma once
// A short line of text over the running screen that fades away after a few seconds, shown at most
// once per screen for each kind of notice (a notice of a kind already on the screen is not
// repeated). Failures the player must know about but cannot act on right now use it.
#include <string>

namespace ScreenNotice {

// Tags above the screens' own, one per kind of notice.
constexpr int kSaveFailedTag = 0x5a7e0001;
constexpr int kNoBrowserTag = 0x5a7e0002;

// Shows `text` on the running scene unless a notice with `tag` was shown there already; false when
// nothing was shown (no scene, or shown before).
bool show(const std::string& text, int tag);

}  // namespace ScreenNotice
