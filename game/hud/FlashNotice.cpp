/*
 * Keeps one sprite per notice in the caller's slot and restarts its hold, fade and hide sequence
 * on each call.
 */
#include "hud/FlashNotice.h"

#include "actions/Actions.h"
#include "scene/Sprite.h"

namespace flashnotice {

rl::Sprite* show(rl::Node* parent, rl::Sprite*& slot, const std::string& picture, rl::Vec2 at, int z,
                 float seconds) {
    if (!parent) return nullptr;
    if (!slot) {
        rl::Sprite* s = rl::Sprite::create(picture);
        if (!s || s->getContentSize().width <= 0) return nullptr;
        parent->addChild(s, z);
        slot = s;
    }
    slot->stopAllActions();
    slot->setPosition(at);
    slot->setVisible(true);
    slot->setOpacity(255);
    // The fade is part of the total: 1.5 s gives 1.1 s of hold and 0.4 s of fading. A shorter time
    // than the fade gets no hold.
    const float hold = seconds > kFadeSeconds ? seconds - kFadeSeconds : 0;
    slot->runAction(rl::Sequence::create(rl::DelayTime::create(hold), rl::FadeOut::create(kFadeSeconds),
                                         rl::CallFuncN::create([](rl::Node* n) { n->setVisible(false); })));
    return slot;
}

}  // namespace flashnotice
