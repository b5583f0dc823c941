#pragma once
// Records every race, keeps each level's best passed run, plays a run again and shows the best
// run's ghost. It watches races as their observer and sees every frame's input on the one input
// path (the engine's frame hook): while recording it keeps a copy of what reached the race; while
// playing it puts the recorded events in place of the devices' (a tap or the back key ends it).
//
// A played race rides on a copy of the profile (nothing it wins or spends is kept) at its recorded
// design width, and hands over to the result screen as the ride did.
//
// Sections: installing · recording · playing · the observer and the frame hook · state.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "director/Input.h"
#include "race/RaceObserver.h"
#include "replay/Replay.h"
#include "state/ProfileWriter.h"

namespace rl {
class Scene;
}
class GameManager;
class GameState;
class RaceGhost;

class ReplaySession : public RaceObserver, public rl::InputFrameHook {
public:
    static ReplaySession& instance();
    // The HUD's "REPLAY" caption of a played race.
    static constexpr int kCaptionTag = 0x52504c59;

    // --- installing: watches every race and every frame's input from now on
    void install();
    void uninstall();

    // --- recording
    // The run ridden last (ended, passed or not); null before any.
    std::shared_ptr<const Replay> lastRun() const { return lastRun_; }
    // Each race that ends is also written to `path` (--record); empty for none.
    void setRecordFile(const std::string& path) { recordFile_ = path; }
    // Whether the last race written to the record file ended and was written (after flushWrites).
    bool recordWritten() const { return recordWritten_; }
    // Passed runs that beat the stored best are written beside the profile (on unless turned off).
    void setKeepBestRuns(bool on) { keepBest_ = on; }
    // The best passed run of a level from replays/levelNN.rlr, or null.
    std::shared_ptr<const Replay> bestRun(int level);
    // Files are written off the game's thread, never on the frame a race ends; this returns once
    // everything handed over is on the disk (or failed), with each outcome in the log.
    void flushWrites();
    // How the files reach the disk; tests hand in a disk of their own (empty: the real one).
    void writeWith(ProfileWriter::WriteFunction write);

    // --- playing
    // The race scene of `run`, set up to play it (the profile copied, the design width set, the
    // input taken over); a transition when the run came in under the fade. Null when it cannot be
    // built. The caller runs it from the start of a frame or from a timer or action, as a race is.
    rl::Scene* scenePlaying(std::shared_ptr<const Replay> run);
    // Plays the run just ridden from the result screen ("Watch").
    void watchLastRun();
    bool isPlaying() const { return playing_ != nullptr; }
    // Headless --replay: the run ends the program instead of showing the result screen.
    void setQuitAfterPlaying(bool on) { quitAfterPlaying_ = on; }
    // Whether the played race ended the way the run did (its end line); false before it ended.
    bool playMatched() const { return playMatched_; }
    // Ends the playing now and shows the result screen (a tap or the back key does it).
    void skip();

    // --- RaceObserver
    unsigned raceSeed(unsigned drawn) override;
    void raceEntered(mainSceneLayer& race) override;
    void raceUpdating(mainSceneLayer& race) override;
    void raceEnded(mainSceneLayer& race) override;
    void raceLeft(mainSceneLayer& race) override;
    // --- InputFrameHook
    void frameEvents(std::vector<rl::InputEvent>& events) override;

private:
    ReplaySession() = default;
    struct Recording {
        mainSceneLayer* race = nullptr;  // once entered
        Replay run;
        uint32_t delivers = 0;        // frames whose input was delivered since the race came on
        int firstUpdateDeliver = -1;  // `delivers` at the race's first update
        bool ended = false;
    };
    void recordEnd(mainSceneLayer& race);
    void keepIfBest(const std::shared_ptr<const Replay>& run);
    // Hands the run's file to the writer thread.
    void writeSoon(const std::string& path, const Replay& run);
    // Logs the writes finished since the last call (on the game's thread).
    void reportWrites();
    // Everything the played race changed goes back to how it was (once it left the screen).
    void restoreAfterPlaying();
    static rl::Scene* sceneAfterPlaying();

    bool installed_ = false;
    std::unique_ptr<Recording> building_;  // assembled, not yet on screen
    std::unique_ptr<Recording> recording_;
    std::shared_ptr<const Replay> lastRun_;
    std::string recordFile_;
    bool recordWritten_ = false;
    bool keepBest_ = true;
    struct Best {
        int level = 0;
        std::shared_ptr<const Replay> run;
    };
    std::vector<Best> bests_;     // what was read of replays/levelNN.rlr, by level
    RaceGhost* ghost_ = nullptr;  // a child of the recorded race, while it is on

    // Writing: the thread starts with the first file; finished writes wait here to be logged.
    struct Written {
        std::string path;
        bool ok = false;
        std::string reason;
    };
    std::unique_ptr<ProfileWriter> writer_;
    ProfileWriter::WriteFunction disk_;
    std::mutex writtenMutex_;
    std::vector<Written> written_;
    std::atomic<bool> anyWritten_{false};  // written_ has something (set under the lock)

    // Playing.
    std::shared_ptr<const Replay> playing_;
    mainSceneLayer* playRace_ = nullptr;
    bool playBuilding_ = false;  // the next race assembled is the played one
    uint32_t playDelivers_ = 0;
    std::size_t playNext_ = 0;  // the next recorded event
    bool playMatched_ = false;
    bool playAwaitingEntry_ = false;  // built, not yet on screen
    bool playFinishing_ = false;      // the result screen is on its way
    bool quitAfterPlaying_ = false;
    std::vector<rl::InputEvent> played_;  // the played frame's events, kept for the capacity
    GameState* ownProfile_ = nullptr;  // the player's own, while a copy stands in for it
    std::unique_ptr<GameManager> savedGame_;
    float savedDesignWidth_ = 0, savedDesignHeight_ = 0;
    float savedEffectsVolume_ = 1, savedMusicVolume_ = 1;
    using SceneFactory = rl::Scene* (*)();
    SceneFactory savedResultFactory_ = nullptr;
};
