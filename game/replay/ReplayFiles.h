#pragma once
// Replay files on disk: reading with the size limit and checks, writing whole and atomically as the
// profile is (rl::writeFileAtomically), and where each level's best run lives ("replays/levelNN.rlr"
// beside the profile).
#include <string>

#include "replay/Replay.h"

namespace ReplayFiles {

// False with a log line naming the file and the reason.
bool read(const std::string& path, Replay& out);
// False with a log line; the old file, if any, stays as it was.
bool write(const std::string& path, const Replay& replay);
// The best run's file of a level; empty when the profile has no place on disk.
std::string bestRunPath(int level);

}  // namespace ReplayFiles
