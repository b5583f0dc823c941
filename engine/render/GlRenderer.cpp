// Renderer backend on OpenGL (desktop GL 2.1 or GLES 2), entry points loaded through SDL.
//
// Sections: entry points · shaders and objects · textures · frames and drawing · read-back
#define GL_GLEXT_PROTOTYPES 1  // prototypes only for decltype below; every call goes through gl_
#include "render/GlRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "render/TextureCache.h"

namespace rl {

// ---- entry points

// Everything we call, loaded with SDL_GL_GetProcAddress so the same code serves libGL and GLES.
#define RL_GL_FUNCTIONS(X)                                                                             \
    X(glGetString)                                                                                     \
    X(glGetError)                                                                                      \
    X(glGetIntegerv)                                                                                   \
    X(glViewport) X(glScissor) X(glEnable) X(glDisable) X(glClearColor) X(glClear) X(glBlendFunc)      \
        X(glGenTextures) X(glDeleteTextures) X(glBindTexture) X(glTexImage2D) X(glTexParameteri)       \
            X(glPixelStorei) X(glReadPixels) X(glTexSubImage2D) X(glDrawElements) X(glActiveTexture)   \
                X(glCreateShader) X(glShaderSource) X(glCompileShader) X(glGetShaderiv)                \
                    X(glGetShaderInfoLog) X(glCreateProgram) X(glAttachShader) X(glBindAttribLocation) \
                        X(glLinkProgram) X(glGetProgramiv) X(glGetProgramInfoLog) X(glUseProgram)      \
                            X(glGetUniformLocation) X(glUniform1i) X(glUniform4f) X(glUniform3f) X(glDeleteShader)    \
                                X(glDeleteProgram) X(glGenBuffers) X(glBindBuffer) X(glBufferData)     \
                                    X(glDeleteBuffers) X(glEnableVertexAttribArray) X(glVertexAttribPointer)

// Each listed name becomes a pointer member of the same name, typed with decltype from the GL
// header's prototype. Using a new GL call means adding it to RL_GL_FUNCTIONS; the declaration and
// the loading both follow from that list.
struct GlRenderer::Gl {
#define RL_GL_DECLARE(fn) decltype(&::fn) fn = nullptr;
    RL_GL_FUNCTIONS(RL_GL_DECLARE)
#undef RL_GL_DECLARE

