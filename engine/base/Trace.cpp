/*
 * Formats each trace line in full before handing it to the log, behind one process-wide switch,
 * and makes type names readable.
 */
#include "base/Trace.h"

#include <cxxabi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Log.h"

namespace rl {

namespace {
bool& enabled() {
    static bool on = false;
    return on;
}
}  // namespace

void setTraceEnabled(bool on) { enabled() = on; }
bool traceEnabled() { return enabled(); }

void trace(const char* format, ...) {
    if (!enabled() || !format) return;
    va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so it gets the copy and args stays fresh for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n >= 0) {
        std::vector<char> text(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        log("trace: %s", text.data());
    }
    va_end(args);
}

std::string demangledName(const std::type_info& type) {
    int status = 0;
    // The result is malloc'd, hence the free; on failure it is null and the raw name is returned.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    return out;
}

}  // namespace rl
