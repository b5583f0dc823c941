// The profile's writer thread: takes the newest bytes, waits out the gap unless hurried, writes
// them without holding the lock, and records how it went for the game's thread to report.
#include "state/ProfileWriter.h"

#include <algorithm>

#include "base/AtomicFile.h"

namespace {

// Every writer alive, so that the start of a race reaches those asleep; always locked before a
// writer's own mutex.
std::mutex g_liveMutex;
std::vector<ProfileWriter*> g_live;
std::atomic<int> g_framesRunning{0};

}  // namespace

ProfileWriter::FramesRunning::FramesRunning() {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    if (g_framesRunning.fetch_add(1) != 0) return;
    for (ProfileWriter* w : g_live) w->nudge();
}

// The writers find out at their next look and sleep without a limit again: nothing to wake.
ProfileWriter::FramesRunning::~FramesRunning() { g_framesRunning.fetch_sub(1); }

ProfileWriter::ProfileWriter(std::chrono::milliseconds gap, WriteFunction write)
    : gap_(gap), write_(std::move(write)) {
    if (!write_) {
        write_ = [](const std::string& path, const unsigned char* data, std::size_t size,
                    std::string* reason) { return rl::writeFileAtomically(path, data, size, reason); };
    }
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.push_back(this);
    }
    thread_ = std::thread([this] { run(); });
}

ProfileWriter::~ProfileWriter() {
    {
        std::lock_guard<std::mutex> lock(g_liveMutex);
        g_live.erase(std::find(g_live.begin(), g_live.end(), this));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ProfileWriter::submit(const std::string& path, const unsigned char* data, std::size_t size,
                           bool urgent) {
    bool wake = true;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Newer bytes replace only those of the same file: another file's go to the disk first.
        if (pending_ && path_ != path) {
            urgent_ = true;
            wake_.notify_all();
            done_.wait(lock, [this] { return !pending_; });
        }
        path_ = path;
        bytes_.assign(data, data + size);
        // The writer needs waking only to take up bytes while it waits for some, or to cut its
        // gap short: a change while it waits out the gap or writes is taken up anyway, and while
        // it looks for work by itself it finds it (a frame that hands over a coin spares itself
        // the system call).
        wake = !looking_ && ((!pending_ && !writing_) || (urgent && !urgent_));
        pending_ = true;
        urgent_ = urgent_ || urgent;
    }
    if (wake) wake_.notify_all();
}

bool ProfileWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (pending_) urgent_ = true;
    wake_.notify_all();
    done_.wait(lock, [this] { return !pending_ && !writing_; });
    return !status_.lastFailed;
}

void ProfileWriter::hurry() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!pending_) return;
        urgent_ = true;
        if (looking_) return;
    }
    wake_.notify_all();
}

ProfileWriter::Status ProfileWriter::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

bool ProfileWriter::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_ && !writing_;
}

void ProfileWriter::nudge() {
    { std::lock_guard<std::mutex> lock(mutex_); }  // the thread is asleep or has yet to look
    wake_.notify_all();
}

void ProfileWriter::waitForWork(std::unique_lock<std::mutex>& lock,
                                std::chrono::steady_clock::time_point until) {
    looking_ = g_framesRunning.load() > 0;
    if (looking_) until = std::min(until, std::chrono::steady_clock::now() + kLook);
    if (until == std::chrono::steady_clock::time_point::max())
        wake_.wait(lock);
    else
        wake_.wait_until(lock, until);
    looking_ = false;
}

void ProfileWriter::run() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        while (!pending_ && !stopping_) waitForWork(lock, Clock::time_point::max());
        if (!pending_) return;  // stopping with nothing left
        // A burst of changes is written once, a gap after the previous write.
        const Clock::time_point due = lastWrite_ + gap_;
        while (!urgent_ && !stopping_ && Clock::now() < due) waitForWork(lock, due);
        const std::string path = path_;
        std::vector<unsigned char>& bytes = writingBytes_;
        bytes.assign(bytes_.begin(), bytes_.end());
        pending_ = urgent_ = false;
        writing_ = true;
        done_.notify_all();  // the next file may be handed over now

        lock.unlock();
        std::string reason;
        const bool ok = write_(path, bytes.data(), bytes.size(), &reason);
        lock.lock();

        writing_ = false;
        lastWrite_ = std::chrono::steady_clock::now();
        if (ok) {
            ++status_.written;
            status_.lastFailed = false;
            status_.lastReason.clear();
        } else {
            ++status_.failed;
            status_.lastFailed = true;
            status_.lastReason = reason;
        }
        outcomes_.fetch_add(1, std::memory_order_release);
        done_.notify_all();
    }
}
