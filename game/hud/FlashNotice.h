#pragma once
// A short notice over a screen (a refused purchase, a spent offer, a page that could not open): a
// picture shown at once and gone after a while, its last moments fading. Shown again while it
// shows, it stays the whole time again. Any screen or overlay can use it.
#include <string>

#include "base/Geometry.h"

namespace rl {
class Node;
class Sprite;
}  // namespace rl

namespace flashnotice {

constexpr float kSeconds = 1.5f, kFadeSeconds = 0.4f;

// Shows `picture` at `at` on `parent` (z `z`). `slot` keeps the screen's one sprite for that
// notice: null the first time, the same sprite again after. Returns the sprite, or null when the
// picture could not be loaded.
rl::Sprite* show(rl::Node* parent, rl::Sprite*& slot, const std::string& picture, rl::Vec2 at, int z,
                 float seconds = kSeconds);

}  // namespace flashnotice
