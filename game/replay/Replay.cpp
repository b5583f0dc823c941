// The replay format: writing, checked reading, and the ghost's poses between samples.
//
// Sections: byte writer and reader · writing · reading · poses
#include "replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'R', 'L', 'R', 'P'};
// 4 + 2 + 2 + 4 bytes. The checksum behind the body is not counted, which is why the size tests in
// fromBytes add 4.
constexpr std::size_t kHeaderBytes = 12;  // magic, version, zero, body length
// Frame 4, kind 1, id 1, three floats 12. It must match what toBytes writes, since fromBytes
// divides by it to check the event count.
constexpr std::size_t kEventBytes = 18;
// Chassis 4 + 4 + 2, then three 16-bit values for each other part: 58 bytes a pose.
constexpr std::size_t kPoseBytes = 10 + 6 * (GhostPose::kParts - 1);
// In 16 signed bits this reaches about 8191 points either way.
constexpr float kOffsetUnit = 0.25f;  // points per step of a rider part's offset from the chassis
// Half a turn is 18000 steps, which fits 16 signed bits.
constexpr float kAngleUnit = 0.01f;   // degrees per step of a stored rotation

// The xor comes before the multiplication, and the product wraps at 32 bits. Changing either makes
// every stored checksum fail.
uint32_t fnv1a(const uint8_t* p, std::size_t n) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// ---- byte writer and reader

