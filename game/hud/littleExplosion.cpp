/*
 * Builds a ready burst in two steps: the factory allocates the object and runs the initialiser,
 * which starts the base particle system before it sets motion, life, colours and texture. If that
 * start fails, the object is released and the caller gets null. Otherwise it comes back
 * autoreleased, so a caller that keeps it must hold a reference.
 */
#include "hud/littleExplosion.h"

#include "director/Director.h"
#include "render/TextureCache.h"

littleExplosion* littleExplosion::create(int count) {
    auto* e = new littleExplosion();
    if (!e->initWithTotalParticles(count)) {
        e->release();
        return nullptr;
    }
    e->autorelease();
    return e;
}

bool littleExplosion::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;

    // One short puff: everything is emitted in the first fifth of a second.
    setDuration(0.2f);
    setEmitterMode(EmitterMode::Gravity);
    setGravity({1.15f, 1.58f});
    setRadialAccel(0);
    setRadialAccelVar(0);
    setSpeed(25);
    setSpeedVar(60);
    setAngle(90);
    setAngleVar(360);

    // The owner moves it where it burns.
    rl::Size win = rl::Director::shared()->getWinSize();
    setPosition(win.width * 0.5f, 0);
    setPosVar({25, 25});

    setLife(0.592f);
    setLifeVar(0.329f);
    setStartSize(15);
    setStartSizeVar(32);
    setEndSize(0);
    setEndSizeVar(0);
    // Reads the life set above: 59 particles over 0.592 s come to about 100 a second.
    setEmissionRate(static_cast<float>(count) / getLife());

    setStartColor({1.0f, 0.46f, 0.0f, 1.0f});
    setStartColorVar({0.02f, 0.02f, 0.02f, 0.2f});
    setEndColor({1.0f, 0.46f, 0.2f, 1.0f});
    setEndColorVar({0.0f, 0.1f, 0.3f, 0.2f});

    setTexture(rl::TextureCache::instance().addImage("fire.png"));
    setBlendAdditive(true);
    return true;
}
