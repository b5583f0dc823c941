#pragma once
// Decoding a picture file into straight RGBA rows, top row first, within the size limits.
#include <cstdint>
#include <string>
#include <vector>

namespace rl {

// False, and a log line naming the file, when it cannot be read, decoded or is too large.
bool decodePicture(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba);

}  // namespace rl
