// No soft-locks: a bike that cannot go on ends the race as a crash (reason stuck), and loose
// boxes pushed against the end of the track do not keep the bike off the finish.
#include <cmath>
#include <vector>

#include "race_rig.h"

namespace {

constexpr float PTM = 32;

// Every body of the bike and rider, moved as one: turned by `turn` about the chassis, then shifted
// so that the chassis lands at `to` (world points).
void placeBike(MotorCycle* m, b2Vec2 to, float turn) {
    const b2Vec2 pivot = m->body->GetPosition();
    const b2Rot r(turn);
    const b2Vec2 target(to.x / PTM, to.y / PTM);
    std::vector<b2Body*> bodies = {m->body, m->rearWheelBody, m->frontWheelBody};
    for (const auto* part :
         {&m->riderHead, &m->riderBody, &m->riderArmUp, &m->riderArmDown, &m->riderLegUp, &m->riderLegDown})
        if (*part && (*part)->body) bodies.push_back((*part)->body);
    for (b2Body* b : bodies) {
        const b2Vec2 p = target + b2Mul(r, b->GetPosition() - pivot);
        b->SetTransform(p, b->GetAngle() + turn);
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0);
    }
}

std::vector<b2Body*> bodiesTagged(b2World* w, int tag) {
    std::vector<b2Body*> out;
    for (b2Body* b = w->GetBodyList(); b; b = b->GetNext())
        if (Box2DSprite* s = Box2DSprite::fromBody(b); s && s->getTag() == tag) out.push_back(b);
    return out;
}

// The ground's height at x on the hill line (world points).
float groundAt(const mainSceneLayer* r, float x) {
    for (int i = 1; i < r->hillVertexCount; ++i) {
        const rl::Vec2 a = r->hillVertices[i - 1], b = r->hillVertices[i];
        if (x >= a.x && x <= b.x && b.x > a.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return r->hillVertexCount ? r->hillVertices[r->hillVertexCount - 1].y : 0;
}

}  // namespace

class RaceStuckTest : public RaceTest {};

TEST_F(RaceStuckTest, UpsideDownOnLevel32sPlanksEndsAsStuckWithinFiveSeconds) {
    rl::setTraceEnabled(true);
    start(32);
    frames(2);
    std::vector<b2Body*> planks = bodiesTagged(race()->world, 35);
    ASSERT_GE(planks.size(), 5u);
    const b2Vec2 plank = planks[planks.size() / 2]->GetPosition();
    placeBike(bike(), {plank.x * PTM, plank.y * PTM + 40}, b2_pi);
    const unsigned long placed = fixture->frameNumber();
    int n = 0;
    for (; n < 6 * 60 && !race()->raceOver; ++n) frames(1);
    ASSERT_TRUE(race()->raceOver) << "still lying there after 6 s";
    EXPECT_EQ(race()->endReason, mainSceneLayer::kStuck);
    EXPECT_LE(race()->endFrame - placed, 5u * 60);
    EXPECT_EQ(GameManager::sharedGameManager()->failReason, 1);  // told as a crash
    EXPECT_EQ(GameManager::sharedGameManager()->raceOutcome, 1);
}

TEST_F(RaceStuckTest, WaitingUprightIsNotStuck) {
    start(1);
    frames(8 * 60);
    EXPECT_FALSE(race()->raceOver);
}

TEST_F(RaceStuckTest, Level24PushedFlatOutFinishesWithTheBoxesAgainstTheEnd) {
    start(24);
    frames(2);
    std::vector<b2Body*> boxes = bodiesTagged(race()->world, 36);
    ASSERT_EQ(boxes.size(), 2u);
    // Both boxes side by side against the end wall, on the ground there, and the bike behind them.
    const float end = race()->hillOffsetX;
    const float boxW = Box2DSprite::fromBody(boxes[0])->getContentSize().width;
    const float groundY = groundAt(race(), end - 1) + boxW / 2 + 2;
    for (int i = 0; i < 2; ++i) {
        boxes[i]->SetTransform(b2Vec2((end - boxW * (0.5f + i) - 1) / PTM, groundY / PTM), 0);
        boxes[i]->SetLinearVelocity(b2Vec2_zero);
    }
    placeBike(bike(), {end - 2 * boxW - 150, groundAt(race(), end - 2 * boxW - 150) + 40}, 0);
    fixture->holdThrottle();
    for (int n = 0; n < 20 * 60 && !race()->raceOver; ++n) frames(1);
    ASSERT_TRUE(race()->raceOver);
    EXPECT_EQ(race()->endReason, mainSceneLayer::kFinish);
}
