// libFuzzer target for the input-script parser: whatever a script file holds, parsing must not
// crash; a refused script says where (its error names the file and a line inside it), and an
// accepted one plays to its end on a target that only counts what it is told.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "InputScript.h"
#include "base/Log.h"

namespace {

[[noreturn]] void fail(const char* what, long value) {
    std::fprintf(stderr, "script_fuzz: %s (%ld)\n", what, value);
    std::abort();
}

struct CountingTarget : host::ScriptTarget {
    long events = 0;
    void scriptTouchDown(int id, rl::Vec2) override { checkFinger(id); }
    void scriptTouchMove(int id, rl::Vec2) override { checkFinger(id); }
    void scriptTouchUp(int id, rl::Vec2) override { checkFinger(id); }
    void scriptBack() override { ++events; }
    void scriptTilt(float x) override {
        if (!(x >= -1 && x <= 1)) fail("tilt outside -1..1", static_cast<long>(x));
        ++events;
    }
    void scriptKey(const std::string&, bool) override { ++events; }
    void scriptBackground() override { ++events; }
    void scriptForeground() override { ++events; }
    void scriptShot(const std::string& file) override {
        if (file.empty()) fail("shot without a file", 0);
        ++events;
    }
    void scriptQuit() override { ++events; }
    void checkFinger(int id) {
        if (id < 0 || id > host::InputScript::kTapFinger) fail("finger id", id);
        ++events;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rl::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    host::InputScript script;
    std::string error;
    if (!host::InputScript::parse(text, "fuzz.txt", script, error)) {
        if (error.rfind("script fuzz.txt:", 0) != 0) fail("error without file and line", 0);
        return 0;
    }
    // Waits may be long; play the commands, skipping the frames a wait would only count.
    CountingTarget target;
    long frames = 0;
    for (const auto& c : script.commands()) {
        if (c.kind == host::ScriptCommand::Kind::Wait && c.frames < 0) fail("negative wait", c.frames);
        frames += c.kind == host::ScriptCommand::Kind::Wait ? 0 : 1;
    }
    for (long i = 0; i < 2 * frames + 2 && !script.finished(); ++i) script.runFrame(target);
    return 0;
}
