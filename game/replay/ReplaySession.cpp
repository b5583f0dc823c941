// The replay session: recording, the best runs, playing a run again, the ghost.
//
// Frames are counted from the race's first update. A race that comes on screen before the input
// of a frame is delivered (at launch, or from a timer or action) updates after that frame's input;
// one that comes on during a frame's delivery (a tap) updates before the next frame's input. The
// count starts at the frame of the first update either way, so a run plays the same however it
// was started; a played race is always started the first way.
#include "replay/ReplaySession.h"

#include <sys/stat.h>

#include <algorithm>

#include "actions/Actions.h"
#include "app/GameVersion.h"
#include "audio/Audio.h"
#include "base/AtomicFile.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/KeyTouchMap.h"
#include "director/TransitionFade.h"
#include "director/View.h"
#include "hud/mainSceneHud.h"
#include "menus/SceneFlow.h"
#include "race/PassLevelLayer.h"
#include "race/mainSceneLayer.h"
#include "replay/RaceGhost.h"
#include "replay/ReplayFiles.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "state/GameManager.h"
#include "state/GameState.h"

namespace {

// A played race says it is not live: a caption at the top centre, where a live race shows nothing.
void showReplayCaption(mainSceneLayer& race) {
    if (!race.hud) return;
    rl::Sprite* caption = rl::Sprite::create(GameManager::localeImage("replaying.png"));
    const rl::Size win = rl::Director::shared()->getWinSize();
    caption->setPosition(0.5f * win.width, win.height - 0.5f * caption->getContentSize().height - 6);
    caption->setTag(ReplaySession::kCaptionTag);
    race.hud->addChild(caption);
}

}  // namespace

ReplaySession& ReplaySession::instance() {
    static ReplaySession* s = new ReplaySession();  // never destroyed: races may end at exit
    return *s;
}

// ---- installing

void ReplaySession::install() {
    mainSceneLayer::observer = this;
    rl::InputQueue::instance().setFrameHook(this);
    PassLevelLayer::watchAvailable = [] {
        const auto run = ReplaySession::instance().lastRun();
        return run && run->level == GameManager::sharedGameManager()->currentLevel;
    };
    PassLevelLayer::watch = [] { ReplaySession::instance().watchLastRun(); };
    installed_ = true;
}

void ReplaySession::uninstall() {
    if (playing_) restoreAfterPlaying();
    flushWrites();
    writer_.reset();
    disk_ = nullptr;
    if (mainSceneLayer::observer == this) mainSceneLayer::observer = nullptr;
    if (rl::InputQueue::instance().frameHook() == this) rl::InputQueue::instance().setFrameHook(nullptr);
    PassLevelLayer::watchAvailable = nullptr;
    PassLevelLayer::watch = nullptr;
    building_.reset();
    recording_.reset();
    lastRun_.reset();
    bests_.clear();
    ghost_ = nullptr;
    recordFile_.clear();
    recordWritten_ = false;
    keepBest_ = true;
    quitAfterPlaying_ = false;
    installed_ = false;
}

// ---- recording

std::shared_ptr<const Replay> ReplaySession::bestRun(int level) {
    for (const Best& b : bests_)
        if (b.level == level) return b.run;
    Best b;
    b.level = level;
    const std::string path = ReplayFiles::bestRunPath(level);
    struct stat st {};
    if (!path.empty() && stat(path.c_str(), &st) == 0) {
        auto run = std::make_shared<Replay>();
        if (ReplayFiles::read(path, *run) && run->level == level && run->passed) b.run = std::move(run);
    }
    bests_.push_back(b);
    return b.run;
}

void ReplaySession::keepIfBest(const std::shared_ptr<const Replay>& run) {
    if (!keepBest_ || !run->passed) return;
    const std::shared_ptr<const Replay> old = bestRun(run->level);
    if (old && old->score >= run->score) return;
    const std::string path = ReplayFiles::bestRunPath(run->level);
    if (path.empty()) return;
    const std::string dir = path.substr(0, path.rfind('/'));
    mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    rl::log("replay: best run of level %d kept (score %d)", run->level, run->score);
    writeSoon(path, *run);
    for (Best& b : bests_)
        if (b.level == run->level) b.run = run;
}

