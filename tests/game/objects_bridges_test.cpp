// Bridges: the plank bridge of levels 25 and 32, the log bridge, the floating drums and their lift.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "objects_rig.h"

namespace {

// The cast is unchecked, so the tag passed in must belong to nodes that really are Box2DSprite.
// The order is the one race.children gives, and the bridge tests index it from the near bank to
// the far one.
std::vector<Box2DSprite*> pieces(const ObjectsRace& race, int tag) {
    std::vector<Box2DSprite*> out;
    for (rl::Node* n : race.children(tag)) out.push_back(static_cast<Box2DSprite*>(n));
    return out;
}

}  // namespace

TEST_F(ObjectsTest, TenPlanksFrom749LieEvery57Point6AndEndAt1325WithElevenJoints) {
    ASSERT_EQ(pictureSize("board3.png").width, 64);
    race->hillOffsetX = 749;
    // Planks sit 0.9 of a picture width apart, 0.9 * 64 = 57.6 pixels, so neighbours overlap by
    // 6.4. The hill offset moves on by ten such spacings, 749 + 576 = 1325, which is 6.4 pixels
    // short of the last plank's far end.
    race->createBridge(96, 10);
    EXPECT_FLOAT_EQ(race->hillOffsetX, 1325);
    const auto planks = pieces(*race, TrackObjects::kTagBridgePiece);
    ASSERT_EQ(planks.size(), 10u);
    for (std::size_t i = 0; i < planks.size(); ++i) {
        const Box2DSprite* p = planks[i];
        // The first centre is half a plank past the start, 749 + 32 = 781. Body positions are in
        // metres, 32 pixels each, which is also why height 96 reads as 3 below.
        EXPECT_NEAR(p->body->GetPosition().x * 32, 781 + 57.6 * i, 1e-3) << "plank " << i;
        EXPECT_FLOAT_EQ(p->body->GetPosition().y, 3);
        EXPECT_EQ(p->getZOrder(), 0);
        EXPECT_EQ(p->body->GetType(), b2_dynamicBody);
        const b2Fixture* f = p->body->GetFixtureList();
        EXPECT_EQ(f->GetType(), b2Shape::e_polygon);
        EXPECT_FLOAT_EQ(f->GetDensity(), 40);  // bike 0
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0);
    }
    // A chain from the near bank through every plank to the far bank, each joint at a plank's end.
    const auto joints = race->joints<b2RevoluteJoint>();
    // Ten planks have nine gaps between them, and one more joint ties each end to its bank.
    ASSERT_EQ(joints.size(), 11u);
    int toGround = 0;
    for (b2Joint* j : joints) {
        // Each comparison adds 0 or 1, so a bank joint is counted whichever of its two ends holds
        // the ground body.
        toGround += (j->GetBodyA() == race->groundBody) + (j->GetBodyB() == race->groundBody);
        // Joined planks overlap by 6.4 pixels; if they collided with each other, the contacts
        // would push against the joints.
        EXPECT_FALSE(j->GetCollideConnected());
        EXPECT_FALSE(static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled());
        EXPECT_FALSE(static_cast<b2RevoluteJoint*>(j)->IsMotorEnabled());
    }
    EXPECT_EQ(toGround, 2);
    std::vector<float> anchors;
    for (b2Joint* j : joints) anchors.push_back(j->GetAnchorA().x * 32);
    // Sorting by x makes the check independent of the order in which the world lists its joints.
    std::sort(anchors.begin(), anchors.end());
    EXPECT_NEAR(anchors.front(), 749, 1e-3);
    // The far anchor is the last plank's right end: 749 + 518.4 + 64 = 1331.4, not the hill offset
    // of 1325.
    EXPECT_NEAR(anchors.back(), 749 + 0.9 * 64 * 9 + 64, 1e-3);
}

