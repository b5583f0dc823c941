#pragma once
// The short burst of fire shown on a wrecked bike.
#include "scene/ParticleSystem.h"

class littleExplosion : public rl::ParticleSystem {
public:
    // A new autoreleased burst of `count` particles, or null when the system cannot be made.
    static littleExplosion* create(int count);
    bool initWithTotalParticles(int count) override;

    littleExplosion() = default;
};
