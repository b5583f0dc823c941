#pragma once
// What the rider can see of the ground: ray casts against the race's world, limited to the part
// of the world that is on screen this frame. Bike, rider, pickups and goods are not ground;
// everything else solid (hill line, modules, boards, logs, bridges, stones) is.
#include <box2d/box2d.h>

#include "base/Geometry.h"

class mainSceneLayer;

class GroundProbe {
public:
    struct Hit {
        bool hit = false;
        b2Vec2 point{0, 0};   // metres
        b2Vec2 normal{0, 1};  // unit, pointing out of the ground
        float fraction = 1;   // along the cast
        bool hazard = false;  // a log, stone, drum or pumpkin that hurts the rider
    };

    // Takes the screen's view of the world as the race shows it now.
    explicit GroundProbe(const mainSceneLayer* race);

    // The first piece of ground on the segment from a to b (metres), or no hit when the segment
    // has none on screen. The part of the segment off screen is not looked at.
    Hit cast(b2Vec2 a, b2Vec2 b) const;
    // The ground straight below a point, at most `depth` metres down.
    Hit below(b2Vec2 p, float depth) const;
    // The surface at x nearest to height y, between up metres above and down metres below it,
    // with room for a wheel above it: the ground a wheel at that height would ride on, looking
    // past a ledge overhead and over a boulder sitting on the ground.
    Hit surfaceNear(float x, float y, float up, float down) const;
    // The riding surface sampled every step metres from fromX to toX while on screen, each sample
    // the surface nearest the one before it (the first nearest startY), so a ledge overhead or a
    // pit's floor far below does not pass for the track. Writes at most max samples (y, and whether
    // ground was found there: where none was, y keeps the height before) and returns their count.
    int surfaceRun(float fromX, float toX, float step, float startY, float* y, bool* found, int max) const;

    // The world on screen, metres.
    float left() const { return left_; }
    float right() const { return right_; }
    float bottom() const { return bottom_; }
    float top() const { return top_; }
    bool onScreen(b2Vec2 p) const { return p.x >= left_ && p.x <= right_ && p.y >= bottom_ && p.y <= top_; }

private:
    // Clips a..b to the screen rectangle; false when nothing of it is on screen.
    bool clip(b2Vec2& a, b2Vec2& b) const;

    b2World* world_ = nullptr;
    float left_ = 0, right_ = 0, bottom_ = 0, top_ = 0;
};
