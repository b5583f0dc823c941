#pragma once
// The game's version, as the splash and About screens show it.
namespace game {
constexpr const char* kGameVersion = "3.61.69";
}
