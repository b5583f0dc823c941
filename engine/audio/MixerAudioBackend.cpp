// Sound backend on SDL_mixer (SDL2_mixer 2.6: MP3 through libmpg123, WAV, OGG).
#include "audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "base/Files.h"
#include "base/Log.h"

namespace rl {

namespace {
// Scales 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.7 gives 89.6 and so 90. The
// clamp matters because SDL_mixer takes a negative volume as a query and changes nothing.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudioBackend::~MixerAudioBackend() {
    // Without an open device there are no chunks or music to free; at most the SDL audio subsystem
    // is left to shut down.
    if (!open_) {
        if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Playback is halted before chunks and music are freed, and both are freed before the device
    // closes, so the mixer never reads released memory.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::open(std::string& error) {
    if (open_) return true;
    // Remembers whether this object started SDL audio, so that it shuts down only what it started
    // itself.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initedSubsystem_ = true;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // WAV needs no decoder library; failures show on load
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The error text is copied before the cleanup calls, which could replace it.
        error = Mix_GetError();
        Mix_Quit();
        if (initedSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Reset because the destructor still runs after a failed open and would otherwise quit the
        // subsystem a second time.
        initedSubsystem_ = false;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
    open_ = true;
    return true;
}

std::string MixerAudioBackend::pathFor(const std::string& name) {
    std::string path = FileUtils::fullPathForAsset(name);
    if (path.empty() && !name.empty() && name[0] == '/' && FileUtils::exists(name)) path = name;
    return path;
}

// Returns the cached chunk or loads it on first request. Chunks belong to chunks_ and are freed
// only in the destructor, so a channel can go on playing one safely after this returns. Failed
// names go into missing_, which means one log line per name and no new attempt while this backend
// lives.
Mix_Chunk* MixerAudioBackend::chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    if (missing_.count(name)) return nullptr;
    std::string path = pathFor(name);
    if (path.empty()) {
        log("audio: cannot find sound %s", name.c_str());
        missing_.insert(name);
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        log("audio: cannot decode sound %s: %s", path.c_str(), Mix_GetError());
        missing_.insert(name);
        return nullptr;
    }
    chunks_[name] = c;
    return c;
}

void MixerAudioBackend::preloadEffect(const std::string& name) { chunk(name); }

unsigned MixerAudioBackend::playEffect(const std::string& name, bool loop) {
    Mix_Chunk* c = chunk(name);
    if (!c) return 0;
    // Channel -1 asks for the first free one. The last argument counts repeats, so 0 plays the
    // effect once and -1 loops it without end.
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) return 0;  // all channels busy
    unsigned id = nextId_++;
    // Skips 0 when the counter wraps, since 0 means that nothing played: after 4294967295 the next
    // id is 1.
    if (nextId_ == 0) nextId_ = 1;
    channelIds_[channel] = id;
    return id;
}

// An id is found only until its channel is given to another effect, so a late stop for a finished
// sound cannot cut off the one that replaced it. 0 marks an empty slot and is never looked up.
void MixerAudioBackend::stopEffect(unsigned id) {
    if (id == 0) return;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            channelIds_[ch] = 0;
        }
    }
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void MixerAudioBackend::pauseEffects() { Mix_Pause(-1); }
void MixerAudioBackend::resumeEffects() { Mix_Resume(-1); }
void MixerAudioBackend::setEffectsVolume(float v) { Mix_Volume(-1, mixVolume(v)); }

bool MixerAudioBackend::playMusic(const std::string& name, bool loop) {
    // The old track stops before the new one is looked up, so any failure below leaves silence and
    // a null music_.
    stopMusic();
    std::string path = pathFor(name);
    if (path.empty()) {
        log("audio: cannot find music %s", name.c_str());
        return false;
    }
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        log("audio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    // Here the argument counts plays, not repeats as for channels: 1 plays the track once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return false;
    }
    return true;
}

void MixerAudioBackend::stopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerAudioBackend::pauseMusic() {
    if (music_) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (music_) Mix_ResumeMusic();
}

// SDL_mixer counts paused music as playing, hence the separate pause check. A track that ran out
// keeps music_ set, but Mix_PlayingMusic() then gives 0.
bool MixerAudioBackend::isMusicPlaying() const { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void MixerAudioBackend::setMusicVolume(float v) { Mix_VolumeMusic(mixVolume(v)); }

}  // namespace rl
