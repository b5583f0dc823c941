#include "render/PngHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rl {

bool readPngSize(const std::string& path, int& width, int& height) {
    // 8 bytes of signature, then the IHDR chunk: length (13), "IHDR", width, height (big-endian).
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t head[24];
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) return false;  // not a picture
    // The format allows up to 2^31 - 1; a larger claim is kept as huge (and refused as such).
    width = static_cast<int>(std::min<uint32_t>(w, 0x7fffffffu));
    height = static_cast<int>(std::min<uint32_t>(h, 0x7fffffffu));
    return true;
}

}  // namespace rl
