#include "terrain/CoinSpin.h"

#include <algorithm>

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
    // A picked-up coin leaves the scene; its entry goes with it.
    std::erase_if(coins_, [](const Coin& c) { return c.node->getParent() == nullptr; });
    for (const Coin& c : coins_) c.node->setRotation(c.offset + degrees);
}
