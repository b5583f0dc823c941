#pragma once
// What the screen shows of a race in one frame, as a player's eye takes it in: the bike as drawn
// (its sprites, which trail their bodies), and the riding surface across the visible window from
// just behind the bike to the right edge. No velocities, no forces, nothing off screen.
#include <box2d/box2d.h>

class mainSceneLayer;

struct Sight {
    static constexpr int kSamples = 48;
    static constexpr float kStep = 0.4f;  // m between surface samples

    bool seen = false;               // false: nothing was on screen (before the first frame)
    bool wrecked = false;            // the bike is in pieces
    b2Vec2 bike{0, 0};               // chassis picture, m
    float angle = 0;                 // chassis picture, rad counter-clockwise
    b2Vec2 rear{0, 0}, front{0, 0};  // wheel pictures, m
    float wheelRadius = 0.45f;       // m, from the wheel picture's size
    float right = 0;                 // the screen's right edge, m

    // The surface, sampled from x0 on, each sample the surface nearest the one before it.
    float x0 = 0;
    int n = 0;
    float y[kSamples] = {};
    bool found[kSamples] = {};

    // Takes in the race as it is drawn now.
    static Sight look(const mainSceneLayer* race);
    // The surface's height at x; false over a hole, off screen or off the samples.
    bool groundAt(float x, float& out) const;
    // The surface's slope (rad) between x - half and x + half; false when either end is unseen.
    bool slopeAt(float x, float half, float& out) const;
};
