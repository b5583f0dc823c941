// Silent sound backend: the game's requests are accepted and checked against the asset files.
#include "audio/SilentAudioBackend.h"

#include "base/Files.h"
#include "base/Log.h"

namespace rl {

// Each name is looked up on disk once and the answer kept in one of the two sets, so a missing
// sound is logged a single time.
bool SilentAudioBackend::soundExists(const std::string& name) {
    if (known_.count(name)) return true;
    if (missing_.count(name)) return false;
    if (!FileUtils::fullPathForAsset(name).empty()) {
        known_.insert(name);
        return true;
    }
    missing_.insert(name);
    log("audio: cannot find sound %s", name.c_str());
    return false;
}

void SilentAudioBackend::preloadEffect(const std::string& name) { soundExists(name); }

unsigned SilentAudioBackend::playEffect(const std::string& name, bool) {
    if (!soundExists(name)) return 0;
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    return id;
}

bool SilentAudioBackend::playMusic(const std::string& name, bool) {
    if (!soundExists(name)) {
        // A missing track also ends the previous one, matching the mixer backend, which stops the
        // old music before looking for the new.
        musicPlaying_ = false;
        return false;
    }
    musicPlaying_ = true;
    musicPaused_ = false;
    return true;
}

}  // namespace rl