TEST_F(ObjectsTest, PlanksWeighLikeTheActiveBikeAndTheBridgeSagsBetweenItsBanks) {
    // The bike is chosen before the bridge is built, because the planks get their density when
    // their fixtures are made.
    GameState::sharedGameState()->activeBike = 1;  // density 50
    race->hillOffsetX = 749;
    race->createBridge(96, 10);
    const auto planks = pieces(*race, TrackObjects::kTagBridgePiece);
    EXPECT_FLOAT_EQ(planks[0]->body->GetFixtureList()->GetDensity(), 50);
    // At 60 steps a second this is two seconds, time for the chain to sag under its own weight.
    race->step(120);
    // The ends stay at the banks, the middle hangs lower, nothing falls away.
    EXPECT_NEAR(planks.front()->body->GetPosition().x * 32, 781, 3);
    EXPECT_NEAR(planks.back()->body->GetPosition().x * 32, 781 + 9 * 57.6, 3);
    EXPECT_LT(planks[5]->body->GetPosition().y * 32, planks.front()->body->GetPosition().y * 32);
    // The middle may hang at most 36 pixels below its starting height of 96. A plank torn loose
    // would fall about 10 m, or 320 pixels, in two seconds at a gravity of 5, so this bound also
    // shows that the chain held.
    EXPECT_GT(planks[5]->body->GetPosition().y * 32, 60);
}

TEST_F(ObjectsTest, LogBridgeHangsRoundLogs) {
    race->hillOffsetX = 100;
    race->createBridge2(80, 3);
    const float w = pictureSize("wood1.png").width;
    // Logs use the same 0.9 spacing as planks, here with the width of the log picture.
    EXPECT_NEAR(race->hillOffsetX, 100 + 3 * 0.9 * w, 1e-3);
    const auto logs = pieces(*race, TrackObjects::kTagBridgePiece);
    ASSERT_EQ(logs.size(), 3u);
    EXPECT_EQ(logs[0]->body->GetFixtureList()->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(logs[0]->body->GetFixtureList()->GetShape()->m_radius, w / 2 / 32);
    // Two joints between the three logs and one at each bank.
    EXPECT_EQ(race->joints<b2RevoluteJoint>().size(), 4u);
}

TEST_F(ObjectsTest, FloatingDrumsSpanTheirWater) {
    struct Case {
        int kind, n;
        // The first kind sets its drums side by side, one width each; the second leaves a drum's
        // width free after each, so three drums take six widths. A count of zero or below builds
        // nothing and leaves the offset where it was.
        float advance;  // in drum widths
    } cases[] = {{3, 3, 3}, {4, 3, 6}, {4, 1, 2}, {3, 0, 0}, {4, -2, 0}};
    for (const Case& c : cases) {
        race = std::make_unique<ObjectsRace>();
        race->hillOffsetX = 500;
        if (c.kind == 3) race->createBridge3(70, c.n);
        if (c.kind == 4) race->createBridge4(70, c.n);
        SCOPED_TRACE(testing::Message() << "createBridge" << c.kind << " n " << c.n);
        const float w = 40;  // every drum picture
        EXPECT_FLOAT_EQ(race->hillOffsetX, 500 + c.advance * w);
        const auto drums = pieces(*race, TrackObjects::kTagFloatingDrum);
        ASSERT_EQ(static_cast<int>(drums.size()), std::max(c.n, 0));
        for (std::size_t i = 0; i < drums.size(); ++i) {
            const Box2DSprite* d = drums[i];
            EXPECT_FLOAT_EQ(d->getContentSize().width, w);
            // The spacing is the advance shared out over the drums. For createBridge4 with three
            // it is 6 / 3 = 2 widths, which puts the centres at 520, 600 and 680. With no drums
            // the loop body does not run, so nothing is divided by a zero count.
            EXPECT_FLOAT_EQ(d->getPosition().x, 500 + (c.advance / c.n) * w * i + w / 2);
            EXPECT_EQ(d->refY, 70);
            EXPECT_EQ(d->spanFrom, 500);
            // Each drum carries the span of the whole bridge, not of its own width: with three
            // drums of createBridge4 that is 500 to 740 for all three.
            EXPECT_FLOAT_EQ(d->spanTo, 500 + c.advance * w);
            EXPECT_EQ(d->getZOrder(), -20);
            const b2Fixture* f = d->body->GetFixtureList();
            EXPECT_EQ(f->GetType(), b2Shape::e_circle);
            EXPECT_FLOAT_EQ(f->GetDensity(), 80);  // twice bike 0's
            EXPECT_FLOAT_EQ(f->GetFriction(), 0);
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.1f);
        }
        // Their first lift (10 m/s² against a gravity of 5) carries them up in the first step.
        race->step();
        for (const Box2DSprite* d : drums) EXPECT_NEAR(d->body->GetLinearVelocity().y, 5.0f / 60, 1e-4);
    }
}

