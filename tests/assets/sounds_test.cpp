// The built sounds and the font. Sections: the manifest; reading MP3 frame headers and the
// gapless tag; one test per sound (valid MP3 of its kind; decoded by the mixer whole, loud
// enough, unclipped, loops without a seam click); the font and its licence.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the built sounds in two independent ways and the font beside them. The manifest decides
// which sounds are tested and what kind each is. One test walks the MP3 frames by hand and works
// out the length from the encoder's tag; the other decodes the same file through SDL_mixer and
// compares its sample count with that figure before judging loudness and the loop seam. The font
// tests read the table directory directly, then let SDL_ttf measure a text.
const std::string kAssets = std::string(RL_BUILD_DIR) + "/assets/";
const std::string kManifest = std::string(RL_SOURCE_DIR) + "/assets/sounds/manifest.txt";

// ---- the manifest ---------------------------------------------------------------------------

struct SoundEntry {
    std::string name;  // "accel.mp3"
    std::string kind;  // effect, loop or music
};

// GoogleTest finds this by argument type when it prints a parameter, so it must stay in the same
// namespace as SoundEntry.
void PrintTo(const SoundEntry& e, std::ostream* os) { *os << e.name; }

// Reads assets/sounds/manifest.txt; on a malformed file the error names the line.
std::vector<SoundEntry> readManifest(std::string& error) {
    std::vector<SoundEntry> out;
    std::ifstream in(kManifest);
    if (!in) {
        error = kManifest + ": cannot read";
        return out;
    }
    std::string text;
    bool versioned = false;
    for (int line = 1; std::getline(in, text); ++line) {
        // Without a # the search gives npos and the whole line is kept. Unlike a whole-line
        // comment rule, this also allows a remark after an entry.
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.empty()) continue;
        if (!versioned) {
            // The first line with content must be exactly these two words, and nothing after it is
            // read otherwise.
            versioned = w == std::vector<std::string>{"ridgeline-sound-manifest", "1"};
            if (!versioned) error = kManifest + ":" + std::to_string(line) + ": expected the version line";
            if (!versioned) return {};
            continue;
        }
        // Asking for more than four characters rules out a bare ".mp3", so the test name made
        // below by cutting the extension is never empty.
        bool ok = w.size() == 2 && w[0].size() > 4 && w[0].ends_with(".mp3") &&
                  (w[1] == "effect" || w[1] == "loop" || w[1] == "music");
        if (!ok) {
            error = kManifest + ":" + std::to_string(line) + ": expected 'name.mp3 effect|loop|music'";
            // One bad line discards the entries already read, so a caller gets either the full
            // list or none.
            return {};
        }
        out.push_back({w[0], w[1]});
    }
    return out;
}

const std::vector<SoundEntry>& manifest() {
    // Declared before the list because filling the list writes to it. The message is not passed on
    // from here: a bad manifest shows up as an empty list, and ReadsAndNamesEachSoundOnce reads
    // the file again to report why.
    static std::string error;
    static const std::vector<SoundEntry> entries = readManifest(error);
    return entries;
}

// A missing file and an empty one both give an empty vector, so callers test for that.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// ---- MP3 structure --------------------------------------------------------------------------

