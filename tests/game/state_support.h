/*
 * Gives a profile test its surroundings, mostly as objects whose constructor makes a change and
 * whose destructor undoes it. ScratchDir owns a directory on disk; SharedProfile holds one and
 * points GameState's shared profile at it. LogRecorder takes over the log sink while it lives, so
 * use one recorder at a time. The byte helpers build a profile image or read one back without
 * going through GameState's own reading and writing.
 */
#pragma once
// Shared by the profile and configuration tests: a scratch directory for the profile, a log
// recorder and a host bridge whose answers the test sets.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/HostBridge.h"
#include "base/Log.h"
#include "state/GameState.h"

namespace statetest {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it.
class ScratchDir {
public:
    ScratchDir() : ScratchDir(defaultBase()) {}
    explicit ScratchDir(const std::string& base) {
        std::string tmpl = base + "/rl-state-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // mkdtemp fills in the X's in place, hence the writable, zero-ended buffer. When it fails,
        // path_ stays empty, which a test can check through path().
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    ~ScratchDir() { removeTree(path_); }
    static std::string defaultBase() {
        const char* base = std::getenv("TMPDIR");
        return base && *base ? base : "/tmp";
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    static void removeTree(const std::string& p) {
        if (p.empty()) return;
        if (DIR* d = opendir(p.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                // Following ".." would climb out of the tree and delete its surroundings.
                if (n == "." || n == "..") continue;
                std::string child = p + "/" + n;
                struct stat st {};
                // lstat looks at a link itself, so a link to a folder is unlinked and the folder
                // behind it stays untouched.
                if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
                    removeTree(child);
                } else {
                    unlink(child.c_str());
                }
            }
            closedir(d);
        }
        rmdir(p.c_str());
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        if (DIR* d = opendir(path_.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") out.push_back(n);
            }
            closedir(d);
        }
        return out;
    }

private:
    std::string path_;
};

// Records every log line while alive.
class LogRecorder {
public:
    LogRecorder() {
        // The sink keeps a pointer to this object, so the recorder must stay in place while it
        // lives.
        rl::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogRecorder() { rl::setLogSink(nullptr); }
    bool has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not finds: a line holding the text twice adds one.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;
};

// Answers the game's host questions from fields the test sets; counts the calls.
class FakeBridge : public HostBridge {
public:
    std::string package;
    std::map<int, int> adAnswers, gsAnswers;  // missing codes answer 1
    std::vector<std::string> urls;
    std::vector<int> adCodes;
    int shares = 0;

    std::string packageName() override { return package; }
    void openURL(const std::string& url) override { urls.push_back(url); }
    int geneAD(int code) override {
        adCodes.push_back(code);
        // find leaves the map as it is; operator[] would add the code with the answer 0.
        auto it = adAnswers.find(code);
        return it == adAnswers.end() ? 1 : it->second;
    }
    void shareME() override { ++shares; }
    int hasGS(int code) override {
        auto it = gsAnswers.find(code);
        return it == gsAnswers.end() ? 1 : it->second;
    }
};

// A file that cannot be opened gives no bytes, so check the size before calling intAt.
inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian 32-bit values, as the profile stores them.
inline void putInt(std::vector<unsigned char>& out, int value) {
    // 1500 is 0x5dc and goes out as dc 05 00 00.
    auto v = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline int intAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    // Builds from the highest byte down: dc 05 00 00 gives 0, 0, 5, then 0x5dc = 1500. Nothing
    // checks the bounds: offset + 3 must lie inside bytes.
    unsigned v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes[offset + static_cast<std::size_t>(i)];
    return static_cast<int>(v);
}

// The shared profile lives in a scratch directory for the length of a test.
class SharedProfile {
public:
    SharedProfile() {
        GameState::setProfileDirectory(dir.path());
        GameState::resetSharedGameState();
    }
    ~SharedProfile() {
        // dir is destroyed after this body, so the scratch directory still exists while the shared
        // state is reset.
        GameState::resetSharedGameState();
        GameState::setProfileDirectory("");
    }
    std::string file() const { return dir.file("profiledata"); }
    ScratchDir dir;
};

}  // namespace statetest
