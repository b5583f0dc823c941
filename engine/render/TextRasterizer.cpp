// rasterizeText on SDL_ttf: fonts cached by file and pixel size, UTF-8 text, lines wrapped to a
// width (between words, and between any two CJK characters), aligned left, centre or right.
//
// Sections: fonts · line breaking · rendering
#include "render/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "base/Files.h"
#include "base/Log.h"

namespace rl {

namespace {

// ---- fonts

// Fonts live until the process ends (or closeFonts): labels are re-rendered often with the same
// few fonts.
std::map<std::pair<std::string, int>, TTF_Font*>& fontCache() {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    return fonts;
}

// The font files' bytes, read once: the fonts read their glyphs from memory, so rendering a text
// (a coin message in a race frame) makes no system call. Kept while any font of the file is open.
std::map<std::string, std::vector<unsigned char>>& fontFiles() {
    static std::map<std::string, std::vector<unsigned char>> files;
    return files;
}

TTF_Font* openFont(const std::string& fontName, float sizePx) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            log("text: cannot start the font renderer: %s", TTF_GetError());
            return nullptr;
        }
        // Closed at exit, after the caches (made first) have been emptied, so that a leak check of
        // the process sees only what the libraries keep for themselves.
        fontCache();
        fontFiles();
        static bool closeAtExit = std::atexit(&closeFonts) == 0;
        (void)closeAtExit;
    }
    std::string path = FileUtils::fullPathForAsset(fontName);
    if (path.empty() && FileUtils::exists(fontName)) path = fontName;
    if (path.empty()) {
        log("text: cannot find font %s", fontName.c_str());
        return nullptr;
    }
    int size = std::max(1, static_cast<int>(std::lround(sizePx)));
    auto key = std::make_pair(path, size);
    auto& fonts = fontCache();
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // At SDL_ttf's 72 dpi a point is a pixel.
    auto file = fontFiles().find(path);
    if (file == fontFiles().end()) {
        std::vector<unsigned char> bytes;
        if (!FileUtils::readFile(path, bytes) || bytes.empty()) {
            log("text: cannot read font %s", path.c_str());
            return nullptr;
        }
        file = fontFiles().emplace(path, std::move(bytes)).first;
    }
    SDL_RWops* from = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
    TTF_Font* font = from ? TTF_OpenFontRW(from, 1, size) : nullptr;
    if (!font) {
        log("text: cannot load font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts[key] = font;
    return font;
}

}  // namespace

void closeFonts() {
    for (auto& [key, font] : fontCache()) TTF_CloseFont(font);
    fontCache().clear();
    fontFiles().clear();  // after the fonts that read from them
    if (TTF_WasInit()) TTF_Quit();
}

namespace {

// ---- line breaking

// Byte length of the UTF-8 sequence starting with c (1 for stray bytes, so bad input still advances).
std::size_t utf8Length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

uint32_t decode(const std::string& s, std::size_t i, std::size_t n) {
    auto c = static_cast<unsigned char>(s[i]);
    if (n == 1) return c;
    uint32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// CJK scripts have no spaces: a line may break between any two of their characters.
bool breaksAnywhere(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits one paragraph (no newlines) into lines no wider than maxWidth where possible.
void wrapParagraph(TTF_Font* font, const std::string& text, int maxWidth, std::vector<std::string>& lines) {
    // Units: words with their following spaces, or single CJK characters.
    std::vector<std::string> units;
    std::string cur;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        uint32_t cp = decode(text, i, n);
        std::string ch = text.substr(i, n);
        i += n;
        if (breaksAnywhere(cp)) {
            if (!cur.empty()) units.push_back(std::move(cur));
            cur.clear();
            units.push_back(ch);
        } else if (cp == ' ') {
            cur += ch;
            units.push_back(std::move(cur));
            cur.clear();
        } else {
            // A word right after a CJK character or space starts a new unit.
            cur += ch;
        }
    }
    if (!cur.empty()) units.push_back(std::move(cur));

    auto trimRight = [](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    };
    std::string line;
    for (std::string& u : units) {
        std::string candidate = line + u;
        if (!line.empty() && textWidth(font, trimRight(candidate)) > maxWidth) {
            lines.push_back(trimRight(line));
            candidate = u;
        }
        line = std::move(candidate);
        // A single unit wider than the line is cut between characters.
        while (textWidth(font, trimRight(line)) > maxWidth) {
            std::size_t cut = 0, i = 0;
            while (i < line.size()) {
                std::size_t n = std::min(utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
                if (i > 0 && textWidth(font, line.substr(0, i + n)) > maxWidth) break;
                i += n;
                cut = i;
            }
            if (cut == 0 || cut >= line.size()) break;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
    }
    lines.push_back(trimRight(line));
}

}  // namespace

// ---- rendering

bool rasterizeText(const std::string& fontName, float sizePx, const std::string& utf8, TextImage& out,
                   Size dimensions, TextAlign align) {
    out = TextImage{};
    TTF_Font* font = openFont(fontName, sizePx);
    if (!font) return false;

    int boxW = std::max(0, static_cast<int>(std::lround(dimensions.width)));
    int boxH = std::max(0, static_cast<int>(std::lround(dimensions.height)));

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = utf8.find('\n', start);
        std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (boxW > 0)
            wrapParagraph(font, para, boxW, lines);
        else
            lines.push_back(para);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }

    int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int textW = 0;
    for (const auto& l : lines) textW = std::max(textW, textWidth(font, l));
    int textH = lineSkip * static_cast<int>(lines.size());
    out.width = boxW > 0 ? boxW : textW;
    out.height = boxH > 0 ? boxH : textH;
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    // White everywhere; the alpha carries the glyph coverage and the label tints the colour.
    for (std::size_t i = 0; i < out.rgba.size(); i += 4)
        out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;

    SDL_Color white{255, 255, 255, 255};
    for (std::size_t li = 0; li < lines.size(); ++li) {
        if (lines[li].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[li].c_str(), white);
        if (!rendered) {
            log("text: cannot render with %s: %s", fontName.c_str(), TTF_GetError());
            continue;
        }
        SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!s) continue;
        int x0 = 0;
        if (align == TextAlign::Center) x0 = (out.width - s->w) / 2;
        if (align == TextAlign::Right) x0 = out.width - s->w;
        int y0 = static_cast<int>(li) * lineSkip;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= out.height) continue;
            const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= out.width) continue;
                uint8_t& a = out.rgba[(static_cast<std::size_t>(ty) * out.width + tx) * 4 + 3];
                a = std::max(a, row[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    return true;
}

bool glyphPlacement(const std::string& fontName, float sizePx, uint32_t codepoint, GlyphPlacement& out) {
    out = GlyphPlacement{};
    TTF_Font* font = openFont(fontName, sizePx);
    if (!font) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    // A glyph reaching left of the pen shifts the lone picture right by as much.
    out.penInPicture = std::max(0, -minx);
    out.advance = advance;
    return true;
}

}  // namespace rl
