#pragma once
// The size of a PNG picture from its header alone (signature and IHDR), without decoding it.
#include <string>

namespace rl {

// False when the file cannot be read or does not start like a PNG file.
bool readPngSize(const std::string& path, int& width, int& height);

}  // namespace rl