    bool load() {
        // Loading goes on after a missing name, so one run logs every absent entry point and not
        // just the first. A single gap still makes the result false.
        bool ok = true;
#define RL_GL_LOAD(fn)                                               \
    fn = reinterpret_cast<decltype(fn)>(SDL_GL_GetProcAddress(#fn)); \
    if (!fn) {                                                       \
        log("gl: missing entry point %s", #fn);                      \
        ok = false;                                                  \
    }
        RL_GL_FUNCTIONS(RL_GL_LOAD)
#undef RL_GL_LOAD
        return ok;
    }
};

namespace {

// Position takes two floats (8 bytes), texture coordinates two more (8) and the colour four bytes
// (4), 20 in all. Batches are uploaded as raw Vertex memory, so a new field must be matched here
// and in the attribute pointers.
static_assert(sizeof(Vertex) == 20, "the vertex layout below assumes tightly packed vertices");

// ---- shaders and objects

// GLSL ES 1.00 bodies; the header line makes them GLSL 1.20 on desktop GL 2.1.
const char* kVertexShader = R"(
attribute highp vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform highp vec4 u_proj;
uniform highp vec3 u_viewX;
uniform highp vec3 u_viewY;
varying vec2 v_uv;
varying lowp vec4 v_color;
void main() {
    // Positions are in the batch's view (a scrolling world's own space, which can run far from
    // the screen's few hundred points: hence highp), then in design points.
    highp vec3 p = vec3(a_pos, 1.0);
    highp vec2 design = vec2(dot(u_viewX, p), dot(u_viewY, p));
    gl_Position = vec4(design * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Texels are premultiplied and so are vertex colours: their product is too.
const char* kFragmentShader = R"(
uniform sampler2D u_tex;
varying vec2 v_uv;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

// A #version directive has to come before any other code, so the header is passed as the first of
// the two source strings. GLES fragment shaders have no default float precision and need one
// declared; GLSL 1.20 has no precision qualifiers, so there they are defined away to nothing.
const char* kHeaderGles = "#version 100\nprecision mediump float;\n";
const char* kHeaderDesktop = "#version 120\n#define lowp\n#define mediump\n#define highp\n";

// A power of two has one bit set, which subtracting 1 clears: 64 & 63 is 0, while 48 & 47 leaves
// 32. Zero and negative sizes are refused by the first test.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

GlRenderer::GlRenderer() : gl_(std::make_unique<Gl>()) {}

GlRenderer::~GlRenderer() {
    // The cache can outlive this object, so it must let go of the pointer first. The comparison
    // leaves it alone when another renderer has taken this one's place.
    if (TextureCache::instance().renderer() == this) TextureCache::instance().setRenderer(nullptr);
    // The context is still current here (the platform destroys us before it).
    if (ready_ && SDL_GL_GetCurrentContext()) {
        for (auto& [t, size] : textures_) gl_->glDeleteTextures(1, &t);
        if (white_) gl_->glDeleteTextures(1, &white_);
        if (vbo_) gl_->glDeleteBuffers(1, &vbo_);
        if (ibo_) gl_->glDeleteBuffers(1, &ibo_);
        if (program_) gl_->glDeleteProgram(program_);
    }
}

bool GlRenderer::init(Api api) {
    api_ = api;
    // Both the function lookup and the glGetString calls below need a current context, so the
    // caller creates it and makes it current before calling init().
    if (!SDL_GL_GetCurrentContext()) {
        log("gl: no current context");
        return false;
    }
    if (!gl_->load()) return false;
    // glGetString can return null, from which a std::string must not be built; "?" stands in and
    // simply matches none of the searches below.
    auto str = [&](GLenum e) {
        const GLubyte* s = gl_->glGetString(e);
        return std::string(s ? reinterpret_cast<const char*>(s) : "?");
    };
    description_ = str(GL_VERSION) + " | " + str(GL_RENDERER);
    // Repeat wrapping of non-power-of-two textures: always on desktop GL 2.x and GLES 3, an
    // extension on GLES 2.
    std::string version = str(GL_VERSION), extensions = str(GL_EXTENSIONS);
    npotRepeat_ = api_ == Api::Desktop21 || version.find("OpenGL ES 2.") == std::string::npos ||
                  extensions.find("GL_OES_texture_npot") != std::string::npos;
    return createObjects();
}

// Builds the program, the two buffers and the white texel in whatever context is current. It
// serves both init() and contextLost(), and ready_ turns true only at the very end, so after a
// failure the drawing and texture methods return early.
bool GlRenderer::createObjects() {
    ready_ = false;
    Gl& gl = *gl_;
    const char* header = api_ == Api::Gles2 ? kHeaderGles : kHeaderDesktop;
    auto compile = [&](GLenum kind, const char* body) -> GLuint {
        GLuint s = gl.glCreateShader(kind);
        const char* parts[2] = {header, body};
        gl.glShaderSource(s, 2, parts, nullptr);
        gl.glCompileShader(s);
        GLint ok = 0;
        gl.glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            gl.glGetShaderInfoLog(s, sizeof info, nullptr, info);
            log("gl: %s shader does not compile: %s", kind == GL_VERTEX_SHADER ? "vertex" : "fragment", info);
            gl.glDeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) gl.glDeleteShader(vs);
        if (fs) gl.glDeleteShader(fs);
        return false;
    }
    program_ = gl.glCreateProgram();
    gl.glAttachShader(program_, vs);
    gl.glAttachShader(program_, fs);
    // Locations take effect at link time, so they are bound before glLinkProgram. The fixed slots
    // 0, 1 and 2 are the ones onBeginFrame() enables and points into the vertex buffer.
    gl.glBindAttribLocation(program_, 0, "a_pos");
    gl.glBindAttribLocation(program_, 1, "a_uv");
    gl.glBindAttribLocation(program_, 2, "a_color");
    gl.glLinkProgram(program_);
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program, so no handles need keeping.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint linked = 0;
    gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[1024] = {};
        gl.glGetProgramInfoLog(program_, sizeof info, nullptr, info);
        log("gl: shader program does not link: %s", info);
        gl.glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    gl.glUseProgram(program_);
    gl.glUniform1i(gl.glGetUniformLocation(program_, "u_tex"), 0);
    projLoc_ = gl.glGetUniformLocation(program_, "u_proj");
    viewXLoc_ = gl.glGetUniformLocation(program_, "u_viewX");
    viewYLoc_ = gl.glGetUniformLocation(program_, "u_viewY");
    // A fresh program has its uniforms at zero, so the view remembered in view_ no longer
    // describes it. Clearing the flag makes the next submitQuads() send the view even if it equals
    // the old one.
    viewSet_ = false;

    // Quads share one index buffer: (bottom-left, bottom-right, top-left), (top-left, bottom-right,
    // top-right).
    std::vector<uint16_t> indices(static_cast<std::size_t>(kMaxBatchQuads) * 6);
    for (int q = 0; q < kMaxBatchQuads; ++q) {
        // Quad 1 gets 4, 5, 6, 6, 5, 7. The highest index is 4096 * 4 - 1 = 16383, well inside 16
        // bits; raising kMaxBatchQuads above 16384 would wrap the indices.
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[static_cast<std::size_t>(q) * 6];
        i[0] = b;
        i[1] = b + 1;
        i[2] = b + 2;
        i[3] = b + 2;
        i[4] = b + 1;
        i[5] = b + 3;
    }
    gl.glGenBuffers(1, &ibo_);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                    indices.data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &vbo_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    // Flat quads and lines sample a white texel, so one shader serves everything.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.glGenTextures(1, &white_);
    gl.glBindTexture(GL_TEXTURE_2D, white_);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    applyParams(TexParams{TexFilter::Nearest, TexFilter::Nearest, TexWrap::Clamp, TexWrap::Clamp}, 1, 1);
    boundTexture_ = white_;
    boundBlend_ = -1;

    // GL holds an error until it is asked for, so this one check covers the buffer and texture
    // calls above without testing each of them.
    GLenum err = gl.glGetError();
    if (err != GL_NO_ERROR) {
        log("gl: setting up the renderer failed (error 0x%x)", err);
        return false;
    }
    ready_ = true;
    return true;
}

void GlRenderer::contextLost() {
    // The objects died with the old context; build ours again in the new one. The texture
    // cache then re-creates the pictures (TextureCache::reloadAll).
    textures_.clear();
    // These names belong to the dead context, so they are dropped and not deleted: in the new
    // context the same numbers may come to name other objects.
    program_ = vbo_ = ibo_ = white_ = 0;
    ready_ = false;
    frameDone_ = keptValid_ = false;
    // Entry points may differ from one context to the next, so they are looked up again before
    // anything is built. Without a current context ready_ stays false.
    if (SDL_GL_GetCurrentContext() && gl_->load()) createObjects();
}

// ---- textures

void GlRenderer::premultiply(const uint8_t* rgba, std::size_t bytes) {
    // Once here, so blending is (ONE, ONE_MINUS_SRC_ALPHA) and edges stay clean.
    upload_.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        unsigned a = rgba[i + 3];
        // Adding 127 before dividing by 255 rounds to nearest. A full channel at alpha 128 gives
        // (255 * 128 + 127) / 255 = 128; alpha 255 leaves the colour unchanged and alpha 0 turns
        // it to 0.
        upload_[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        upload_[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        upload_[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
        upload_[i + 3] = static_cast<uint8_t>(a);
    }
}

int GlRenderer::maxTextureSize() const {
    GLint size = 0;
    if (ready_) gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    // 2048 is the answer while the renderer is not ready or when the query yields nothing, so
    // callers get a positive size in every case.
    return size > 0 ? size : 2048;
}

// Acts on the texture currently bound to GL_TEXTURE_2D, so callers bind theirs first. The size is
// needed only to decide whether repeat wrapping is possible.
void GlRenderer::applyParams(const TexParams& p, int w, int h) {
    Gl& gl = *gl_;
    auto filter = [](TexFilter f) { return f == TexFilter::Nearest ? GL_NEAREST : GL_LINEAR; };
    bool npot = !isPowerOfTwo(w) || !isPowerOfTwo(h);
    auto wrap = [&](TexWrap t) {
        if (t != TexWrap::Repeat) return GL_CLAMP_TO_EDGE;
        if (npotRepeat_ || !npot) return GL_REPEAT;
        // Plain GLES 2 samples such a texture as black; clamping at least shows the picture.
        static bool told = false;
        // The flag is static and thus shared by all textures: the message appears once per run,
        // naming the first texture that met the limit.
        if (!told) log("gl: repeat wrapping needs power-of-two textures here (%dx%d); clamping", w, h);
        told = true;
        return GL_CLAMP_TO_EDGE;
    };
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(p.minFilter));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(p.magFilter));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(p.wrapS));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(p.wrapT));
}

// Returns 0 on failure, which bindState() treats as "use the white texel". No flush is needed
// before creating: a pending batch does not refer to the new texture, and binds its own when it is
// submitted.
unsigned GlRenderer::createTexture(int w, int h, const uint8_t* rgba, const TexParams& p) {
    if (!ready_) return 0;
    Gl& gl = *gl_;
    // An empty picture (an empty label) still gets a valid, transparent texel.
    int tw = std::max(w, 1), th = std::max(h, 1);
    if (w > 0 && h > 0 && rgba)
        premultiply(rgba, static_cast<std::size_t>(tw) * th * 4);
    else
        upload_.assign(static_cast<std::size_t>(tw) * th * 4, 0);
    GLuint t = 0;
    gl.glGenTextures(1, &t);
    gl.glBindTexture(GL_TEXTURE_2D, t);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, upload_.data());
    applyParams(p, tw, th);
    // The cached binding must follow every direct glBindTexture. Otherwise bindState() could take
    // an older texture for bound, skip the bind and draw with this one.
    boundTexture_ = t;
    // An error left over from an earlier GL call would surface here as well and be counted against
    // this texture.
    GLenum err = gl.glGetError();
    if (err != GL_NO_ERROR) {
        log("gl: cannot create a %dx%d texture (error 0x%x)", w, h, err);
        gl.glDeleteTextures(1, &t);
        boundTexture_ = 0;
        return 0;
    }
    // The stored size is the padded one, at least 1x1, since updateTexture() checks its bounds
    // against it and updateTextureParams() derives the wrap mode from it.
    textures_[t] = {tw, th};
    return t;
}

void GlRenderer::updateTexture(unsigned handle, int x, int y, int w, int h, const uint8_t* rgba) {
    // Pending quads may show what is being replaced.
    flush();
    auto it = textures_.find(handle);
    if (!ready_ || it == textures_.end() || w <= 0 || h <= 0 || !rgba) return;
    // The rectangle must lie wholly inside the texture; one that sticks out is refused, not
    // cropped. In a 64 wide texture, x = 60 with w = 8 ends at 68 and is rejected.
    if (x < 0 || y < 0 || x + w > it->second.first || y + h > it->second.second) {
        log("gl: texture update %dx%d at %d,%d outside its %dx%d texture", w, h, x, y, it->second.first,
            it->second.second);
        return;
    }
    premultiply(rgba, static_cast<std::size_t>(w) * h * 4);
    gl_->glBindTexture(GL_TEXTURE_2D, handle);
    boundTexture_ = handle;
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_->glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, upload_.data());
}

void GlRenderer::updateTextureParams(unsigned handle, const TexParams& p) {
    // The pending batch must still draw with the old parameters.
    flush();
    auto it = textures_.find(handle);
    if (!ready_ || it == textures_.end()) return;
    gl_->glBindTexture(GL_TEXTURE_2D, handle);
    boundTexture_ = handle;
    applyParams(p, it->second.first, it->second.second);
}

void GlRenderer::deleteTexture(unsigned handle) {
    // Quads still in the batch may sample this texture, so they are drawn while it exists.
    flush();
    // Erasing doubles as the ownership check: 0, an unknown handle or one already deleted erases
    // nothing and never reaches GL.
    if (!ready_ || !textures_.erase(handle)) return;
    gl_->glDeleteTextures(1, &handle);
    // GL unbinds a deleted texture and may hand its number out again. Forgetting it here keeps
    // bindState() from mistaking a new texture with that number for one already bound.
    if (boundTexture_ == handle) boundTexture_ = 0;
}

// ---- frames and drawing

void GlRenderer::onBeginFrame(int drawableW, int drawableH, const Viewport& vp, Color4F clear) {
    frameW_ = std::max(drawableW, 0);
    frameH_ = std::max(drawableH, 0);
    frameDone_ = false;
    swapped_ = false;
    if (!ready_) return;
    Gl& gl = *gl_;
    // Black bars outside the design area, the scene's clear colour inside.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glViewport(0, 0, frameW_, frameH_);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(vp.x, vp.y, vp.width, vp.height);
    gl.glViewport(vp.x, vp.y, vp.width, vp.height);
    gl.glClearColor(clear.r, clear.g, clear.b, clear.a);
    gl.glClear(GL_COLOR_BUFFER_BIT);

    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glUseProgram(program_);
    Size d = designSize();
    // Maps design points to clip space, -1 to 1 on each axis. With a width of 480 the factor is 2
    // / 480, so x = 0 lands on -1, 240 on 0 and 480 on 1. An empty design gives 0 instead of a
    // division by zero.
    gl.glUniform4f(projLoc_, d.width > 0 ? 2.0f / d.width : 0, d.height > 0 ? 2.0f / d.height : 0, -1, -1);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                             reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // Nothing is assumed about what was bound between frames: white_ and real handles are nonzero,
    // so the first batch binds its texture, and -1 makes it set its blend function too.
    boundTexture_ = 0;
    boundBlend_ = -1;
}

void GlRenderer::onEndFrame() {
    frameDone_ = true;
    // The back buffer now holds a newer picture than the kept copy, so readPixels() must not fall
    // back on the old one.
    keptValid_ = false;
}

void GlRenderer::bindState(const Texture* texture, BlendMode blend) {
    Gl& gl = *gl_;
    // A null texture and one whose handle is 0 both draw with the white texel, leaving the plain
    // vertex colours.
    unsigned handle = texture && texture->handle() ? texture->handle() : white_;
    if (handle != boundTexture_) {
        gl.glBindTexture(GL_TEXTURE_2D, handle);
        boundTexture_ = handle;
    }
    if (static_cast<int>(blend) != boundBlend_) {
        if (blend == BlendMode::Additive)
            gl.glBlendFunc(GL_ONE, GL_ONE);
        else
            gl.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        boundBlend_ = static_cast<int>(blend);
    }
}

void GlRenderer::submitQuads(const Texture* texture, BlendMode blend, const Vertex* vertices, int quadCount) {
    if (!ready_ || !inFrame() || quadCount <= 0) return;
    bindState(texture, blend);
    const Affine& v = batchView();
    if (!viewSet_ || !(v == view_)) {
        // Each uniform is one row of the transform: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
        // It is sent only when it differs from the last one, as many batches in a row can share a
        // view.
        gl_->glUniform3f(viewXLoc_, v.a, v.c, v.tx);
        gl_->glUniform3f(viewYLoc_, v.b, v.d, v.ty);
        view_ = v;
        viewSet_ = true;
    }
    // Fills the buffer bound to GL_ARRAY_BUFFER, which onBeginFrame() made vbo_. Specifying the
    // whole store anew lets the driver supply fresh memory while earlier draws still read the old.
    // Two quads take 8 vertices, 160 bytes, and 12 indices.
    gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount) * 4 * sizeof(Vertex), vertices,
                      GL_STREAM_DRAW);
    gl_->glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_SHORT, nullptr);
}

