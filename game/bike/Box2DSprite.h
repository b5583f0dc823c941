#pragma once
// A sprite bound to one physics body. The body's user data points back at the sprite, so either
// side reaches the other; the world owns the body, the scene owns the sprite.
#include <box2d/box2d.h>

#include <string>

#include "scene/Sprite.h"

class Box2DSprite : public rl::Sprite {
public:
    // A new autoreleased sprite of the picture with no body; null when the picture cannot be loaded.
    static Box2DSprite* spriteWithFile(const std::string& file);

    // Links sprite and body both ways (the body's user data becomes this sprite).
    void attachBody(b2Body* b);
    // The sprite a body's user data points at, or null (the terrain's bodies carry none). Inline:
    // the race asks it of many bodies every frame.
    static Box2DSprite* fromBody(const b2Body* b) {
        // Reading the user data does not change the body; Box2D only offers a non-const accessor.
        return b ? reinterpret_cast<Box2DSprite*>(const_cast<b2Body*>(b)->GetUserData().pointer) : nullptr;
    }

    b2Body* body = nullptr;  // not owned: the world owns its bodies
    void* link = nullptr;    // a slot for the object's own use (a board's drive joint, a lost-goods mark)
    float refY = 0;          // floating drums: the water line and the span of x it lifts within
    float spanFrom = 0;
    float spanTo = 0;

    Box2DSprite() = default;
    // Leaves the body alone: the world may already be gone when the scene lets its sprites go.
    ~Box2DSprite() override;
};
