#pragma once
// Sound effects and background music. Two backends: SDL_mixer, and a silent one used headless or
// when no audio device opens (the engine says so once in the log and runs on).
#include <string>

namespace rl {

class AudioBackend;

class Audio {
public:
    static Audio& instance();

    // Opens the device; falls back to silence. headless forces silence.
    void open(bool headless);
    void close();
    bool isSilent() const;

    void preloadEffect(const std::string& name);
    unsigned playEffect(const std::string& name, bool loop = false);  // 0 when nothing played
    void stopEffect(unsigned id);
    void stopAllEffects();
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    const std::string& currentMusic() const { return music_; }
    void setEffectsVolume(float v);  // 0..1
    void setMusicVolume(float v);
    float effectsVolume() const { return effectsVolume_; }
    float musicVolume() const { return musicVolume_; }
    void pauseAll();
    void resumeAll();

    // Counters the tests read (effects started, music started) — kept by every backend.
    int effectsPlayed() const { return effectsPlayed_; }
    int musicStarts() const { return musicStarts_; }
    const std::string& lastEffect() const { return lastEffect_; }

private:
    Audio() = default;
    AudioBackend* backend_ = nullptr;
    std::string music_, lastEffect_;
    float effectsVolume_ = 1, musicVolume_ = 1;
    int effectsPlayed_ = 0, musicStarts_ = 0;
    bool musicPaused_ = false;
};

}  // namespace rl
