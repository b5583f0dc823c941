#pragma once
// Trace lines for tests and tools ("trace: scene mainMenuLayer", "trace: race end ..."): one stable
// line each, through the log, only when tracing is on (--trace).
#include <string>
#include <typeinfo>

namespace rl {

void setTraceEnabled(bool on);
bool traceEnabled();
// Logs "trace: " followed by the formatted text, when tracing is on.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The readable name of a dynamic type ("mainMenuLayer", "rl::Sprite").
std::string demangledName(const std::type_info& type);
template <class T>
std::string classNameOf(const T& object) {
    return demangledName(typeid(object));
}

}  // namespace rl
