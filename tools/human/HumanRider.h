#pragma once
// A rider modelled on a person at a keyboard. It plays through the desktop's key mapping only
// (Up throttle, Down brake, Left and Right lean, as a player's keys reach the game), and it sees
// only what the screen showed: each decision is made on the frame drawn 12 frames (200 ms) before
// it, a little earlier or later each time (its own seeded generator), speeds are what it saw the
// bike cover, and it looks at the ground on screen, never ahead in time. Its fingers hold a key
// at least 6 frames.
#include <random>
#include <string>

#include "DeviceMapper.h"
#include "Sight.h"

class RaceFixture;

class HumanRider {
public:
    // The person's fixed habits.
    struct Habits {
        int latency = 12;           // frames from what it saw to its keys
        int jitter = 3;             // ± frames around that, drawn each decision
        int period = 6;             // frames between decisions
        int shortestHold = 6;       // frames a key stays where a finger put it
        int speedLook = 6;          // frames between the two pictures a speed is read from
        float cruise = 9.0f;        // m/s the throttle rests above
        float gapSpeed = 14.0f;     // m/s wanted when a hole is in sight
        float tooFast = 12.5f;      // m/s above which a descent is braked
        float wheelie = 0.45f;      // rad of nose above the ground: throttle off
        float deadBand = 0.14f;     // rad of angle error it lets be on the ground (in the air 70 %)
        float anticipation = 0.2f;  // s of the seen spin it allows for
        float climbLean = 0.2f;     // extra forward lean per rad of climb
        float noseUp = 0.08f;       // rad: land rear wheel first
        int stuckFrames = 90;       // seen at a standstill this long: back off ...
        int backOffFrames = 40;     // ... on the brake this long, then try again
    };

    HumanRider(RaceFixture& fixture, unsigned seed, const Habits& habits);
    HumanRider(RaceFixture& fixture, unsigned seed) : HumanRider(fixture, seed, Habits()) {}
    ~HumanRider();
    HumanRider(const HumanRider&) = delete;
    HumanRider& operator=(const HumanRider&) = delete;

    // Before frame f of the race (0, 1, ...): looks at the screen, acts on what it saw earlier,
    // and lets the keyboard's frame reach the game.
    void frame(int f);

private:
    enum KeyIndex { kThrottle, kBrake, kBack, kForward, kKeys };
    struct Key {
        const char* name;
        bool down = false, want = false;
        int changed = -1000;  // frame of the last press or release
        int releaseAt = -1;   // a lean's planned end
    };
    struct Decision {
        int fire = 0;     // frame the keys move
        int nominal = 0;  // frame the decision belongs to (it saw nominal − latency)
    };
    struct Memory {
        Sight sight;
        bool leaning = false;  // a lean key was down when this was seen
    };
    static constexpr int kMemory = 64;

    void schedule(int f);
    // f: the frame the keys move; seen: the frame it saw (now), speeds read against before.
    void decide(int f, int seen, const Sight& now, const Sight& before);
    void lean(int f, KeyIndex key, float error);
    void moveKeys(int f);
    const Memory& seenAt(int frame) const { return memory_[((frame % kMemory) + kMemory) % kMemory]; }

    Habits habits_;
    host::DeviceMapper mapper_;
    std::mt19937 random_;
    RaceFixture& fixture_;
    Memory memory_[kMemory];
    Key keys_[kKeys] = {{"Up"}, {"Down"}, {"Left"}, {"Right"}};
    Decision pending_[8];
    int pendingCount_ = 0;
    int nextNominal_ = 0;
    int lastMoving_ = 0;     // frame it last saw the bike move
    int backingOff_ = -1;    // until this frame it rolls back to try again (-1: not)
    float turnRate_ = 3.0f;  // rad/s a held lean key turned the bike in the air, as seen
};
