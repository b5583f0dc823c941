// libFuzzer target for the replay reader: whatever a replay file holds, reading it must not crash;
// what it accepts has its settings in range, is written as a file it reads again and writes the
// same way, and gives poses for any moment of its ride.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "replay/Replay.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "replay_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Replay r;
    std::string error;
    if (!Replay::fromBytes(data, size, r, error)) {
        if (error.empty()) fail("refused without a reason");
        return 0;
    }
    if (r.level < 1 || r.level > 90 || r.bike < 0 || r.bike > 11 || r.wheel < 0 || r.wheel > 11 || r.gear < 0 ||
        r.gear > 3)
        fail("accepted settings out of range");
    const std::vector<uint8_t> written = r.toBytes();
    Replay back;
    if (!Replay::fromBytes(written.data(), written.size(), back, error)) fail("refused what it wrote");
    if (back.toBytes() != written) fail("wrote what it read back otherwise");
    GhostPose p;
    for (float u : {0.0f, 1.5f, 1e6f}) r.poseAt(u, p);
    return 0;
}
