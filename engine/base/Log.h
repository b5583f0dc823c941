#pragma once
// printf-style log lines on standard error.
#include <cstdarg>
#include <functional>
#include <string>

namespace rl {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// Tests capture log lines with a sink; nullptr restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace rl
