#include "terrain/CoinSpin.h"

CoinSpin* CoinSpin::create() {
    auto* s = new CoinSpin();
    s->init();
    s->setVisible(false);  // it only turns: nothing of it is drawn
    s->autorelease();
    return s;
}

void CoinSpin::add(rl::Node* coin) {
    if (coin) coins_.push_back({rl::RefPtr<rl::Node>(coin), coin->getRotation() - getRotation()});
}

void CoinSpin::setRotation(float degrees) {
    rl::Node::setRotation(degrees);
    // One walk turns the coins and finds those picked up (gone from the scene): a frame without a
    // pick-up, nearly every frame, looks at each coin once and moves nothing.
    std::size_t gone = 0;
    for (const Coin& c : coins_) {
        if (c.node->getParent()) {
            c.node->setRotation(c.offset + degrees);
        } else {
            ++gone;
        }
    }
    if (gone == 0) return;
    std::erase_if(coins_, [](const Coin& c) { return c.node->getParent() == nullptr; });
}
