// Every test program draws offscreen and plays into SDL's dummy audio device unless the caller chose
// drivers, so the suites run the same on a desktop, over ssh and in CI.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
    HeadlessEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const HeadlessEnvironment headlessEnvironment;

}  // namespace
