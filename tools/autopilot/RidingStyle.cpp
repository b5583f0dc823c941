// The riding styles.
#include "RidingStyle.h"

// The list is built once, on the first call, and stays alive and unchanged, so the pointers
// named() returns into it remain valid. A style sets only what differs from the defaults in
// RidingStyle.
const std::vector<RidingStyle>& RidingStyle::all() {
    static const std::vector<RidingStyle> styles = [] {
        RidingStyle steady;
        RidingStyle swift;
        swift.name = "swift";
        swift.cruiseSpeed = 30;
        swift.jumpMargin = 0;  // every jump at full throttle
        RidingStyle careful;
        careful.name = "careful";
        careful.cruiseSpeed = 7;
        careful.waitAtBlindHoles = true;
        careful.jumpMargin = 1.15f;
        return std::vector<RidingStyle>{steady, swift, careful};
    }();
    return styles;
}

const RidingStyle* RidingStyle::named(const std::string& name) {
    for (const RidingStyle& s : all())
        if (s.name == name) return &s;
    return nullptr;
}
