// One ride, from the race's first frame to its end.
#include "RideRunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "bike/MotorCycle.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "state/GameManager.h"

namespace {
constexpr int kFramesPerSecond = 60;
}

const char* RideResult::outcomeName(Outcome o) {
    switch (o) {
        case kFinished:
            return "finished";
        case kTimeout:
            return "timeout";
        case kFall:
            return "crash (fall)";
        case kTwist:
            return "crash (twist)";
        case kHits:
            return "crash (hits)";
        case kNoTrack:
            return "no track";
        case kOther:
            break;
    }
    return "not ended";
}

std::string RideResult::summary() const {
    char text[96];
    if (finished())
        std::snprintf(text, sizeof text, "finished %.1f s", seconds);
    else if (outcome == kNoTrack)
        std::snprintf(text, sizeof text, "no track (the level did not build)");
    else
        std::snprintf(text, sizeof text, "%s at x %.0f", outcomeName(outcome), endX);
    return text;
}

// Builds the race, steps it until it ends or the frame limit is reached, then copies the figures
// out before the fixture is destroyed. The result therefore holds no pointer into the race.
RideResult RideRunner::ride(const RideSetup& setup, TrackSurvey* survey) {
    RideResult r;
    r.level = setup.level;
    r.bike = setup.bike;
    r.gear = setup.gear;
    r.style = setup.style.name;

    // A twisted rider says so in the log just before the wreck.
    bool twisted = false;
    // The sink holds a reference to the local flag, so it has to be removed on both ways out of
    // this function.
    rl::setLogSink([&twisted](const std::string& line) {
        if (line.find("revoslutionJoints[") != std::string::npos) twisted = true;
    });

    // The coin scatter draws on the C library's generator: the same seed each ride of a level
    // keeps a report the same whatever ran before it in the process.
    std::srand(static_cast<unsigned>(setup.seed + setup.level));

    RaceSetup rs;
    rs.level = setup.level;
    rs.bike = setup.bike;
    rs.gear = setup.gear;
    rs.touchSteering = setup.style.touchSteering;
    rs.assetRoot = setup.assetRoot;
    rs.levelDir = setup.levelDir;
    {
        // The inner block destroys the pilot and the race while the sink and its flag still exist,
        // so messages logged during the teardown of a finished ride have somewhere to go.
        RaceFixture fixture(rs);
        mainSceneLayer* race = fixture.race();
        if (!race || !race->moto || !race->moto->body || race->hillVertexCount < 3) {
            // No level file, a broken one, or missing pictures: nothing to ride.
            r.outcome = RideResult::kNoTrack;
            rl::setLogSink(nullptr);
            return r;
        }
        // The survey has to be taken before the first frame is stepped, while the placed objects
        // are still where the level put them.
        if (survey) survey->measure(race);
        Autopilot pilot(fixture, setup.style);
        // Two seconds more than the race clock, so the race can end by itself first: 60 seconds
        // left gives 3720 frames. The limit still stops the loop if raceOver is never set.
        const int limit = (race->timeLeft + 2) * kFramesPerSecond;
        const unsigned long first = fixture.frameNumber();
        bool fell = false;
        for (int f = 0; f < limit && !race->raceOver; ++f) {
            if (setup.rider)
                setup.rider(fixture, f);
            else
                pilot.drive();
            // Comparing the state before and after the frame picks out the one frame in which the
            // bike is wrecked. Only the height at that moment decides whether it was a fall,
            // wherever the wreck rolls later.
            const bool wasWhole = !race->moto->Destroyed();
            fixture.frames(1);
            ++r.frames;
            // Every sixth frame is a tenth of a second. The frame that ends the race is added as
            // well, so the last point of the path is where the ride stopped, and the picture puts
            // its cross there.
            if (f % 6 == 0 || race->raceOver) r.path.push_back(race->moto->getPosition());
            if (wasWhole && race->moto->Destroyed()) fell = race->moto->getPosition().y < 0;
            if (setup.verbose && f % setup.verboseEvery == 0) {
                const b2Body* c = race->moto->body;
                std::fprintf(
                    stderr,
                    "t %5.2f x %7.1f y %6.1f head %6.1f vx %5.1f vy %5.1f a %5.2f w %5.2f thr %d brk %d %s\n",
                    f / 60.0, c->GetPosition().x * 32, c->GetPosition().y * 32,
                    race->moto->riderHead ? race->moto->riderHead->getPosition().y : 0.0f,
                    c->GetLinearVelocity().x, c->GetLinearVelocity().y, c->GetAngle(),
                    c->GetAngularVelocity(), race->throttleHeld, race->brakeHeld, pilot.status().c_str());
            }
        }
        pilot.releaseAll();
        r.riderHits = race->riderHits;
        r.coins = GameManager::sharedGameManager()->raceCoins;
        r.score = race->score;
        r.endX = race->moto->getPosition().x;
        r.trackEnd = race->hillOffsetX;
        // An endFrame of 0 means none was recorded, and the current frame number stands in. A race
        // from frame 10 to frame 1414 took 1404 / 60 = 23.4 seconds.
        const unsigned long end = race->endFrame ? race->endFrame : fixture.frameNumber();
        r.seconds = static_cast<float>(end - first) / kFramesPerSecond;
        switch (race->endReason) {
            case mainSceneLayer::kFinish:
                r.outcome = RideResult::kFinished;
                break;
            case mainSceneLayer::kTimeout:
                r.outcome = RideResult::kTimeout;
                break;
            case mainSceneLayer::kCrash:
                // The order matters when several causes apply: a fall outranks a twisted rider,
                // and hits are what remains when neither was seen.
                r.outcome = fell ? RideResult::kFall : twisted ? RideResult::kTwist : RideResult::kHits;
                break;
            default:
                r.outcome = RideResult::kOther;
                break;
        }
    }
    rl::setLogSink(nullptr);
    return r;
}
