#pragma once
// A report's output folder, made with its parents as `mkdir -p` would.
#include <string>

// False when a part of the path cannot be made (an existing folder is fine).
bool makeFolders(const std::string& dir);
