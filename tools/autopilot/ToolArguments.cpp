/*
 * Reads range-checked integers from command line text and finds the running executable's folder
 * through /proc.
 */
#include "ToolArguments.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

bool parseIntArgument(const char* text, int lo, int hi, int& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtol reports overflow through errno, so an old value must not linger. The test of *end
    // refuses trailing text, as in "12x".
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

std::string executableDir() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    std::string path(exe, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}