void GlRenderer::onWholeDrawable(bool on) {
    if (!ready_ || !inFrame()) return;
    Gl& gl = *gl_;
    const Viewport vp = viewport();
    const Size d = designSize();
    if (on && frameW_ > 0 && frameH_ > 0) {
        // Design points keep their pixels; the viewport and the scissor open to the whole drawable.
        const float s = designScale();
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glViewport(0, 0, frameW_, frameH_);
        // Take a 1000 pixel drawable, scale 2 and a 400 point design starting at pixel 100. Point
        // 0 maps to 200 / 1000 - 1 = -0.8, which is pixel 100, and point 400 to 1.6 - 0.8 = 0.8,
        // pixel 900: the same places as in the letterbox.
        gl.glUniform4f(projLoc_, 2.0f * s / frameW_, 2.0f * s / frameH_, 2.0f * vp.x / frameW_ - 1,
                       2.0f * vp.y / frameH_ - 1);
        return;
    }
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(vp.x, vp.y, vp.width, vp.height);
    gl.glViewport(vp.x, vp.y, vp.width, vp.height);
    gl.glUniform4f(projLoc_, d.width > 0 ? 2.0f / d.width : 0, d.height > 0 ? 2.0f / d.height : 0, -1, -1);
}

void GlRenderer::onScissor(const Viewport& s) {
    if (!ready_ || !inFrame()) return;
    gl_->glScissor(s.x, s.y, s.width, s.height);
}

