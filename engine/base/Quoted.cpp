/*
 * Escapes byte by byte; the limit counts input bytes, so escapes may lengthen the result.
 */
#include "base/Quoted.h"

#include <cstdio>

namespace rl {

std::string quoted(std::string_view text, std::size_t maxLength) {
    std::string out(1, '\'');
    const bool cut = text.size() > maxLength;
    // Unsigned, so bytes from 0x80 up don't compare as negative and get escaped.
    for (unsigned char c : text.substr(0, maxLength)) {
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut) out += "...";
    out += '\'';
    return out;
}

}  // namespace rl
