// The coins' one spin: every coin turns with it from its own angle; a coin that leaves the scene is
// let go; a coin that joins later keeps the angle it had then.
#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "base/Ref.h"
#include "race/RaceFixture.h"
#include "race/mainSceneLayer.h"
#include "scene/Node.h"
#include "terrain/CoinSpin.h"

TEST(CoinSpinTest, CoinsTurnTogetherFromTheirOwnAnglesUntilTheyLeave) {
    rl::RefPtr<rl::Node> layer(rl::Node::create());
    CoinSpin* spin = CoinSpin::create();
    layer->addChild(spin);
    rl::Node* a = rl::Node::create();
    rl::Node* b = rl::Node::create();
    a->setRotation(10);
    b->setRotation(200);
    layer->addChild(a);
    layer->addChild(b);
    spin->add(a);
    spin->add(b);

    spin->setRotation(36);
    EXPECT_FLOAT_EQ(a->getRotation(), 46);
    EXPECT_FLOAT_EQ(b->getRotation(), 236);

    rl::Node* late = rl::Node::create();
    late->setRotation(5);
    layer->addChild(late);
    spin->add(late);  // joins at a spin of 36
    layer->removeChild(a);
    spin->setRotation(72);
    EXPECT_EQ(spin->coinCount(), 2u) << "the coin that left is let go";
    EXPECT_FLOAT_EQ(a->getRotation(), 46) << "and no longer turned";
    EXPECT_FLOAT_EQ(b->getRotation(), 272);
    EXPECT_FLOAT_EQ(late->getRotation(), 41);
}

// In a race every coin turns half a turn in 5 s, as its own endless action used to turn it.
TEST(CoinSpinTest, ARaceTurnsEveryCoinHalfATurnInFiveSeconds) {
    RaceSetup s;
    s.level = 1;
    s.assetRoot = RL_BUILD_DIR "/assets";
    RaceFixture f(s);
    ASSERT_NE(f.race(), nullptr);
    ASSERT_NE(f.race()->coinSpin, nullptr);
    std::vector<std::pair<rl::Node*, float>> coins;
    for (rl::Node* n : f.race()->getChildren())
        if (n->getTag() >= TrackObjects::kTagReward1 && n->getTag() <= TrackObjects::kTagReward1 + 3)
            coins.emplace_back(n, n->getRotation());
    ASSERT_GT(coins.size(), 3u);
    f.frames(150);  // 2.5 s: a quarter turn
    for (const auto& [coin, before] : coins) EXPECT_NEAR(coin->getRotation() - before, 90, 1.5f);
}
