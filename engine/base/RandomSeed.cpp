/*
 * One optional seed, shared by the process, decides at each seeding whether the clock is used.
 */
#include "base/RandomSeed.h"

#include <cstdlib>
#include <ctime>

namespace rl {

namespace {
std::optional<unsigned>& fixed() {
    static std::optional<unsigned> seed;
    return seed;
}
}  // namespace

void setFixedRandomSeed(std::optional<unsigned> seed) { fixed() = seed; }
std::optional<unsigned> fixedRandomSeed() { return fixed(); }

// Tests presence, not value: a fixed seed of 0 counts.
void seedRandomFromTime() { std::srand(fixed() ? *fixed() : static_cast<unsigned>(std::time(nullptr))); }

}  // namespace rl