void ReplaySession::writeSoon(const std::string& path, const Replay& run) {
    if (!writer_) {
        writer_ = std::make_unique<ProfileWriter>(
            std::chrono::milliseconds(0),
            [this, disk = disk_](const std::string& file, const unsigned char* data, std::size_t size,
                                 std::string* reason) {
                // Saves killed before their rename leave temporary files of their own beside the file.
                const auto slash = file.rfind('/');
                rl::removeAbandonedSaveFiles(slash == std::string::npos ? "." : file.substr(0, slash + 1));
                const bool ok =
                    disk ? disk(file, data, size, reason) : rl::writeFileAtomically(file, data, size, reason);
                std::lock_guard<std::mutex> lock(writtenMutex_);
                written_.push_back({file, ok, ok || !reason ? std::string() : *reason});
                anyWritten_.store(true, std::memory_order_release);
                return ok;
            });
    }
    const std::vector<uint8_t> bytes = run.toBytes();
    writer_->submit(path, bytes.data(), bytes.size(), true);
}

void ReplaySession::reportWrites() {
    // Every frame asks; the lock is taken only when the writer finished something.
    if (!anyWritten_.load(std::memory_order_acquire)) return;
    std::vector<Written> done;
    {
        std::lock_guard<std::mutex> lock(writtenMutex_);
        done.swap(written_);
        anyWritten_.store(false, std::memory_order_relaxed);
    }
    for (const Written& w : done) {
        if (w.ok) {
            rl::log("replay: %s written", w.path.c_str());
        } else {
            rl::log("replay %s not written: %s", w.path.c_str(), w.reason.c_str());
        }
        if (w.path == recordFile_) recordWritten_ = w.ok;
    }
}

void ReplaySession::flushWrites() {
    if (writer_) writer_->flush();
    reportWrites();
}

void ReplaySession::writeWith(ProfileWriter::WriteFunction write) {
    flushWrites();
    writer_.reset();  // the next file starts a writer on the new disk
    disk_ = std::move(write);
}

void ReplaySession::recordEnd(mainSceneLayer& race) {
    Recording& r = *recording_;
    r.ended = true;
    Replay& run = r.run;
    run.endLine = race.endLine;
    run.passed = race.endReason == mainSceneLayer::kFinish;
    run.score = race.score;
    const uint32_t shift = r.firstUpdateDeliver > 0 ? static_cast<uint32_t>(r.firstUpdateDeliver) : 0;
    for (ReplayEvent& e : run.events) e.frame = e.frame >= shift ? e.frame - shift : 0;
    auto done = std::make_shared<const Replay>(run);
    lastRun_ = done;
    keepIfBest(done);
    if (!recordFile_.empty()) {
        recordWritten_ = false;
        writeSoon(recordFile_, *done);
    }
}

// ---- playing

rl::Scene* ReplaySession::scenePlaying(std::shared_ptr<const Replay> run) {
    if (!run) return nullptr;
    if (playing_) restoreAfterPlaying();
    if (run->gameVersion != game::kGameVersion)
        rl::log("replay: recorded by version %s, this is %s; it may ride otherwise", run->gameVersion.c_str(),
                game::kGameVersion);
    playing_ = std::move(run);
    const Replay& p = *playing_;

    // The player's profile stays untouched: the race rides on a copy with the run's bike and gear.
    GameState* own = GameState::sharedGameState();
    auto* copy = new GameState(std::string());
    unsigned char bytes[GameState::kFileSize];
    own->toBytes(bytes);
    copy->readFromBytes(bytes, sizeof bytes);
    copy->keepInMemory = true;
    copy->activeBike = p.bike;
    copy->wheelChoice = p.wheel;
    copy->riderGearLevel = p.gear;
    copy->coins = p.coins;
    for (int i = 0; i < GameState::kProductCount; ++i) copy->products[i] = (p.products >> i) & 1;
    ownProfile_ = GameState::exchangeShared(copy);

    GameManager* gm = GameManager::sharedGameManager();
    savedGame_ = std::make_unique<GameManager>(*gm);
    gm->currentLevel = p.level;
    gm->steerMode = p.touchSteering;
    gm->difficulty = p.difficulty;
    gm->paused = false;
    gm->askSteerMode = false;

    // The start and the terrain's window depend on the design width: the run's, whatever the window.
    rl::View* view = rl::View::shared();
    savedDesignWidth_ = view->getDesignResolutionSize().width;
    savedDesignHeight_ = view->getDesignResolutionSize().height;
    view->setDesignResolutionSize(static_cast<float>(p.designWidth), savedDesignHeight_);

    savedResultFactory_ = mainSceneLayer::resultSceneFactory;
    mainSceneLayer::resultSceneFactory = &ReplaySession::sceneAfterPlaying;
    // A recorded tap on the pause menu's sound button must not leave the player's sound changed.
    savedEffectsVolume_ = rl::Audio::instance().effectsVolume();
    savedMusicVolume_ = rl::Audio::instance().musicVolume();
    playRace_ = nullptr;
    playBuilding_ = true;
    playDelivers_ = 0;
    playNext_ = 0;
    playMatched_ = false;
    playFinishing_ = false;
    playAwaitingEntry_ = false;
    rl::Scene* scene = mainSceneLayer::scene2();
    playBuilding_ = false;
    if (scene && p.fadeIn) scene = rl::TransitionFade::create(kSceneFadeSeconds, scene);
    if (!scene) {
        rl::log("replay: the race of level %d could not be built; nothing to play", p.level);
        playAwaitingEntry_ = false;
        restoreAfterPlaying();
    }
    return scene;
}

