#pragma once
// Writes the profile off the game's thread: the newest bytes handed over win, a burst of changes
// (coins picked up one after another) is written at most once per gap, and an urgent change or a
// flush is written at once. Every write is whole and atomic (rl::writeFileAtomically).
// While frames run (a FramesRunning exists) the writers look for work themselves every kLook,
// so that handing work over costs a frame no system call; otherwise they sleep until woken.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ProfileWriter {
public:
    // Short enough that a kill loses less than a second of coins.
    static constexpr std::chrono::milliseconds kGap{400};
    // How often a writer looks for work while frames run: well inside the second a kill may lose.
    static constexpr std::chrono::milliseconds kLook{100};

    // Held while a race runs; counted, since races overlap during the fade from one to the next.
    class FramesRunning {
    public:
        FramesRunning();
        ~FramesRunning();
        FramesRunning(const FramesRunning&) = delete;
        FramesRunning& operator=(const FramesRunning&) = delete;
    };

    // How the bytes reach the disk; tests hand in a disk of their own.
    using WriteFunction = std::function<bool(const std::string& path, const unsigned char* data,
                                             std::size_t size, std::string* reason)>;

    struct Status {
        unsigned long written = 0;  // writes that succeeded
        unsigned long failed = 0;   // writes that failed
        bool lastFailed = false;    // the newest write failed (nothing newer succeeded since)
        std::string lastReason;     // why it failed
    };

    explicit ProfileWriter(std::chrono::milliseconds gap = kGap, WriteFunction write = {});
    // Writes what is still pending, then stops the thread.
    ~ProfileWriter();
    ProfileWriter(const ProfileWriter&) = delete;
    ProfileWriter& operator=(const ProfileWriter&) = delete;

    // Hands over the whole file; replaces bytes of the same file not yet written (those of another
    // file are taken by the thread first, without waiting for their write). Urgent skips the gap.
    void submit(const std::string& path, const unsigned char* data, std::size_t size, bool urgent);
    // Returns once everything handed over is written (or failed); true when the last write succeeded.
    bool flush();
    // What is pending goes without waiting for the gap; returns at once (while frames run, at the
    // writer's next look).
    void hurry();
    Status status() const;
    // Writes finished so far, successful or not: asking costs no lock, so a frame may ask.
    unsigned long outcomes() const { return outcomes_.load(std::memory_order_acquire); }
    bool idle() const;

private:
    void run();
    // Sleeps until woken or `until`; while frames run, no longer than kLook.
    void waitForWork(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point until);
    // Makes the thread look at once whether frames run (it may be asleep with no time limit).
    void nudge();

    const std::chrono::milliseconds gap_;
    WriteFunction write_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::string path_;
    std::vector<unsigned char> bytes_;
    std::vector<unsigned char> writingBytes_;  // both keep their room: a hand-over allocates nothing
    bool pending_ = false, urgent_ = false, writing_ = false, stopping_ = false;
    bool looking_ = false;  // the thread sleeps no longer than kLook: nothing handed over wakes it
    std::chrono::steady_clock::time_point lastWrite_{};
    Status status_;
    std::atomic<unsigned long> outcomes_{0};
    std::thread thread_;
};
