#pragma once
// What the level tools' command lines share: numbers from arguments and the folder the tool runs from.
#include <string>

// An integer lo..hi and nothing else; false for anything else (out untouched).
bool parseIntArgument(const char* text, int lo, int hi, int& out);
// The folder of the running executable ("." when it cannot be read).
std::string executableDir();
