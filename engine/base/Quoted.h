#pragma once
// Outside text quoted for an error line: in single quotes, cut to a readable length (a line of a
// megabyte stays a line), control characters shown as \xNN so nothing reaches the terminal raw.
#include <cstddef>
#include <string>
#include <string_view>

namespace rl {

inline constexpr std::size_t kMaxQuoted = 40;

std::string quoted(std::string_view text, std::size_t maxLength = kMaxQuoted);

}  // namespace rl
