#pragma once
// Looks into the running game from outside, for the browser tests (a page cannot read the game's
// memory, and a test of real touches needs to know where the buttons are).
#include <string>

namespace rl {
class Node;
}

namespace host::probe {

// The bike of the race `scene` holds: the chassis's x in metres, and the chassis's and the rider's
// body's angles in radians (counter-clockwise); false outside a race.
struct BikePose {
    float x = 0, angle = 0, riderAngle = 0;
};
bool raceBike(rl::Node* scene, BikePose& pose);
// Whether the game is paused (the race's pause menu).
bool gamePaused();
// Where the race has bound a key (KeyTouchMap), in frame pixels from the top left; false if unbound.
bool keyPointInPixels(const std::string& key, float& px, float& py);

}  // namespace host::probe
