// writePng: straight RGBA rows (top first) encoded to PNG in memory through SDL_image, then written
// whole and atomically, so a full disk leaves no empty or cut picture behind and is reported.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "base/AtomicFile.h"
#include "base/Log.h"
#include "render/Renderer.h"

namespace rl {

namespace {

// An SDL stream that grows a byte vector (SDL_RWFromMem needs the size in advance).
struct GrowingBuffer {
    std::vector<unsigned char> bytes;
    // May lie past the end of bytes after a seek; the next write then fills the gap with zeros.
    std::size_t at = 0;
};

// Works only once writePng has stored its buffer in data1, so that must come before SDL_image gets
// the stream.
GrowingBuffer& bufferOf(SDL_RWops* rw) { return *static_cast<GrowingBuffer*>(rw->hidden.unknown.data1); }

Sint64 bufferSize(SDL_RWops* rw) { return static_cast<Sint64>(bufferOf(rw).bytes.size()); }

// Refuses only targets before the start. With 10 bytes held, +5 from the end sets at to 15: a read
// there returns 0, and a 4-byte write grows the vector to 19.
Sint64 bufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    GrowingBuffer& b = bufferOf(rw);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(b.at)
                                          : static_cast<Sint64>(b.bytes.size());
    if (base + offset < 0) return -1;
    b.at = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(b.at);
}

size_t bufferRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    GrowingBuffer& b = bufferOf(rw);
    if (size == 0 || b.at >= b.bytes.size()) return 0;
    // Whole items only: with 10 bytes left and a size of 4, at most 2 items are read and the last
    // 2 bytes stay.
    const std::size_t n = std::min(count, (b.bytes.size() - b.at) / size);
    std::memcpy(out, b.bytes.data() + b.at, n * size);
    b.at += n * size;
    return n;
}

size_t bufferWrite(SDL_RWops* rw, const void* in, size_t size, size_t count) {
    GrowingBuffer& b = bufferOf(rw);
    const std::size_t n = size * count;
    // Grows only past the end, so a write after seeking back overwrites in place and keeps what
    // follows.
    if (b.at + n > b.bytes.size()) b.bytes.resize(b.at + n);
    std::memcpy(b.bytes.data() + b.at, in, n);
    b.at += n;
    return count;
}

// Frees the stream alone; the bytes belong to writePng, which still needs them after the close.
int bufferClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // The cast makes the product size_t, as w * h * 4 could overflow an int. Surplus bytes in rgba
    // are ignored.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) {
        log("png: nothing to write to %s (%dx%d, %zu bytes)", path.c_str(), w, h, rgba.size());
        return false;
    }
    // SDL only reads the pixels; the surface borrows them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("png: cannot write %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    GrowingBuffer encoded;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (rw) {
        rw->size = bufferSize;
        rw->seek = bufferSeek;
        rw->read = bufferRead;
        rw->write = bufferWrite;
        rw->close = bufferClose;
        rw->hidden.unknown.data1 = &encoded;
        // The 1 lets SDL_image close the stream through bufferClose, so rw must not be used or
        // freed after this call.
        ok = IMG_SavePNG_RW(s, rw, 1) == 0 && !encoded.bytes.empty();
    }
    SDL_FreeSurface(s);
    if (!ok) {
        log("png: cannot encode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string reason;
    // First step that touches path: a failure further up leaves a picture already there as it was.
    if (!writeFileAtomically(path, encoded.bytes.data(), encoded.bytes.size(), &reason, 0644)) {
        log("png: cannot write %s: %s", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

}  // namespace rl
