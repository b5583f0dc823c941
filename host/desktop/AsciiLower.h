#pragma once
// Case folding for the ASCII names the host compares (key names, URL schemes and hosts); other
// bytes pass unchanged, so UTF-8 text is never mangled.
#include <string>

namespace host {

inline std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace host
