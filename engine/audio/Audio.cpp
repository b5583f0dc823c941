// Audio: the game's sound requests, counted, and handed to SDL_mixer or to the silent backend.
#include "audio/Audio.h"

#include <algorithm>

#include "audio/MixerAudioBackend.h"
#include "audio/SilentAudioBackend.h"
#include "base/Log.h"

namespace rl {

namespace {
// Said once per process, however often the device is tried.
bool g_toldSilent = false;

// Requests made before open() (or after close()) go to a silent backend rather than nowhere.
AudioBackend* ensureBackend(AudioBackend*& backend) {
    // The pointer comes in by reference, so the backend made here is stored in the caller's
    // backend_ and stays there until close() deletes it.
    if (!backend) backend = new SilentAudioBackend;
    return backend;
}
}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::open(bool headless) {
    // Closing first frees the previous backend, including a silent one that an earlier request
    // created, so open() can be called again.
    close();
    if (!headless) {
        auto* mixer = new MixerAudioBackend;
        std::string error;
        if (mixer->open(error)) {
            backend_ = mixer;
        } else {
            delete mixer;
            if (!g_toldSilent) {
                log("audio: no device (%s), running silent", error.c_str());
                g_toldSilent = true;
            }
        }
    }
    ensureBackend(backend_);
    // A new backend knows nothing of earlier settings, so the volumes kept in Audio are applied
    // again after every open().
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

// Forgets the current music, but volumes, counters and the last effect's name survive into the
// next open().
void Audio::close() {
    delete backend_;
    backend_ = nullptr;
    music_.clear();
    musicPaused_ = false;
}

bool Audio::isSilent() const { return !backend_ || backend_->isSilent(); }

void Audio::preloadEffect(const std::string& name) { ensureBackend(backend_)->preloadEffect(name); }

unsigned Audio::playEffect(const std::string& name, bool loop) {
    // Counted and named before the backend is asked, so a request that returns 0 is recorded too.
    ++effectsPlayed_;
    lastEffect_ = name;
    return ensureBackend(backend_)->playEffect(name, loop);
}

void Audio::stopEffect(unsigned id) { ensureBackend(backend_)->stopEffect(id); }

void Audio::stopAllEffects() { ensureBackend(backend_)->stopAllEffects(); }

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
    ++musicStarts_;
    // Recorded whatever the backend answers: currentMusic() names the last track asked for, even
    // if its file was not found.
    music_ = name;
    musicPaused_ = false;
    ensureBackend(backend_)->playMusic(name, loop);
}

void Audio::stopBackgroundMusic() {
    ensureBackend(backend_)->stopMusic();
    music_.clear();
    musicPaused_ = false;
}

void Audio::pauseBackgroundMusic() {
    musicPaused_ = true;
    ensureBackend(backend_)->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    musicPaused_ = false;
    ensureBackend(backend_)->resumeMusic();
}

// A query makes no backend; without one the answer is simply false.
bool Audio::isBackgroundMusicPlaying() const { return backend_ && backend_->isMusicPlaying(); }

void Audio::setEffectsVolume(float v) {
    // The clamped value is the one stored, so setting 1.5 makes effectsVolume() return 1.
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    ensureBackend(backend_)->setEffectsVolume(effectsVolume_);
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    ensureBackend(backend_)->setMusicVolume(musicVolume_);
}

void Audio::pauseAll() {
    ensureBackend(backend_)->pauseEffects();
    pauseBackgroundMusic();
}

void Audio::resumeAll() {
    ensureBackend(backend_)->resumeEffects();
    resumeBackgroundMusic();
}

}  // namespace rl