void ReplaySession::watchLastRun() {
    if (!lastRun_ || playing_) return;
    // From an action, so the race comes on before a frame's input as a played race must.
    rl::Scene* running = rl::Director::shared()->getRunningScene();
    if (!running) return;
    running->runAction(rl::CallFunc::create([this] {
        if (playing_ || !lastRun_) return;
        if (rl::Scene* scene = scenePlaying(lastRun_)) rl::Director::shared()->replaceScene(scene);
    }));
}

void ReplaySession::restoreAfterPlaying() {
    if (!playing_) return;
    if (ownProfile_) {
        delete GameState::exchangeShared(ownProfile_);
        ownProfile_ = nullptr;
    }
    if (savedGame_) {
        *GameManager::sharedGameManager() = *savedGame_;
        savedGame_.reset();
    }
    rl::View::shared()->setDesignResolutionSize(savedDesignWidth_, savedDesignHeight_);
    mainSceneLayer::resultSceneFactory = savedResultFactory_;
    rl::Audio::instance().setEffectsVolume(savedEffectsVolume_);
    rl::Audio::instance().setMusicVolume(savedMusicVolume_);
    playing_.reset();
    playRace_ = nullptr;
    playFinishing_ = false;
}

// The result screen is built as the player left it, at the window's design width; the played race
// keeps its copy of the profile until it has faded out (it may still pick up a coin meanwhile).
rl::Scene* ReplaySession::sceneAfterPlaying() {
    ReplaySession& s = instance();
    s.playFinishing_ = true;
    if (s.quitAfterPlaying_) rl::Director::shared()->end();
    rl::View* view = rl::View::shared();
    view->setDesignResolutionSize(s.savedDesignWidth_, s.savedDesignHeight_);
    GameManager* gm = GameManager::sharedGameManager();
    const GameManager played = *gm;
    if (s.savedGame_) *gm = *s.savedGame_;
    rl::Scene* result = s.savedResultFactory_ ? s.savedResultFactory_() : sceneForResult();
    *gm = played;
    return result;
}

void ReplaySession::skip() {
    if (!playing_ || playFinishing_) return;
    rl::log("replay: skipped");
    goToScene(sceneAfterPlaying());
}

// ---- the observer and the frame hook

unsigned ReplaySession::raceSeed(unsigned drawn) {
    if (playBuilding_ && playing_) {
        building_.reset();
        playAwaitingEntry_ = true;
        return playing_->seed;
    }
    // A live race: its recording starts with what it is ridden with.
    const GameState* profile = GameState::sharedGameState();
    const GameManager* gm = GameManager::sharedGameManager();
    building_ = std::make_unique<Recording>();
    Replay& run = building_->run;
    run.level = gm->currentLevel;
    run.bike = profile->activeBike;
    run.wheel = profile->wheelChoice;
    run.gear = profile->riderGearLevel;
    run.touchSteering = gm->steerMode;
    run.difficulty = gm->difficulty;
    run.seed = drawn;
    run.designWidth = static_cast<int>(rl::Director::shared()->getWinSize().width);
    run.products = 0;
    for (int i = 0; i < GameState::kProductCount; ++i)
        if (profile->products[i] == 1) run.products |= 1u << i;
    run.coins = profile->getCoins();
    run.gameVersion = game::kGameVersion;
    return drawn;
}

void ReplaySession::raceEntered(mainSceneLayer& race) {
    rl::Scene* running = rl::Director::shared()->getRunningScene();
    const bool underFade = running && running->isTransition();
    if (playing_ && !playRace_ && playAwaitingEntry_) {
        playAwaitingEntry_ = false;
        playRace_ = &race;
        showReplayCaption(race);
        return;
    }
    if (!building_) return;
    recording_ = std::move(building_);
    recording_->race = &race;
    recording_->run.fadeIn = underFade;
    // Room for what the ride will record (a tilt sample a frame, a few touches, a pose every few
    // frames, for the time the race allows), so that no race frame copies a grown list: a long
    // race's lists reach a few hundred kilobytes.
    const std::size_t frames = static_cast<std::size_t>(std::max(race.timeLeft, 0) + 3) * 60;
    recording_->run.events.reserve(frames + frames / 4);
    recording_->run.poses.reserve(frames / Replay::kPoseEveryUpdates + 1);
    ghost_ = nullptr;
    const GameState* profile = GameState::sharedGameState();
    if (std::shared_ptr<const Replay> best = bestRun(recording_->run.level)) {
        ghost_ = RaceGhost::attach(race, best);
        if (ghost_) ghost_->show(race, 0, profile->ghostOn());
    }
}