TEST_F(ObjectsTest, DrumLiftInsideItsSpanAndDragEverywhere) {
    race->hillOffsetX = 500;
    race->createBridge3(100, 1);
    Box2DSprite* drum = pieces(*race, TrackObjects::kTagFloatingDrum).front();
    b2Body* body = drum->body;
    const float h = drum->getContentSize().height;
    race->step();  // the first lift is spent
    struct Case {
        // The expected lifts fit 40 m/s² times the share of the drum under water. That share is a
        // quarter at y = 100, grows by one for each drum height further down and is held between 0
        // and 1: at 100 - 0.75h it is 1, at 100 + h it would be negative and counts as 0. One drum
        // spans 500 to 540, and both ends count as outside.
        float x, y;
        float lift;  // upward acceleration from the lift, m/s²
    } cases[] = {
        {520, 100 - 0.75f * h, 40},  // fully under: the whole lift
        {520, 100 - 2 * h, 40},      // deeper still: no more than that
        {520, 100, 10},              // a quarter under
        {520, 100 + h, 0},           // above its water
        {500, 100 - h, 0},           // on the span's left end: outside
        {540, 100 - h, 0},           // on its right end
        {300, 100 - h, 0},           // far outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drum at (" << c.x << ", " << c.y << ")");
        // Body and node are set to the same place, one in metres and one in pixels, so the lift is
        // judged at a single position whichever of them is read.
        body->SetTransform(b2Vec2(c.x / 32, c.y / 32), 0);
        drum->setPosition(c.x, c.y);
        // Setting the velocity afresh keeps one case from leaking into the next, and two non-zero
        // parts show the drag on both axes.
        body->SetLinearVelocity(b2Vec2(1, -1));
        TrackObjects::applyFloatingDrumBuoyancy(drum, body);
        // Drag acts at once, as a factor of 0.98 on the velocity, so it is checked before the
        // step. The lift is a force and shows only after the world has moved on.
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 0.98f);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, -0.98f);
        race->step();
        // Fully under water this gives -0.98 + (40 - 5) / 60, about -0.397 m/s.
        EXPECT_NEAR(body->GetLinearVelocity().y, -0.98f + (c.lift - 5) / 60, 1e-3);
    }
}

TEST_F(ObjectsTest, AStaticDrumIsNeitherLiftedNorSlowed) {
    race->hillOffsetX = 500;
    race->createBridge3(100, 1);
    Box2DSprite* drum = pieces(*race, TrackObjects::kTagFloatingDrum).front();
    drum->body->SetType(b2_staticBody);
    // Only the node is moved, below the water line and inside the span, where a dynamic drum would
    // be lifted. The body must still be found at its original height of 100 pixels.
    drum->setPosition(520, 60);
    TrackObjects::applyFloatingDrumBuoyancy(drum, drum->body);
    race->step();
    EXPECT_EQ(drum->body->GetPosition(), b2Vec2(520.0f / 32, 100.0f / 32));
}

TEST_F(ObjectsTest, AHangingBridgeOfNoPiecesIsNothing) {
    race->hillOffsetX = 749;
    race->createBridge(96, 0);
    race->createBridge2(96, -1);
    EXPECT_FLOAT_EQ(race->hillOffsetX, 749);
    EXPECT_EQ(race->world.GetJointCount(), 0);
    // The one body left is the ground anchor; empty and negative counts add neither bodies nor
    // joints.
    EXPECT_EQ(race->world.GetBodyCount(), 1);
}
