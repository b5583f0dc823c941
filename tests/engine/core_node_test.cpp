// Nodes: the drawing order of children by z, the transform (anchor, clockwise rotation, scale,
// layers placing their origin), opacity reaching children, and what removal does to actions and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "actions/Actions.h"
#include "core_fixture.h"
#include "scene/LayerColor.h"

using namespace rl;
using rl::test::CoreTest;
using rl::test::RecordingRenderer;

namespace {

class NodeTest : public CoreTest {
protected:
    // A 1×1 colour layer whose red channel names it in the recorded quads.
    static LayerColor* tile(uint8_t name) { return LayerColor::create(Color4B{name, 0, 0, 255}, 1, 1); }
    // Visits the tree from an identity transform at full opacity, so no stage or director is
    // needed. The quads are recorded as they are submitted, and the red channels come back in that
    // order; with alpha 255 premultiplying leaves the names unchanged.
    std::vector<int> drawOrder(Node* root) {
        RecordingRenderer r;
        r.beginFrame(480, 320, {480, 320}, {});
        root->visit(r, Affine::identity(), 255);
        std::vector<int> names;
        for (auto& q : r.quads) names.push_back(q.color().r);
        return names;
    }
};

void expectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace

TEST_F(NodeTest, ChildrenDrawLowestZFirstEqualZByArrivalNegativeZBeforeTheParent) {
    LayerColor* parent = tile(100);
    parent->addChild(tile(1), 0);
    parent->addChild(tile(2), -1);
    parent->addChild(tile(3), 2);
    parent->addChild(tile(4), -1);
    parent->addChild(tile(5), 0);
    parent->addChild(tile(6), -3);
    EXPECT_EQ(drawOrder(parent), (std::vector<int>{6, 2, 4, 100, 1, 5, 3}));

    // A reordered child counts as arriving now among its equals.
    Node* one = parent->getChildren()[0];
    // The walk runs over the sorted list, so index 0 is only a starting value and the tile is
    // looked up by its red channel.
    parent->sortChildren();
    for (Node* c : parent->getChildren())
        if (static_cast<LayerColor*>(c)->getColor().r == 1) one = c;
    // The z stays 0; only the arrival changes, which moves 1 behind 5.
    parent->reorderChild(one, 0);
    EXPECT_EQ(drawOrder(parent), (std::vector<int>{6, 2, 4, 100, 5, 1, 3}));

    // An invisible node draws neither itself nor its children.
    one->addChild(tile(7));
    one->setVisible(false);
    // Both 1 and its new child 7 are gone from the list, while the siblings keep their places.
    EXPECT_EQ(drawOrder(parent), (std::vector<int>{6, 2, 4, 100, 5, 3}));
}

TEST_F(NodeTest, TransformTurnsClockwiseAboutTheAnchor) {
    Node* n = Node::create();
    n->setContentSize({20, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    // The anchor is half of 20×10, the local point (10, 5).
    expectNear(n->convertToWorldSpace({10, 5}), {100, 100}, "the anchor sits at the position");
    expectNear(n->convertToWorldSpace({0, 0}), {90, 95}, "bottom left");
    n->setRotation(90);  // clockwise: the node's right side now points down
    // (20, 5) lies 10 to the right of the anchor; a clockwise quarter turn puts it 10 below, at y
    // = 100 - 10.
    expectNear(n->convertToWorldSpace({20, 5}), {100, 90}, "right middle after a quarter turn");
    n->setRotation(0);
    n->setScaleX(2);
    n->setScaleY(3);
    // The corner is (10, 5) from the anchor, scaled to (20, 15) and added to the position.
    expectNear(n->convertToWorldSpace({20, 10}), {120, 115}, "scaled about the anchor");
    const Rect box = n->boundingBox();
    // The left edge is 100 - 10 * 2 and the size is 20 * 2 by 10 * 3.
    EXPECT_FLOAT_EQ(box.origin.x, 80);
    EXPECT_FLOAT_EQ(box.size.width, 40);
    EXPECT_FLOAT_EQ(box.size.height, 30);

    // Children compose with their parents; conversion back inverts it.
    Node* child = Node::create();
    n->addChild(child);
    child->setPosition(5, 5);
    const Vec2 w = child->convertToWorldSpace({1, 1});
    // The point is (6, 6) in the parent, (-4, 1) from its anchor, scaled to (-8, 3): the result is
    // (92, 103).
    expectNear(w, {100 + (6 - 10) * 2.0f, 100 + (6 - 5) * 3.0f}, "child of a scaled parent");
    expectNear(child->convertToNodeSpace(w), {1, 1}, "round trip");
}

TEST_F(NodeTest, LayersAndScenesPlaceTheirOriginAtThePosition) {
    Layer* l = Layer::create();
    EXPECT_EQ(l->getContentSize(), (Size{480, 320}));
    l->setPosition(-30, 12);
    expectNear(l->convertToWorldSpace({0, 0}), {-30, 12}, "layer origin");
    l->setScale(2);  // but scale about their centre
    // The centre (240, 160) moved by (-30, 12) is (210, 172), the same as at scale 1.
    expectNear(l->convertToWorldSpace({240, 160}), {210, 172}, "layer centre stays");
    Scene* s = Scene::create();
    EXPECT_EQ(s->getContentSize(), (Size{480, 320}));
    EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
}

TEST_F(NodeTest, OpacityMultipliesIntoChildrenExceptUnderAColourLayer) {
    Node* fading = Node::create();
    fading->setOpacity(128);
    LayerColor* inside = LayerColor::create(Color4B{200, 100, 0, 255}, 4, 4);
    fading->addChild(inside);
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 100}, 4, 4);  // a darkened overlay
    LayerColor* button = LayerColor::create(Color4B{255, 255, 255, 255}, 2, 2);
    dim->addChild(button);
    Node* root = Node::create();
    root->addChild(fading);
    root->addChild(dim);

    RecordingRenderer r;
    r.beginFrame(480, 320, {480, 320}, {});
    root->visit(r, Affine::identity(), 255);
    ASSERT_EQ(r.quads.size(), 3u);
    // The node's 128 scales the layer's 255 to alpha 128; red becomes 200 * 128 / 255 = 100 and
    // green 50.
    EXPECT_EQ(r.quads[0].color(), (Color4B{100, 50, 0, 128}));  // premultiplied
    EXPECT_EQ(r.quads[0].texture, nullptr);
    EXPECT_EQ(r.quads[1].color(), (Color4B{0, 0, 0, 100}));
    // The parent's alpha of 100 belongs to its own colour only, so a dialog's buttons stay opaque
    // on a dimmed backdrop.
    EXPECT_EQ(r.quads[2].color(), (Color4B{255, 255, 255, 255}));  // not dimmed by its parent
    expectNear(r.quads[2].v[3].pos, {2, 2}, "top right of the button");
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersWithoutItKeepsThem) {
    Layer* l = stage();
    for (bool cleanup : {true, false}) {
        Node* n = Node::create();
        // Removal drops the parent's reference, so the test holds its own to go on inspecting the
        // node.
        n->retain();
        l->addChild(n);
        int ticks = 0;
        n->schedule([&](float) { ++ticks; }, "t", 0);
        // 60 points in one second are one point a frame, so x counts the frames the action has
        // run, just as ticks does for the timer.
        n->runAction(MoveBy::create(1, {60, 0}));
        frames(10);
        l->removeChild(n, cleanup);
        EXPECT_FALSE(n->isRunning());
        frames(10);
        // Neither case ticks off stage: with cleanup the timer is gone, without it the timer
        // waits.
        EXPECT_EQ(ticks, 10);
        EXPECT_EQ(n->numberOfRunningActions(), cleanup ? 0 : 1);
        EXPECT_EQ(n->isScheduled("t"), !cleanup);
        l->addChild(n);
        frames(10);
        // Coming back on stage resumes what was kept: 10 + 10 ticks, and x goes on from 10 to 20.
        EXPECT_EQ(ticks, cleanup ? 10 : 20) << "cleanup " << cleanup;
        EXPECT_NEAR(n->getPosition().x, cleanup ? 10 : 20, 1e-3);
        l->removeChild(n);
        n->release();
    }
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeAndLateChildren) {
    Layer* l = stage();
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    // Having a parent is not enough: a itself is not on the running stage yet.
    EXPECT_FALSE(b->isRunning());
    l->addChild(a, 1, 42);
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(l->getChildByTag(42), a);
    EXPECT_EQ(a->getZOrder(), 1);
    Node* c = Node::create();
    b->addChild(c);
    // A child added to a running node enters at once.
    EXPECT_TRUE(c->isRunning());
    l->removeChildByTag(42);
    EXPECT_FALSE(b->isRunning());
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(l->childrenCount(), 0u);
}

TEST_F(NodeTest, AChildCannotHaveTwoParents) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* kid = Node::create();
    a->addChild(kid);
    // The first parent wins: this call and the one adding a to itself leave every list as it was.
    b->addChild(kid);
    a->addChild(a);
    EXPECT_EQ(kid->getParent(), a);
    EXPECT_EQ(b->childrenCount(), 0u);
    EXPECT_EQ(a->childrenCount(), 1u);
}
