#pragma once
// Seeding the C library's random generator. The game seeds it with the time where it always has;
// a host can fix the seed instead (--seed N), so every seeding gives the same sequence.
#include <optional>

namespace rl {

void setFixedRandomSeed(std::optional<unsigned> seed);
std::optional<unsigned> fixedRandomSeed();
// srand(fixed seed) when one is set, else srand(time of day).
void seedRandomFromTime();

}  // namespace rl