class Writer {
public:
    std::vector<uint8_t> bytes;
    void u8(unsigned v) { bytes.push_back(static_cast<uint8_t>(v)); }
    // Low byte first by shifting, so the file is the same whatever the machine's byte order.
    void u16(unsigned v) {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    // Negative values go out in two's complement: -2 is written as FE FF, and Reader::i16 turns it
    // back.
    void i16(int v) { u16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
    void f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    // One length byte and then the text, so anything past 255 bytes is cut.
    void str(const std::string& s) {
        const std::size_t n = std::min<std::size_t>(s.size(), 255);
        u8(static_cast<unsigned>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<long>(n));
    }
};

// A failure sticks: after the first read past the end, each later one gives zero or an empty
// string. Callers can therefore read a whole group of fields and ask ok() once.
class Reader {
public:
    Reader(const uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    std::size_t left() const { return n_ - at_; }
    unsigned u8() { return take(1) ? p_[at_ - 1] : 0; }
    unsigned u16() {
        // Read in a statement of its own, because C++ does not fix which operand of | is evaluated
        // first.
        const unsigned a = u8();
        return a | u8() << 8;
    }
    uint32_t u32() {
        const uint32_t a = u16();
        return a | static_cast<uint32_t>(u16()) << 16;
    }
    int i16() { return static_cast<int16_t>(static_cast<uint16_t>(u16())); }
    float f32() {
        const uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    std::string str() {
        const unsigned n = u8();
        if (!take(n)) return {};
        // take() has already moved past the text, so it starts n bytes back.
        return std::string(reinterpret_cast<const char*>(p_ + at_ - n), n);
    }

private:
    bool take(std::size_t n) {
        // Compared with what is left, not as at_ + n, which could overflow. at_ stays at or below
        // n_, so the subtraction can not wrap.
        if (!ok_ || n > n_ - at_) return ok_ = false;
        at_ += n;
        return true;
    }
    const uint8_t* p_;
    std::size_t n_, at_ = 0;
    bool ok_ = true;
};

// To the nearest step: 10.1 points at 0.25 is 40.4, stored as 40 and read back as 10. Clamped
// before the cast, since converting a float that does not fit is undefined.
int16_t quantise(float v, float unit) {
    const float q = std::round(v / unit);
    return static_cast<int16_t>(std::clamp(q, -32767.0f, 32767.0f));
}

// Degrees into (-180, 180], so a stored rotation always fits.
float wrapDegrees(float d) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, and -540 becomes -180 and then 180.
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Takes Foreground as the highest kind; one added after it would be refused on reading until this
// changes.
bool isEventKind(unsigned k) { return k <= static_cast<unsigned>(rl::InputEvent::Kind::Foreground); }

}  // namespace

// ---- writing

std::vector<uint8_t> Replay::toBytes() const {
    // The body is built first because the header needs its length. Fields carry no tags, so their
    // order and widths must stay the same as in fromBytes.
    Writer b;
    for (int v : {level, bike, wheel, gear}) b.u8(static_cast<unsigned>(v));
    b.u8(touchSteering);
    b.u8(static_cast<unsigned>(difficulty));
    b.u8(fadeIn);
    b.u8(passed);
    b.u32(seed);
    b.u16(static_cast<unsigned>(designWidth));
    b.u32(products);
    b.u32(static_cast<uint32_t>(coins));
    b.u32(firstFrame);
    b.u32(static_cast<uint32_t>(score));
    b.str(gameVersion);
    b.str(endLine);
    b.u32(static_cast<uint32_t>(events.size()));
    for (const ReplayEvent& e : events) {
        b.u32(e.frame);
        b.u8(static_cast<unsigned>(e.event.kind));
        b.u8(static_cast<unsigned>(e.event.id));
        // Tilt events store three axes, others a point and a zero, so each record has the same
        // size.
        const bool tilt = e.event.kind == rl::InputEvent::Kind::Accelerometer;
        b.f32(tilt ? e.event.ax : e.event.point.x);
        b.f32(tilt ? e.event.ay : e.event.point.y);
        b.f32(tilt ? e.event.az : 0);
    }
    b.u32(static_cast<uint32_t>(poses.size()));
    for (const GhostPose& p : poses) {
        const GhostPose::Part& c = p.parts[0];
        b.f32(c.x);
        b.f32(c.y);
        b.i16(quantise(wrapDegrees(c.rotation), kAngleUnit));
        for (int i = 1; i < GhostPose::kParts; ++i) {
            // Measured from the chassis, not from the part before, so rounding does not add up
            // along the rider and the offset stays small however far the bike is along the level.
            b.i16(quantise(p.parts[i].x - c.x, kOffsetUnit));
            b.i16(quantise(p.parts[i].y - c.y, kOffsetUnit));
            b.i16(quantise(wrapDegrees(p.parts[i].rotation), kAngleUnit));
        }
    }

    Writer f;
    for (char m : kMagic) f.u8(static_cast<unsigned char>(m));
    f.u16(kFormatVersion);
    f.u16(0);
    f.u32(static_cast<uint32_t>(b.bytes.size()));
    f.bytes.insert(f.bytes.end(), b.bytes.begin(), b.bytes.end());
    // Covers the body only; the header is checked field by field on reading.
    f.u32(fnv1a(b.bytes.data(), b.bytes.size()));
    return f.bytes;
}

// ---- reading

bool Replay::fromBytes(const uint8_t* data, std::size_t size, Replay& out, std::string& error) {
    if (size > kMaxFileBytes) {
        error =
            "too large (" + std::to_string(size) + " bytes, at most " + std::to_string(kMaxFileBytes) + ")";
        return false;
    }
    // The size is tested first, so memcmp does not read past a shorter buffer.
    if (size < 4 || std::memcmp(data, kMagic, 4) != 0) {
        error = size < 4 ? "truncated (" + std::to_string(size) + " bytes)" : "not a replay file";
        return false;
    }
    if (size < kHeaderBytes) {
        error = "truncated (" + std::to_string(size) + " bytes)";
        return false;
    }
    Reader h(data + 4, kHeaderBytes - 4);
    const unsigned version = h.u16();
    h.u16();
    const uint32_t bodyBytes = h.u32();
    // Tested before the length and checksum, so a file of another version is reported as that and
    // not as corrupt.
    if (version != kFormatVersion) {
        error = "format version " + std::to_string(version) + " (this game reads version " +
                std::to_string(kFormatVersion) + ")";
        return false;
    }
    // Widened before the 4 is added, so a huge announced length does not wrap in 32 bits. A body
    // of 100 bytes needs a file of 116.
    if (size - kHeaderBytes < static_cast<std::size_t>(bodyBytes) + 4) {
        error = "truncated (" + std::to_string(size) + " bytes, the header announces " +
                std::to_string(kHeaderBytes + static_cast<std::size_t>(bodyBytes) + 4) + ")";
        return false;
    }
    if (size - kHeaderBytes != static_cast<std::size_t>(bodyBytes) + 4) {
        error = "corrupt (bytes after its end)";
        return false;
    }
    const uint8_t* body = data + kHeaderBytes;
    Reader sum(body + bodyBytes, 4);
    if (sum.u32() != fnv1a(body, bodyBytes)) {
        error = "corrupt (checksum does not match)";
        return false;
    }

    // Ends where the body does, so the checksum can not be read as data and left() must reach 0.
    Reader r(body, bodyBytes);
    Replay p;
    p.level = static_cast<int>(r.u8());
    p.bike = static_cast<int>(r.u8());
    p.wheel = static_cast<int>(r.u8());
    p.gear = static_cast<int>(r.u8());
    const unsigned touch = r.u8();
    p.difficulty = static_cast<int>(r.u8());
    const unsigned fade = r.u8(), passed = r.u8();
    p.seed = r.u32();
    p.designWidth = static_cast<int>(r.u16());
    p.products = r.u32();
    p.coins = static_cast<int>(r.u32());
    p.firstFrame = r.u32();
    p.score = static_cast<int>(r.u32());
    p.gameVersion = r.str();
    p.endLine = r.str();
    p.touchSteering = touch == 1;
    p.fadeIn = fade == 1;
    p.passed = passed == 1;
    // These numbers came from unsigned bytes, so bike, wheel and gear need only an upper bound.
    const bool settingsOk = p.level >= 1 && p.level <= 90 && p.bike < 12 && p.wheel < 12 && p.gear < 4 &&
                            touch <= 1 && p.difficulty <= 1 && fade <= 1 && passed <= 1 &&
                            p.designWidth >= 320 && p.designWidth <= 1024;
    if (!r.ok() || !settingsOk) {
        error = "corrupt (settings out of range)";
        return false;
    }

    const uint32_t eventCount = r.u32();
    // Checked before the resize, so a false count can not ask for more memory than the file's own
    // bytes justify. It also means the loop below can not run out of data.
    if (!r.ok() || eventCount > r.left() / kEventBytes) {
        error = "corrupt (event count)";
        return false;
    }
    p.events.resize(eventCount);
    uint32_t lastFrame = 0;
    for (ReplayEvent& e : p.events) {
        e.frame = r.u32();
        const unsigned kind = r.u8();
        e.event.id = static_cast<int>(r.u8());
        const float a = r.f32(), b = r.f32(), c = r.f32();
        // Equal frames are allowed, going back is not: playback walks the list with one index and
        // stops at the first later frame.
        if (!isEventKind(kind) || e.frame < lastFrame || !std::isfinite(a) || !std::isfinite(b) ||
            !std::isfinite(c)) {
            error = "corrupt (an event)";
            return false;
        }
        lastFrame = e.frame;
        e.event.kind = static_cast<rl::InputEvent::Kind>(kind);
        if (e.event.kind == rl::InputEvent::Kind::Accelerometer) {
            e.event.ax = a;
            e.event.ay = b;
            e.event.az = c;
        } else {
            e.event.point = {a, b};
        }
    }

    const uint32_t poseCount = r.u32();
    if (!r.ok() || poseCount > r.left() / kPoseBytes) {
        error = "corrupt (pose count)";
        return false;
    }
    p.poses.resize(poseCount);
    for (GhostPose& g : p.poses) {
        GhostPose::Part& c = g.parts[0];
        c.x = r.f32();
        c.y = r.f32();
        c.rotation = static_cast<float>(r.i16()) * kAngleUnit;
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
            error = "corrupt (a pose)";
            return false;
        }
        for (int i = 1; i < GhostPose::kParts; ++i) {
            g.parts[i].x = c.x + static_cast<float>(r.i16()) * kOffsetUnit;
            g.parts[i].y = c.y + static_cast<float>(r.i16()) * kOffsetUnit;
            g.parts[i].rotation = static_cast<float>(r.i16()) * kAngleUnit;
        }
    }
    // The pose count test lets surplus bytes through; this refuses them.
    if (!r.ok() || r.left() != 0) {
        error = "corrupt (length of its parts)";
        return false;
    }
    // Assigned only here, so a refused file leaves the caller's replay as it was.
    out = std::move(p);
    return true;
}

// ---- poses

bool Replay::poseAt(float updates, GhostPose& out) const {
    if (poses.empty() || updates < 0) return false;
    // Update 7 gives 2.33: a third of the way from pose 2 to pose 3.
    const float at = updates / kPoseEveryUpdates;
    const std::size_t i = static_cast<std::size_t>(at);
    // The last pose has no successor and is held for its own interval. With 10 poses, updates 27
    // to 29 show pose 9 and update 30 returns false.
    if (i + 1 >= poses.size()) {
        if (i >= poses.size()) return false;
        out = poses[i];
        return true;
    }
    const float t = at - static_cast<float>(i);
    // Halfway from 170 to -170 degrees gives 180, not 0, because the difference of -340 is wrapped
    // to 20.
    for (int k = 0; k < GhostPose::kParts; ++k) {
        const GhostPose::Part &a = poses[i].parts[k], &b = poses[i + 1].parts[k];
        out.parts[k].x = a.x + (b.x - a.x) * t;
        out.parts[k].y = a.y + (b.y - a.y) * t;
        // The shorter way round.
        out.parts[k].rotation = a.rotation + wrapDegrees(b.rotation - a.rotation) * t;
    }
    return true;
}
