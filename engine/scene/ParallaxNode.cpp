/*
 * Repositions children against the node's summed movement before each visit, using a ratio and
 * offset stored per child.
 */
#include "scene/ParallaxNode.h"

#include <algorithm>

namespace rl {

ParallaxNode* ParallaxNode::create() { return makeAutoreleased<ParallaxNode>(); }

void ParallaxNode::addChild(Node* child, int z, Vec2 ratio, Vec2 offset) {
    if (!child) return;
    entries_.push_back({child, ratio, offset});
    // Must come before the update below, which drops entries whose child has another parent or
    // none.
    Node::addChild(child, z);
    updateChildPositions();
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    std::erase_if(entries_, [child](const Entry& e) { return e.child.get() == child; });
    Node::removeChild(child, cleanup);
}

Vec2 ParallaxNode::absolutePosition() const {
    Vec2 p = position_;
    for (const Node* n = getParent(); n; n = n->getParent()) p += n->getPosition();
    return p;
}

void ParallaxNode::updateChildPositions() {
    // Catches children taken out through removeAllChildren, which bypasses the override above.
    std::erase_if(entries_, [this](const Entry& e) { return e.child->getParent() != this; });
    Vec2 pos = absolutePosition();
    // With the node at x 100, ratio 0.5 and offset 10, the child gets 10 + 100 * -0.5 = -40, which
    // shows at 60.
    for (const Entry& e : entries_) {
        // Cancel the node's movement, then bring back the child's share of it.
        e.child->setPosition(e.offset.x + pos.x * (e.ratio.x - 1), e.offset.y + pos.y * (e.ratio.y - 1));
    }
}

void ParallaxNode::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    updateChildPositions();
    Node::visit(r, parentToWorld, parentOpacity);
}

}  // namespace rl