// ---- read-back

bool GlRenderer::readBackBuffer(std::vector<uint8_t>& rgba) {
    if (!ready_ || frameW_ <= 0 || frameH_ <= 0) return false;
    std::vector<uint8_t> rows(static_cast<std::size_t>(frameW_) * frameH_ * 4);
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_->glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (gl_->glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom up; the screen is opaque whatever alpha the blending left behind.
    rgba.resize(rows.size());
    std::size_t stride = static_cast<std::size_t>(frameW_) * 4;
    // The last GL row becomes the first one out: with three rows, output row 0 comes from row 2
    // and row 2 from row 0.
    for (int y = 0; y < frameH_; ++y)
        std::memcpy(&rgba[static_cast<std::size_t>(y) * stride],
                    &rows[static_cast<std::size_t>(frameH_ - 1 - y) * stride], stride);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// Must run before the buffers are swapped, while the finished frame can still be read. The copy
// costs a full read-back, so it is made only if asked for, if the swap loses the back buffer, and
// once per frame, since swapped_ blocks a repeat.
void GlRenderer::willSwap(bool backBufferKept) {
    if (frameDone_ && !swapped_ && keepLastFrame_ && !backBufferKept) {
        keptValid_ = readBackBuffer(kept_);
        keptW_ = frameW_;
        keptH_ = frameH_;
    }
    swapped_ = true;
    backKept_ = backBufferKept;
}

bool GlRenderer::readPixels(int& w, int& h, std::vector<uint8_t>& rgba) {
    w = h = 0;
    rgba.clear();
    // The back buffer holds the finished frame until it is presented (on a pbuffer, also after).
    if (frameDone_ && !inFrame() && (!swapped_ || backKept_)) {
        if (!readBackBuffer(rgba)) return false;
        w = frameW_;
        h = frameH_;
        return true;
    }
    // During a new frame this still returns the last kept one, since the copy stays valid until
    // onEndFrame().
    if (keptValid_) {
        rgba = kept_;
        w = keptW_;
        h = keptH_;
        return true;
    }
    if (frameDone_) log("gl: the last frame was presented and not kept (setKeepLastFrame)");
    return false;
}

}  // namespace rl
