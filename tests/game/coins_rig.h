#pragma once
// For race tests that count coins from a standing start: the ground scatter is random and may lay
// a coin where the bike is dropped, which the bike then picks up while it settles.
#include <vector>

#include "bike/Box2DSprite.h"
#include "race/ContactListener.h"
#include "race/mainSceneLayer.h"

namespace coinsrig {

// Takes every coin (tags 8 to 11) off the track, bodies and sprites.
inline void removeCoins(mainSceneLayer* race) {
    std::vector<Box2DSprite*> coins;
    for (rl::Node* child : race->getChildren()) {
        if (child->getTag() < 8 || child->getTag() > 11) continue;
        if (auto* coin = dynamic_cast<Box2DSprite*>(child)) coins.push_back(coin);
    }
    for (Box2DSprite* coin : coins) {
        if (coin->body) {
            if (race->contactListener) race->contactListener->forgetBody(coin->body);
            race->world->DestroyBody(coin->body);
            coin->body = nullptr;
        }
        race->removeChild(coin, true);
    }
}

}  // namespace coinsrig
