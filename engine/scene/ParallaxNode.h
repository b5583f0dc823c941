#pragma once
// A node whose children scroll at their own fraction of the node's movement: a child with ratio r
// moves r times as far as the node (and its ancestors) move; ratio (0, 0) keeps it still on screen.
#include <vector>

#include "scene/Node.h"

namespace rl {

class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    using Node::addChild;
    // offset: the child's position while the node sits at the origin.
    void addChild(Node* child, int z, Vec2 ratio, Vec2 offset);
    void removeChild(Node* child, bool cleanup = true) override;

    // Places every child for the node's current position (done before each draw).
    void updateChildPositions();
    // Sum of the positions of this node and all its ancestors: the movement the children offset.
    Vec2 absolutePosition() const;

    void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) override;
    // What it draws follows more than its own setters: never kept.
    bool drawsOnlyWhatItHolds() const override { return false; }

    ParallaxNode() = default;

private:
    struct Entry {
        RefPtr<Node> child;  // kept so a child removed behind our back is never a dangling pointer
        Vec2 ratio, offset;
    };
    std::vector<Entry> entries_;
};

}  // namespace rl
