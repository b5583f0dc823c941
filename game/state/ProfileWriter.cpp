// The profile's writer thread: takes the newest bytes, waits out the gap unless hurried, writes
// them without holding the lock, and records how it went for the game's thread to report.
#include "state/ProfileWriter.h"

#include "base/AtomicFile.h"

ProfileWriter::ProfileWriter(std::chrono::milliseconds gap, WriteFunction write)
    : gap_(gap), write_(std::move(write)) {
    if (!write_) {
        write_ = [](const std::string& path, const unsigned char* data, std::size_t size,
                    std::string* reason) { return rl::writeFileAtomically(path, data, size, reason); };
    }
    thread_ = std::thread([this] { run(); });
}

ProfileWriter::~ProfileWriter() {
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
        // gap short: a change while it waits out the gap or writes is taken up anyway (and a
        // frame that hands over a coin spares itself the system call).
        wake = (!pending_ && !writing_) || (urgent && !urgent_);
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

void ProfileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;  // stopping with nothing left
        // A burst of changes is written once, a gap after the previous write.
        wake_.wait_until(lock, lastWrite_ + gap_, [this] { return urgent_ || stopping_; });
        std::string path = path_;
        std::vector<unsigned char> bytes;
        bytes.swap(bytes_);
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
