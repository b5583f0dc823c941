#pragma once
// Writes 16-bit PCM WAV files (the encoder's input).
#include <string>
#include <vector>

namespace sndsynth {

class WavFile {
public:
    // left/right in [-1, 1]; channels 1 writes left only. TPDF dither on the way to 16 bits.
    static bool write(const std::string& path, int rate, int channels, const std::vector<float>& left,
                      const std::vector<float>& right, std::string& error);
};

}  // namespace sndsynth
