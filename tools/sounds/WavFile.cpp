/*
 * Builds the whole WAV image in memory, a 44-byte header followed by interleaved samples, then
 * writes it out in one go. The helpers append little-endian fields, so the order of the calls is
 * the file layout.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Random.h"

namespace sndsynth {

namespace {

void put16(std::vector<unsigned char>& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(std::vector<unsigned char>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool WavFile::write(const std::string& path, int rate, int channels, const std::vector<float>& left,
                    const std::vector<float>& right, std::string& error) {
    const uint32_t frames = uint32_t(left.size());
    const uint32_t dataBytes = frames * uint32_t(channels) * 2;
    std::vector<unsigned char> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes, plus the
    // samples.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, uint32_t(channels));
    put32(b, uint32_t(rate));
    put32(b, uint32_t(rate * channels * 2));
    put16(b, uint32_t(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    Random dither(7);
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double x = (c == 0 ? left[i] : right[i]) * 32767.0 + (dither.uniform() - dither.uniform());
            // Clamped after the dither, because 1.0 already scales to 32767 and added noise could
            // exceed int16_t.
            long s = std::lround(std::clamp(x, -32768.0, 32767.0));
            put16(b, uint32_t(uint16_t(int16_t(s))));
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // fclose comes first so that it runs even after a short write; buffered bytes may fail only
    // when flushed here.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = "failed writing " + path;
    return ok;
}

}  // namespace sndsynth
