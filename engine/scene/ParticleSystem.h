#pragma once
// A quad particle system in gravity mode: particles are emitted at a steady rate for a duration,
// each with a life, a direction and speed, accelerations (gravity, radial, tangential), a size, a
// spin and a colour that change over its life; every particle is drawn as one textured quad.
// Settings use points, seconds and degrees; each "Var" setting is a ± variance.
#include <vector>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace rl {

class Texture;

class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEndSize = -1;
    enum class EmitterMode { Gravity };
    // Free: particles stay where they were emitted in the world; Relative: they follow the node's
    // parent; Grouped: they move with the node itself.
    enum class PositionType { Free, Relative, Grouped };

    static ParticleSystem* create(int totalParticles);
    virtual bool initWithTotalParticles(int totalParticles);

    // --- emission
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return static_cast<int>(particles_.size()); }
    void setEmitterMode(EmitterMode m) { mode_ = m; }
    EmitterMode getEmitterMode() const { return mode_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    // Where particles start, in the node's space, and the spread around it.
    void setSourcePosition(Vec2 p) { sourcePos_ = p; }
    Vec2 getSourcePosition() const { return sourcePos_; }
    void setPosVar(Vec2 v) { posVar_ = v; }
    Vec2 getPosVar() const { return posVar_; }

    // --- per-particle settings
    void setLife(float v) { life_ = v; }
    float getLife() const { return life_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setAngle(float v) { angle_ = v; }
    float getAngle() const { return angle_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setGravity(Vec2 g) { gravity_ = g; }
    Vec2 getGravity() const { return gravity_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    // kStartSizeEqualToEndSize keeps every particle at its start size.
    void setEndSize(float v) { endSize_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setStartColor(Color4F c) { startColor_ = c; }
    Color4F getStartColor() const { return startColor_; }
    void setStartColorVar(Color4F c) { startColorVar_ = c; }
    Color4F getStartColorVar() const { return startColorVar_; }
    void setEndColor(Color4F c) { endColor_ = c; }
    Color4F getEndColor() const { return endColor_; }
    void setEndColorVar(Color4F c) { endColorVar_ = c; }
    Color4F getEndColorVar() const { return endColorVar_; }

    // --- looks
    void setTexture(Texture* t);
    Texture* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }

    // --- life of the system
    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Starts emitting again from the beginning (clears live particles).
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return count_ >= static_cast<int>(particles_.size()); }
    int getParticleCount() const { return count_; }
    // Particles emitted since the last reset.
    long getEmittedCount() const { return emitted_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }

    ParticleSystem() = default;

protected:
    struct Particle {
        Vec2 pos, startPos, dir;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        float radialAccel = 0, tangentialAccel = 0;
    };
    bool addParticle();
    void initParticle(Particle& p);
    Vec2 currentEmitterPosition() const;

private:
    std::vector<Particle> particles_;
    int count_ = 0;
    long emitted_ = 0;
    float emitCounter_ = 0, elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;

    float duration_ = kDurationInfinity, emissionRate_ = 0;
    EmitterMode mode_ = EmitterMode::Gravity;
    PositionType positionType_ = PositionType::Free;
    Vec2 sourcePos_, posVar_;
    float life_ = 1, lifeVar_ = 0, angle_ = 0, angleVar_ = 0, speed_ = 0, speedVar_ = 0;
    Vec2 gravity_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    RefPtr<Texture> texture_;
    bool additive_ = false;
};

}  // namespace rl
