#pragma once
// How the autopilot rides: its speeds, its jumps, how hard it leans. The level report rides each
// level with every style and keeps the best ride, as a player tries a level more than once.
#include <string>
#include <vector>

// One riding style. The report tries a few and keeps the best.
struct RidingStyle {
    std::string name = "steady";
    bool touchSteering = false;  // the four buttons instead of tilt and the screen's halves
    float cruiseSpeed = 11.0f;   // m/s along the track: the throttle rests above it
    float jumpMargin = 1.3f;     // a seen jump is taken at this many times the speed it needs (0: flat out)
    float leanGain = 7.0f;       // 1/s: how fast an angle error is turned away
    float maxTurnRate = 4.5f;    // rad/s
    float climbLean = 0.25f;     // forward lean per radian of climb
    float airNoseUp = 0.12f;     // rad: land rear wheel first
    float wheelieLimit = 0.45f;  // rad above the ground's slope: throttle off
    float preview = 0.25f;       // s of travel the ground ahead is read at
    bool waitAtBlindHoles = false;  // a hole whose far side is out of sight: stop at it, not jump

    // The styles the report tries, in order.
    static const std::vector<RidingStyle>& all();
    // One of them by name, or null.
    static const RidingStyle* named(const std::string& name);
};
