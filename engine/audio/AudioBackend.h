#pragma once
// What Audio needs from a sound backend: effects by asset name with ids, one music stream, volumes.
#include <string>

namespace rl {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual bool isSilent() const = 0;

    virtual void preloadEffect(const std::string& name) = 0;
    // A non-zero id for the playing effect, 0 when nothing could be played.
    virtual unsigned playEffect(const std::string& name, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffects() = 0;
    virtual void resumeEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;  // 0..1

    virtual bool playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;   // started, not stopped, not paused, not ended
    virtual void setMusicVolume(float v) = 0;  // 0..1
};

}  // namespace rl
