/*
 * Holds one Options for the whole process, default-built on first use and replaced whole.
 */
#include "Options.h"

namespace host {

namespace {
Options& storage() {
    static Options options;
    return options;
}
}  // namespace

const Options& desktopOptions() { return storage(); }
void setDesktopOptions(const Options& o) { storage() = o; }

}  // namespace host