void ReplaySession::raceUpdating(mainSceneLayer& race) {
    if (playing_ && &race == playRace_) {
        if (race.updateCount == 0) {
            if (playDelivers_ != 1) rl::log("replay: the race started %u frames off", playDelivers_);
            race.traceFrameShift = static_cast<long>(playing_->firstFrame) -
                                   static_cast<long>(rl::Director::shared()->getTotalFrames());
        }
        return;
    }
    if (!recording_ || recording_->race != &race) return;
    Recording& r = *recording_;
    if (race.updateCount == 0) {
        r.firstUpdateDeliver = static_cast<int>(r.delivers);
        r.run.firstFrame = static_cast<uint32_t>(rl::Director::shared()->getTotalFrames());
    }
    if (!r.ended && race.updateCount % Replay::kPoseEveryUpdates == 0 && race.moto) {
        MotorCycle* m = race.moto.get();
        const rl::Node* parts[GhostPose::kParts] = {m,
                                                    m->rearWheelSprite.get(),
                                                    m->frontWheelSprite.get(),
                                                    m->riderHead.get(),
                                                    m->riderBody.get(),
                                                    m->riderArmUp.get(),
                                                    m->riderArmDown.get(),
                                                    m->riderLegUp.get(),
                                                    m->riderLegDown.get()};
        GhostPose pose;
        for (int i = 0; i < GhostPose::kParts; ++i) {
            const rl::Node* n = parts[i] ? parts[i] : m;
            pose.parts[i] = {n->getPosition().x, n->getPosition().y, n->getRotation()};
        }
        r.run.poses.push_back(pose);
    }
    if (ghost_) ghost_->show(race, race.updateCount, GameState::sharedGameState()->ghostOn());
}

void ReplaySession::raceEnded(mainSceneLayer& race) {
    if (playing_ && &race == playRace_) {
        playMatched_ = race.endLine == playing_->endLine;
        if (!playMatched_)
            rl::log("replay: the ride went otherwise (recorded \"%s\")", playing_->endLine.c_str());
        return;
    }
    if (recording_ && recording_->race == &race && !recording_->ended) recordEnd(race);
}

void ReplaySession::raceLeft(mainSceneLayer& race) {
    if (playing_ && &race == playRace_) {
        restoreAfterPlaying();
        return;
    }
    if (recording_ && recording_->race == &race) {
        recording_.reset();
        ghost_ = nullptr;
    }
}

void ReplaySession::frameEvents(std::vector<rl::InputEvent>& events) {
    using Kind = rl::InputEvent::Kind;
    // Every frame asks: the look stays here, the lock and the log behind the call.
    if (anyWritten_.load(std::memory_order_acquire)) reportWrites();
    if (playing_) {
        // The devices' events stay out of the played race; a tap or the back key ends it, and the
        // application still hears of going to the background and coming back. The keys that stand
        // for the race's buttons are no taps: one held as the played race binds it presses anew.
        bool skipAsked = false;
        std::vector<rl::InputEvent>& played = played_;  // the buffer swapped out last frame
        played.clear();
        for (const rl::InputEvent& e : events) {
            if (e.kind == Kind::Background || e.kind == Kind::Foreground) played.push_back(e);
            const bool tap = e.kind == Kind::TouchDown && e.id < rl::KeyTouchMap::kFirstFingerId;
            if (tap || e.kind == Kind::BackKey) skipAsked = true;
        }
        if (playRace_) {
            ++playDelivers_;
            const uint32_t frame = playDelivers_ - 1;
            const auto& recorded = playing_->events;
            while (playNext_ < recorded.size() && recorded[playNext_].frame <= frame)
                played.push_back(recorded[playNext_++].event);
        }
        events.swap(played);
        if (skipAsked && playRace_) skip();
        return;
    }
    if (!recording_ || recording_->ended || !recording_->race) return;
    Recording& r = *recording_;
    ++r.delivers;
    for (const rl::InputEvent& e : events) r.run.events.push_back({r.delivers, e});
}
