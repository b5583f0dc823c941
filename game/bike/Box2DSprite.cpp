/*
 * Creates picture sprites in two steps and ties them to bodies; attaching null clears only the
 * sprite's side of the link.
 */
#include "bike/Box2DSprite.h"

Box2DSprite* Box2DSprite::spriteWithFile(const std::string& file) {
    auto* s = new Box2DSprite();
    if (!s->initWithFile(file)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

void Box2DSprite::attachBody(b2Body* b) {
    body = b;
    if (b) b->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

Box2DSprite::~Box2DSprite() = default;
