#pragma once
// Sound backend on SDL_mixer: effects are decoded once into chunks cached by name and played on
// mixer channels; one music stream at a time.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace rl {

class MixerAudioBackend : public AudioBackend {
public:
    static constexpr int kChannels = 16;

    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    // Opens the device; false (with the reason in `error`) when there is none.
    bool open(std::string& error);

    const char* name() const override { return "sdl_mixer"; }
    bool isSilent() const override { return false; }

    void preloadEffect(const std::string& name) override;
    unsigned playEffect(const std::string& name, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseEffects() override;
    void resumeEffects() override;
    void setEffectsVolume(float v) override;

    bool playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float v) override;

private:
    std::string pathFor(const std::string& name);
    Mix_Chunk* chunk(const std::string& name);

    bool open_ = false;
    bool initedSubsystem_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> missing_;
    std::vector<unsigned> channelIds_;  // id of the effect last started on each channel
    unsigned nextId_ = 1;
    Mix_Music* music_ = nullptr;
};

}  // namespace rl
