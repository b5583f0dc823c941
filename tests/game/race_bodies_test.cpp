// The race keeps lists of the world's bodies between frames (the coins along the track, the bodies
// that move): bodies that come or go in the middle of a race must be seen all the same, also a
// body that comes back at the address of one just destroyed.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "coins_rig.h"
#include "race_rig.h"

namespace {
// Destroys a coin's body and sprite the way a test or tool would, outside the race's own code.
void destroyOutside(mainSceneLayer* race, Box2DSprite* coin) {
    race->contactListener->forgetBody(coin->body);
    race->world->DestroyBody(coin->body);
    coin->body = nullptr;
    race->removeChild(coin, true);
}
}  // namespace

TEST_F(RaceTest, CoinsAddedOrRemovedDuringARaceAreFoundWhereTheyAre) {
    start(1);
    coinsrig::removeCoins(race());
    frames(30);  // settled, the lists gathered again
    ASSERT_FALSE(bike()->Destroyed());
    const int before = GameManager::sharedGameManager()->raceCoins;

    // A coin laid on the bike after the lists were made is taken.
    Box2DSprite* first = race()->addReward(bike()->getPosition(), 1);
    first->retain();
    frames(2);
    EXPECT_EQ(first->getParent(), nullptr) << "the coin laid on the bike is taken";
    EXPECT_EQ(GameManager::sharedGameManager()->raceCoins, before + 5);
    first->release();

    // A coin far ahead goes outside the race and one on the bike comes (at its address, likely).
    Box2DSprite* ahead = race()->addReward(bike()->getPosition() + rl::Vec2{2000, 0}, 2);
    frames(1);
    destroyOutside(race(), ahead);
    Box2DSprite* second = race()->addReward(bike()->getPosition(), 3);
    second->retain();
    frames(2);
    EXPECT_EQ(second->getParent(), nullptr) << "the coin that came in place of another is taken";
    EXPECT_EQ(GameManager::sharedGameManager()->raceCoins, before + 5 + 15);
    second->release();
}

TEST_F(RaceTest, SpritesOfBodiesAddedDuringARaceFollowThem) {
    start(1);
    frames(10);
    const rl::Vec2 above = bike()->getPosition() + rl::Vec2{600, 300};
    Box2DSprite* box = race()->addBox1(above);                           // falls
    Box2DSprite* coin = race()->addReward(above + rl::Vec2{300, 0}, 1);  // a static body
    coin->setPosition(0, 0);  // out of place until the race places it by its body
    frames(20);
    ASSERT_NE(box->body, nullptr);
    const b2Vec2 p = box->body->GetPosition();
    EXPECT_LT(box->getPosition().y, above.y) << "the box fell";
    EXPECT_FLOAT_EQ(box->getPosition().x, p.x * HillTerrain::PTM_RATIO);
    EXPECT_FLOAT_EQ(box->getPosition().y, p.y * HillTerrain::PTM_RATIO);
    ASSERT_NE(coin->body, nullptr);
    const b2Vec2 q = coin->body->GetPosition();
    EXPECT_FLOAT_EQ(coin->getPosition().x, q.x * HillTerrain::PTM_RATIO);
    EXPECT_FLOAT_EQ(coin->getPosition().y, q.y * HillTerrain::PTM_RATIO);
}