struct Mp3Info {
    std::string error;  // empty when the whole file is a valid stream
    // Counts every frame walked, including the first one that may carry only the encoder's tag.
    int frames = 0;
    int sampleRate = 0;
    bool mono = false;
    bool gapless = false;  // a Xing/Info tag with the encoder's delay and padding
    long samples = 0;      // audio samples per channel a gapless decoder gives back
};

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Walks the stream frame by frame: an optional ID3v2 tag, then Layer III frames back to back up
// to the end of the file (or an ID3v1 tag there).
Mp3Info parseMp3(const std::vector<unsigned char>& d) {
    // Kilobits per second by the header's 4-bit index, for Layer III only. The zeros at both ends
    // are never used, since indexes 0 and 15 are refused before the lookup.
    static const int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},  // MPEG 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};     // MPEG 2 and 2.5
    static const int kRates[3] = {44100, 48000, 32000};
    Mp3Info info;
    size_t pos = 0;
    if (d.size() >= 10 && std::memcmp(d.data(), "ID3", 3) == 0) {
        // An ID3v2 size keeps 7 bits in each byte, so the bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257.
        size_t size =
            size_t(d[6] & 0x7f) << 21 | size_t(d[7] & 0x7f) << 14 | size_t(d[8] & 0x7f) << 7 | (d[9] & 0x7f);
        // The stored size leaves out the 10-byte header, and also the 10-byte footer that flag
        // 0x10 announces. A size beyond the end of the file skips the loop and ends as "no audio
        // frames".
        pos = 10 + size + ((d[5] & 0x10) ? 10 : 0);
    }
    int samplesPerFrame = 0;
    while (pos < d.size()) {
        if (d.size() - pos == 128 && std::memcmp(&d[pos], "TAG", 3) == 0) break;
        if (d.size() - pos < 4) {
            info.error = "stray bytes at the end";
            return info;
        }
        const uint32_t h = be32(&d[pos]);
        const int version = (h >> 19) & 3, layer = (h >> 17) & 3, bitrateIndex = (h >> 12) & 15;
        const int rateIndex = (h >> 10) & 3, padding = (h >> 9) & 1;
        // The top 11 bits must all be set. Version 1 and rate index 3 are reserved, layer value 1
        // means Layer III, and bitrate index 0 gives no rate from which a frame's length could be
        // worked out.
        if ((h >> 21) != 0x7ff || version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
            rateIndex == 3) {
            info.error = "no Layer III frame header at byte " + std::to_string(pos);
            return info;
        }
        const bool mpeg1 = version == 3;
        // MPEG 2 halves the table's rate and MPEG 2.5 quarters it: 44100 becomes 22050 or 11025.
        const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const bool mono = ((h >> 6) & 3) == 3;
        // Bytes in the whole frame, header included. At 128 kbit/s and 44100 Hz, MPEG 1 gives
        // 144000 * 128 / 44100 = 417 after rounding down, or 418 with the padding bit. An error of
        // one byte would make the next header check fail.
        const size_t length =
            size_t((mpeg1 ? 144000 : 72000) * kBitrates[mpeg1 ? 0 : 1][bitrateIndex] / rate + padding);
        if (info.frames == 0) {
            info.sampleRate = rate, info.mono = mono;
            samplesPerFrame = mpeg1 ? 1152 : 576;
            // The encoder's tag sits in the first frame, after the side information.
            const size_t tag = pos + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
            // The bound covers the furthest byte read below, tag + 143. Flag bit 1 says that the
            // frame count is present at tag + 8.
            if (tag + 120 + 24 <= d.size() &&
                (std::memcmp(&d[tag], "Info", 4) == 0 || std::memcmp(&d[tag], "Xing", 4) == 0) &&
                (be32(&d[tag + 4]) & 1)) {
                const unsigned char* dp = &d[tag + 120 + 21];
                // Delay and padding are 12 bits each, packed in three bytes. The bytes 24 05 28 in
                // hex give a delay of 576 and a padding of 1320; with 40 frames of 1152 samples
                // that leaves 46080 - 1896 = 44184.
                const long delay = long(dp[0]) << 4 | dp[1] >> 4, pad = long(dp[1] & 15) << 8 | dp[2];
                info.gapless = true;
                info.samples = long(be32(&d[tag + 8])) * samplesPerFrame - delay - pad;
            }
        } else if (rate != info.sampleRate || mono != info.mono) {
            info.error = "frame at byte " + std::to_string(pos) + " changes rate or channels";
            return info;
        }
        if (pos + length > d.size()) {
            info.error = "last frame cut short";
            return info;
        }
        pos += length;
        ++info.frames;
    }
    // A single frame may be the tag alone, so at least two are needed for the stream to hold
    // sound.
    if (info.frames < 2) info.error = "no audio frames";
    return info;
}

// ---- decoded sound --------------------------------------------------------------------------

