#pragma once
// Paces the frames of a visible window: where presenting waits for the display's vertical sync at
// about the game's 60 frames a second, the swap alone sets the pace; otherwise (no vsync, a faster
// display, or a driver that says vsync but does not wait) frames sleep to a 60 Hz schedule. A late
// frame moves the schedule on (no catch-up).
class FramePacer {
public:
    explicit FramePacer(double interval) : interval_(interval) {}

    // Called after each presented frame at time `now` (seconds, monotonic); vsyncHz is the rate the
    // swap waits for (0: it does not wait). Returns how long to sleep before the next frame.
    double afterSwap(double now, double vsyncHz);
    // Whether the swap is trusted to set the pace (for the log and the tests).
    bool pacedBySwap() const { return bySwap_; }

private:
    double interval_;
    double next_ = -1;    // when the next frame is due on the limiter's schedule
    double last_ = -1;    // the previous swap
    double average_ = 0;  // of the periods between swaps while trusting vsync
    int measured_ = 0;
    bool bySwap_ = false;
    bool vsyncFailed_ = false;
};
