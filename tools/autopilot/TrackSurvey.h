#pragma once
// The shape of a level as the race built it: the hill line, the modules' edges, the placed
// objects, and the figures the level report gives (length, highest climb, steepest slope, largest
// hole), all in world pixels after the stretch.
#include <vector>

#include "base/Geometry.h"

class mainSceneLayer;

class TrackSurvey {
public:
    struct Edge {
        rl::Vec2 a, b;
    };
    struct Box {
        rl::Vec2 lo, hi;
    };

    // Reads the race's ground once it is assembled.
    void measure(const mainSceneLayer* race);

    std::vector<rl::Vec2> hill;     // the hill line, left to right
    std::vector<Edge> moduleEdges;  // every module edge
    std::vector<Box> objects;       // placed and scattered objects with bodies (boards, logs, bridges …)
    float length = 0;               // the finish line's x
    float highestClimb = 0;         // the largest rise of one climb
    float climbAt = 0;              // where that climb starts
    float steepest = 0;             // the steepest stretch of the hill line, degrees
    float largestGap = 0;           // the widest hole (no ground at all)
    float gapAt = 0;                // where that hole starts
    float top = 0;                  // the highest ground of the level

    // The hill line's height at x (linear between its points), 0 outside it.
    float heightAt(float x) const;
};