// Curvature at the loop's seam (last sample into the first) over the largest curvature within
// 10 ms either side: a click stands far above 1, a clean seam looks like its neighbours.
double seamRatio(const std::vector<double>& x, int rate) {
    // The window w is 10 ms, 441 samples at 44100 Hz. The signal must be at least that long, or
    // the first loop would start at a negative index.
    const long n = long(x.size()), w = rate / 100;
    // The second difference, with indexes wrapped round the ends: a steady ramp gives 0, while 0,
    // 0, 0.5 gives 0.5. A jump therefore stands out even against a loud but smooth wave.
    auto curve = [&](long i) { return std::fabs(x[(i - 1 + n) % n] - 2 * x[i % n] + x[(i + 1) % n]); };
    // Starts just above zero so that silence around the seam does not lead to a division by zero.
    // Both loops leave out the last and first sample, whose curves cross the seam and must not be
    // measured against themselves.
    double around = 1e-9;
    for (long i = n - w; i < n - 1; ++i) around = std::max(around, curve(i));
    for (long i = 1; i < w; ++i) around = std::max(around, curve(i));
    return std::max(curve(n - 1), curve(0)) / around;
}

// The range must lie within the signal and must not be empty, as the count is the divisor.
double rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / double(count));
}

// Holds SDL's audio open for as long as one test needs it. The constructor leaves a message
// instead of failing, and the destructor runs in either case and undoes what was opened.
class Mixer {
public:
    Mixer() {
        // Has to come before the audio subsystem starts, which is when SDL picks its driver. The
        // final 0 keeps a driver already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // no device needed to decode
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = SDL_GetError();
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            error_ = Mix_GetError();
            return;
        }
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        // The decoding test reads the samples as 16-bit stereo at 44100 Hz, so any other format
        // would make its arithmetic meaningless.
        if (rate != 44100 || format != AUDIO_S16SYS || channels != 2)
            error_ = "the mixer opened in another format";
        // Set even when the format is wrong, because the device is open by then and the destructor
        // has to close it.
        open_ = true;
    }
    ~Mixer() {
        if (open_) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool open_ = false;
};

// ---- one test per sound ---------------------------------------------------------------------

class BuiltSound : public ::testing::TestWithParam<SoundEntry> {};

