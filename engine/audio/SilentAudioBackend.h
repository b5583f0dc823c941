#pragma once
// Sound backend that plays nothing (headless runs, or no audio device). It still checks that the
// sound files exist, so a missing sound shows up in a headless run too.
#include <set>
#include <string>

#include "audio/AudioBackend.h"

namespace rl {

class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    bool isSilent() const override { return true; }

    void preloadEffect(const std::string& name) override;
    unsigned playEffect(const std::string& name, bool loop) override;
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseEffects() override {}
    void resumeEffects() override {}
    void setEffectsVolume(float) override {}

    bool playMusic(const std::string& name, bool loop) override;
    void stopMusic() override { musicPlaying_ = musicPaused_ = false; }
    void pauseMusic() override { musicPaused_ = true; }
    void resumeMusic() override { musicPaused_ = false; }
    bool isMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void setMusicVolume(float) override {}

private:
    bool soundExists(const std::string& name);

    std::set<std::string> known_, missing_;
    unsigned nextId_ = 1;
    bool musicPlaying_ = false, musicPaused_ = false;
};

}  // namespace rl
