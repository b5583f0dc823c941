#pragma once
// Whole-file saves that a crash, a kill or a full disk can never leave half written.
#include <cstddef>
#include <string>

namespace rl {

// Temporary files of saves start with this; nothing else in a folder is ever swept.
inline constexpr const char* kSaveTemporaryPrefix = ".rl-saving-";

// Replaces `path` with `size` bytes: a temporary file beside it is written, reaches the disk, is
// renamed over the old file, and the rename reaches the disk with the folder. After a crash the
// file is the old one or the new one, whole. False, with the step and the system's reason in
// `reason`, when any step fails; the old file is then untouched and no temporary file is left.
// The new file gets `mode` (private by default, as a profile is).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* reason = nullptr, unsigned mode = 0600);

// Removes temporary files that saves killed before their rename left in `dir`. A save holds a lock
// on its temporary file until the rename, so one another process is writing right now stays.
// Returns how many went.
int removeAbandonedSaveFiles(const std::string& dir);

}  // namespace rl
