#pragma once
// Turns a line (or lines) of text into straight RGBA pixels with a TrueType font file.
// Works without a GL context, so headless runs get the same label sizes as drawn ones.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace rl {

enum class TextAlign { Left, Center, Right };

struct TextImage {
    int width = 0, height = 0;  // pixels
    std::vector<uint8_t> rgba;  // white text, alpha coverage; tinted by the label's colour
};

// fontName is an asset name ("rockextrabold.ttf") or a path; sizePx the font size in pixels.
// dimensions 0×0 sizes the image to the text; otherwise text wraps to the width and is aligned.
// Returns false and logs a line naming the font when it cannot be loaded.
bool rasterizeText(const std::string& fontName, float sizePx, const std::string& utf8, TextImage& out,
                   Size dimensions = {}, TextAlign align = TextAlign::Center);
// Where the pen stands in the picture rasterizeText makes of one character alone (pixels from its
// left edge), and how far the pen then moves: labels that lay out their text character by character
// place those pictures with it. False when the font cannot be loaded or lacks the character.
struct GlyphPlacement {
    int penInPicture = 0;
    int advance = 0;
};
bool glyphPlacement(const std::string& fontName, float sizePx, uint32_t codepoint, GlyphPlacement& out);
// Closes every font opened so far (the next text opens them again); runs by itself at exit.
void closeFonts();

}  // namespace rl