TEST(SoundManifest, ReadsAndNamesEachSoundOnce) {
    std::string error;
    std::vector<SoundEntry> entries = readManifest(error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(entries.empty());
    std::vector<std::string> names;
    for (const SoundEntry& e : entries) names.push_back(e.name);
    // Sorting puts equal names side by side, which is what adjacent_find needs to see a repeat.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name is listed twice";
}

TEST_P(BuiltSound, IsAValidMp3OfItsKind) {
    const SoundEntry& s = GetParam();
    const std::vector<unsigned char> bytes = readFile(kAssets + s.name);
    ASSERT_FALSE(bytes.empty()) << kAssets + s.name << " is missing or empty";
    const Mp3Info mp3 = parseMp3(bytes);
    ASSERT_EQ(mp3.error, "") << s.name;
    EXPECT_EQ(mp3.sampleRate, 44100);
    // Loops count as effects here: everything that is not music must be mono.
    EXPECT_EQ(mp3.mono, s.kind != "music") << "effects are mono, music stereo";
    // The length below comes from that tag; without it samples would stay 0 and the failure would
    // look like a wrong duration.
    ASSERT_TRUE(mp3.gapless) << "without the encoder's tag a decoder cannot trim its delay";
    const double seconds = double(mp3.samples) / mp3.sampleRate;
    if (s.kind == "music") {
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
    } else {
        EXPECT_GE(seconds, 0.03);
        EXPECT_LE(seconds, 6.0);
    }
}

TEST_P(BuiltSound, DecodesThroughTheMixerWholeLoudAndUnclipped) {
    const SoundEntry& s = GetParam();
    Mixer mixer;
    // A machine where the mixer cannot open skips the test, as that says nothing about the sound.
    if (!mixer.error().empty()) GTEST_SKIP() << "no mixer: " << mixer.error();
    const Mp3Info mp3 = parseMp3(readFile(kAssets + s.name));
    ASSERT_EQ(mp3.error, "");
    Mix_Chunk* chunk = Mix_LoadWAV((kAssets + s.name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const Sint16* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
    // alen is in bytes, and a stereo frame takes two samples of two bytes each.
    const size_t frames = chunk->alen / 4;
    std::vector<double> channel[2];
    int peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            channel[c].push_back(pcm[2 * i + c] / 32768.0);
            // Widened to int before abs, since 32768, the magnitude of the lowest sample, does not
            // fit in 16 bits.
            peak = std::max(peak, std::abs(int(pcm[2 * i + c])));
        }
    }
    // The samples point into the chunk's memory, so they are copied out before it is freed.
    Mix_FreeChunk(chunk);

    // The decoder trims exactly the encoder's delay and padding: a loop comes back whole.
    EXPECT_EQ(long(frames), mp3.samples);
    // A sample at either end of the 16-bit range counts as clipped; the lowest one gives 32768 and
    // fails as well.
    EXPECT_LT(peak, 32767) << "clips";
    // -6 dB is about 0.501 of full scale, so the peak has to reach at least 16423.
    EXPECT_GT(20 * std::log10(peak / 32768.0), -6.0) << "too quiet";
    // Effects play once and have no seam; loops and music go on to the seam checks.
    if (s.kind == "effect") return;
    for (int c = 0; c < 2; ++c) {
        EXPECT_LE(seamRatio(channel[c], 44100), 1.0) << "the loop seam clicks (channel " << c << ")";
        // Looks at the first 441 samples, 10 ms. A silent start would pass the seam check but
        // still be heard as a gap on each repeat.
        EXPECT_GT(rms(channel[c], 0, 441), 0.001) << "the loop starts with a silent gap";
    }
}

INSTANTIATE_TEST_SUITE_P(Manifest, BuiltSound, ::testing::ValuesIn(manifest()),
                         [](const ::testing::TestParamInfo<SoundEntry>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // extension goes and other characters are replaced. Names must also
                             // stay unique: a-b.mp3 and a_b.mp3 would both become a_b.
                             std::string name = info.param.name.substr(0, info.param.name.size() - 4);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// ---- the font -------------------------------------------------------------------------------

TEST(GameFont, IsAnSfntFontThatSdlTtfRenders) {
    const std::string path = kAssets + "rockextrabold.ttf";
    const std::vector<unsigned char> d = readFile(path);
    // The font's header is 12 bytes, and the version and table count are read from it without
    // further checks.
    ASSERT_GE(d.size(), 12u) << path << " is missing";
    const uint32_t version = be32(d.data());
    // 0x00010000 marks TrueType outlines, and the letters OTTO mark an OpenType font with CFF
    // outlines.
    EXPECT_TRUE(version == 0x00010000u || version == be32(reinterpret_cast<const unsigned char*>("OTTO")))
        << "not a TrueType or OpenType font";
    const size_t tables = size_t(d[4]) << 8 | d[5];
    // The directory has 16 bytes for each table, and the loop below indexes it directly, so it
    // must fit in the file.
    ASSERT_GE(d.size(), 12 + 16 * tables);
    std::vector<std::string> tags;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* rec = &d[12 + 16 * i];
        // A tag is four characters with no terminator, hence the explicit length.
        tags.emplace_back(reinterpret_cast<const char*>(rec), 4);
        // The offset is at byte 8 of the record and the length at byte 12. Adding them as size_t
        // keeps a huge pair from wrapping round in 32 bits and seeming to fit.
        EXPECT_LE(size_t(be32(rec + 8)) + be32(rec + 12), d.size())
            << "table " << tags.back() << " overruns the file";
    }
    for (const char* needed : {"cmap", "head", "hhea", "hmtx", "name"})
        EXPECT_NE(std::find(tags.begin(), tags.end(), needed), tags.end()) << "no " << needed << " table";

    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "CHAPTER 1", &w, &h), 0);
    // Loose lower bounds for nine characters at size 16, enough to notice glyphs with no real size
    // without tying the test to exact metrics.
    EXPECT_GT(w, 40);
    EXPECT_GT(h, 10);
    // The font is closed while the library is still running, so this must stay ahead of TTF_Quit.
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(GameFont, ItsLicenceIsBesideIt) {
    const std::vector<unsigned char> d = readFile(kAssets + "rockextrabold-LICENSE.txt");
    const std::string text(d.begin(), d.end());
    // A missing licence file reads as empty text and fails here. The font's file name must appear
    // in it, which ties the licence to this font.
    EXPECT_NE(text.find("rockextrabold.ttf"), std::string::npos);
    EXPECT_NE(text.find("Apache License"), std::string::npos);
    EXPECT_NE(text.find("TERMS AND CONDITIONS"), std::string::npos) << "the full licence text";
}

}  // namespace
