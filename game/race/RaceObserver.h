#pragma once
// What a race tells whoever watches it from outside (the replays and the ghost): its seed, when it
// comes on screen, each update and its end. The race works the same with no observer.
class mainSceneLayer;

class RaceObserver {
public:
    virtual ~RaceObserver() = default;
    // Before anything is built: the seed the race's generator starts from; `drawn` unless a
    // recorded race is to be ridden again.
    virtual unsigned raceSeed(unsigned drawn) { return drawn; }
    // The race layer came on screen (its touches, tilt and timers start from here).
    virtual void raceEntered(mainSceneLayer&) {}
    // At the start of each update, before the race moves on.
    virtual void raceUpdating(mainSceneLayer&) {}
    // The race ended; its end line is written.
    virtual void raceEnded(mainSceneLayer&) {}
    // The race layer left the screen.
    virtual void raceLeft(mainSceneLayer&) {}
};
