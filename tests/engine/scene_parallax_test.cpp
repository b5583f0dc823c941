// The parallax node: each child moves at its ratio of the movement of the node and its ancestors.
#include <gtest/gtest.h>

#include <vector>

#include "RecordingRenderer.h"
#include "base/Ref.h"
#include "scene/Node.h"
#include "scene/ParallaxNode.h"

using namespace rl;

TEST(ParallaxTest, ChildrenMoveAtTheirRatio) {
    struct Child {
        Vec2 ratio, offset;
    };
    const std::vector<Child> children = {
        {{0, 0}, {0, 0}},  // the backdrop: stays on screen
        {{0.5f, 0.25f}, {10, 200}},
        {{1, 1}, {-40, 5}},  // moves with the layer
        {{2, 0}, {7, 0}},
    };
    test::RecordingRenderer renderer;
    Node* layer = Node::create();  // the layer a camera moves
    layer->retain();
    ParallaxNode* parallax = ParallaxNode::create();
    layer->addChild(parallax);
    std::vector<Node*> nodes;
    for (const Child& c : children) {
        Node* n = Node::create();
        parallax->addChild(n, 0, c.ratio, c.offset);
        nodes.push_back(n);
    }
    struct Move {
        Vec2 layerPos, parallaxPos;
    };
    for (Move m : {Move{{0, 0}, {0, 0}}, Move{{-300, 40}, {0, 0}}, Move{{-300, 40}, {20, -10}}}) {
        layer->setPosition(m.layerPos);
        parallax->setPosition(m.parallaxPos);
        layer->visit(renderer, Affine::identity(), 255);
        Vec2 moved = m.layerPos + m.parallaxPos;
        for (std::size_t i = 0; i < children.size(); ++i) {
            Vec2 world = nodes[i]->convertToWorldSpace({0, 0});
            EXPECT_NEAR(world.x, children[i].offset.x + moved.x * children[i].ratio.x, 1e-3) << i;
            EXPECT_NEAR(world.y, children[i].offset.y + moved.y * children[i].ratio.y, 1e-3) << i;
        }
    }
    // Children removed behind the node's back are forgotten, not touched.
    parallax->removeAllChildren();
    layer->setPosition(5, 5);
    layer->visit(renderer, Affine::identity(), 255);
    EXPECT_EQ(parallax->childrenCount(), 0u);
    layer->release();
    AutoreleasePool::drain();
}
