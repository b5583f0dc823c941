/*
 * Emits, moves and draws short-lived textured quads from a fixed-size pool. The first count_ slots
 * of the pool are the live particles; update() adds at the end of that range, ages each one and
 * fills gaps from the end, and draw() reads the same range. Start values and per-second changes
 * are drawn once at birth, so a step only adds them up. Stopping ends emission alone, and live
 * particles play out their time.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/Texture.h"

namespace rl {

namespace {
// -1..1 from the C library's generator, so a fixed seed gives a fixed burst.
float rnd11() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX) * 2.0f - 1.0f; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

ParticleSystem* ParticleSystem::create(int totalParticles) {
    auto* ps = new ParticleSystem();
    if (!ps->initWithTotalParticles(totalParticles)) {
        ps->release();
        return nullptr;
    }
    ps->autorelease();
    return ps;
}

bool ParticleSystem::initWithTotalParticles(int totalParticles) {
    if (totalParticles <= 0) return false;
    particles_.assign(totalParticles, Particle{});
    count_ = 0;
    emitted_ = 0;
    active_ = true;
    emitCounter_ = elapsed_ = 0;
    return true;
}

void ParticleSystem::setTotalParticles(int n) {
    if (n <= 0) return;
    particles_.resize(n);
    // Shrinking cuts off the particles past n, so the live count must not reach beyond the pool.
    count_ = std::min(count_, n);
}

void ParticleSystem::setTexture(Texture* t) { texture_.reset(t); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Comes after Node::onEnter, which sets running_; before it, the update would be registered as
    // paused.
    scheduleUpdate();
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Live particles vanish at once; their slots are simply overwritten by new ones.
    count_ = 0;
    emitted_ = 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// The reference point stored at birth and compared again in draw(): the node's origin in world
// space for Free, its position in the parent for Relative, and zero for Grouped, whose particles
// travel with the node.
Vec2 ParticleSystem::currentEmitterPosition() const {
    switch (positionType_) {
        case PositionType::Free:
            return convertToWorldSpace({0, 0});
        case PositionType::Relative:
            return position_;
        case PositionType::Grouped:
            break;
    }
    return {};
}

// With a fixed seed the result depends on the order and number of rnd11() calls, so adding or
// moving one changes the whole burst.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * rnd11());
    p.pos = {sourcePos_.x + posVar_.x * rnd11(), sourcePos_.y + posVar_.y * rnd11()};

    Color4F s{clamp01(startColor_.r + startColorVar_.r * rnd11()),
              clamp01(startColor_.g + startColorVar_.g * rnd11()),
              clamp01(startColor_.b + startColorVar_.b * rnd11()),
              clamp01(startColor_.a + startColorVar_.a * rnd11())};
    Color4F e{
        clamp01(endColor_.r + endColorVar_.r * rnd11()), clamp01(endColor_.g + endColorVar_.g * rnd11()),
        clamp01(endColor_.b + endColorVar_.b * rnd11()), clamp01(endColor_.a + endColorVar_.a * rnd11())};
    p.color = s;
    // A zero lifetime would divide by zero below; such a particle dies in its first step anyway.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    // Change per second: red going from 1 to 0 over a life of 2 gives -0.5.
    p.deltaColor = {(e.r - s.r) / life, (e.g - s.g) / life, (e.b - s.b) / life, (e.a - s.a) / life};

    p.size = std::max(0.0f, startSize_ + startSizeVar_ * rnd11());
    // This marker value keeps the size constant and also skips the random draw for the end size.
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * rnd11());
        p.deltaSize = (endSize - p.size) / life;
    }

    float startSpin = startSpin_ + startSpinVar_ * rnd11();
    float endSpin = endSpin_ + endSpinVar_ * rnd11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    p.startPos = currentEmitterPosition();

    float a = (angle_ + angleVar_ * rnd11()) * kDegToRad;
    float speed = speed_ + speedVar_ * rnd11();
    p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
    p.radialAccel = radialAccel_ + radialAccelVar_ * rnd11();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * rnd11();
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    initParticle(particles_[count_]);
    ++count_;
    ++emitted_;
    return true;
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        // Seconds per particle. At 50 per second this is 0.02, so a dt of 0.05 from an empty
        // counter emits two and carries about 0.01 over.
        float rate = 1.0f / emissionRate_;
        // Time is not saved up while the pool is full, otherwise freed slots would be refilled in
        // a burst.
        if (!isFull()) emitCounter_ += dt;
        while (!isFull() && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }

    for (int i = 0; i < count_;) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Keep the live ones packed at the front.
            if (i != count_ - 1) p = particles_[count_ - 1];
            --count_;
            // No increment here: slot i now holds the former last particle, which has not been
            // stepped yet.
            continue;
        }
        Vec2 radial;
        float len = p.pos.length();
        // A particle exactly at the origin has no outward direction, so the division is skipped
        // and only gravity acts on it.
        if (len > 0) radial = p.pos * (1.0f / len);
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
        // Velocity changes before position, so this step's acceleration already affects the move.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits until emission has stopped and the last particle has died, so the effect is never cut
    // short.
    if (!active_ && count_ == 0 && autoRemove_ && getParent()) {
        // Let the frame finish with this object alive: the pool releases it afterwards.
        retain();
        removeFromParent(true);
        autorelease();
    }
}

void ParticleSystem::draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) {
    if (count_ == 0) return;
    Vec2 current = currentEmitterPosition();
    // Free particles keep the world point they were born at, seen from where the node is now.
    Affine worldToNode = positionType_ == PositionType::Free ? nodeToWorldTransform().inverse() : Affine{};
    BlendMode blend = additive_ ? BlendMode::Additive : BlendMode::Premultiplied;
    float opacity = worldOpacity / 255.0f;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        Vec2 c = p.pos;
        if (positionType_ == PositionType::Free) {
            c += worldToNode.apply(p.startPos);
        } else if (positionType_ == PositionType::Relative) {
            // Undoes the node's move since birth: born with the node at x 100 and drawn with it at
            // 130, the particle shifts by -30 and stays put in the parent.
            c -= current - p.startPos;
        }
        float h = p.size * 0.5f;
        float rad = -p.rotation * kDegToRad;  // rotation is clockwise
        float cs = std::cos(rad), sn = std::sin(rad);
        auto corner = [&](float x, float y) {
            return nodeToWorld.apply({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
        };
        // Colour is multiplied by alpha here, as premultiplied blending expects: full red at alpha
        // 0.5 and full opacity gives 128 for both red and alpha. The added 0.5 rounds to nearest.
        float a = clamp01(p.color.a) * opacity;
        Color4B col{static_cast<uint8_t>(clamp01(p.color.r) * a * 255.0f + 0.5f),
                    static_cast<uint8_t>(clamp01(p.color.g) * a * 255.0f + 0.5f),
                    static_cast<uint8_t>(clamp01(p.color.b) * a * 255.0f + 0.5f),
                    static_cast<uint8_t>(a * 255.0f + 0.5f)};
        Vertex q[4];
        // The corner with the lowest y takes texture v = 1, since v runs opposite to y.
        q[0] = {corner(-h, -h), {0, 1}, col};
        q[1] = {corner(h, -h), {1, 1}, col};
        q[2] = {corner(-h, h), {0, 0}, col};
        q[3] = {corner(h, h), {1, 0}, col};
        r.drawQuad(texture_.get(), q, blend);
    }
}

}  // namespace rl
