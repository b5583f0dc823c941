#pragma once
// The largest picture the game decodes. A small file can claim a huge picture (a 1.5 MB PNG of
// 20000 × 20000 pixels decodes to 1.6 GB and stalls a screen for seconds); the game's own pictures
// are at most 1440 × 800.
#include <string>

namespace rl {

inline constexpr long long kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

// True when a picture of w × h pixels is within the limits; otherwise logs why, naming the file.
bool pictureSizeAllowed(const std::string& path, long long w, long long h);
// Checks the size a PNG file claims in its header, before anything is decoded; a file that is
// not a PNG passes (its decoded size is checked after decoding).
bool pictureFileAllowed(const std::string& path);

}  // namespace rl
