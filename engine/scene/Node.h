#pragma once
// The scene-graph node: transform, children ordered by z, tag, visibility, colour and opacity,
// actions and scheduled callbacks.
//
// Z-order rule: children are drawn lowest z first; equal z keep their order of arrival; children
// with negative z are drawn before the node's own draw(), the rest after it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace rl {

class Action;
class Renderer;

constexpr int kInvalidTag = -1;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // --- transform (position of the anchor point in the parent's space, rotation clockwise degrees)
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    virtual void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    float getScale() const { return scaleX_; }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Layers and scenes place their origin, not their anchor, at the position.
    void setIgnoreAnchorPointForPosition(bool v);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    const Affine& nodeToParentTransform() const { return transformDirty_ ? workOutTransform() : transform_; }
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Bounding box in the parent's space.
    Rect boundingBox() const;

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(Node* child, int z);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t childrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    int getZOrder() const { return z_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool v) {
        if (v == visible_) return;
        visible_ = v;
        changed();
    }
    // Children in drawing order (sorted by z, then arrival).
    void sortChildren();

    // --- colour and opacity (nodes without a picture keep them for their children to read)
    virtual void setColor(Color3B c) {
        if (c == color_) return;
        color_ = c;
        changed();
    }
    Color3B getColor() const { return color_; }
    virtual void setOpacity(uint8_t o) {
        if (o == opacity_) return;
        opacity_ = o;
        changed();
    }
    uint8_t getOpacity() const { return opacity_; }
    // Whether this node's opacity multiplies into its children's (on by default; colour layers turn
    // it off, their opacity being the alpha of their colour).
    void setCascadeOpacityEnabled(bool on) {
        cascadeOpacity_ = on;
        changed();
    }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // --- life in the running scene
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions and timers of this node and its children (on removal with cleanup).
    virtual void cleanup();

    // --- drawing
    // A node whose children stay put in it while it moves (a scrolling world under a camera): the
    // renderer is handed its transform as a view, and the node's own draw and its children's are
    // handed transforms relative to it, which do not change while it moves.
    void setLocalView(bool on);
    bool isLocalView() const { return localView_; }
    virtual void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity);
    // A node with children that draws the same while nothing in it changes (a board of the HUD):
    // what the subtree drew is kept and handed in again until something in it changes, it is drawn
    // with another transform or opacity, or the view shows another area.
    void setKeepsDrawing(bool on);
    // Whether this node draws only from what it holds, so that a kept drawing of it stays right
    // until one of its setters runs. Nodes whose drawing follows anything else say no (and a
    // subtree holding one is not kept).
    virtual bool drawsOnlyWhatItHolds() const { return true; }
    virtual void draw(Renderer& r, const Affine& nodeToWorld, uint8_t worldOpacity);

    // --- actions (run through the director's action manager)
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int numberOfRunningActions() const;

    // --- scheduler: per-frame update() and interval timers identified by a key
    void scheduleUpdate();                          // update(dt) every frame
    void scheduleUpdateWithPriority(int priority);  // lower priorities run first
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // interval 0 = every frame; repeat = extra runs after the first (-1 forever); delay before the first
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  int repeat = -1, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();
    bool isScheduled(const std::string& key) const;
    // Pause/resume this node's timers and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    bool isPaused() const { return paused_; }

    // Optional user pointer (not owned).
    void* getUserData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }

protected:
    template <class T, class... Args>
    friend T* makeAutoreleased(Args&&... args);
    Node();
    ~Node() override;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    int z_ = 0;
    int tag_ = kInvalidTag;
    bool visible_ = true;
    bool running_ = false;
    bool paused_ = false;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    bool localView_ = false;

    // Something about this node that shows changed: a kept drawing around it is out of date.
    void changed() {
        for (Node* n = this; n && !n->stale_; n = n->parent_) n->stale_ = true;
    }
    // Whether the transform changed since nodeToParentTransform() last worked it out.
    bool isTransformDirty() const { return transformDirty_; }
    // Where a node that draws no children shows, in the space its parent hands to visit(), valid
    // until the node moves (a turn about its anchor aside: the bounds must allow for it) or changes
    // what it shows. A parent that is a local view then skips it unvisited while that is off screen.
    void keepViewBounds(const Rect& bounds) {
        viewBounds_ = bounds;
        viewBoundsValid_ = true;
    }
    void dropViewBounds() { viewBoundsValid_ = false; }
    bool hasViewBounds() const { return viewBoundsValid_; }

private:
    mutable Affine transform_;  // nodeToParentTransform(), valid while not dirty
    mutable bool transformDirty_ = true;
    const Affine& workOutTransform() const;
    friend class Scheduler;
    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    unsigned arrival_ = 0;      // order of arrival among siblings
    unsigned nextArrival_ = 0;  // counter handed to children
    bool childrenDirty_ = false;
    bool viewBoundsValid_ = false;
    Rect viewBounds_;
    // Kept drawing: whether anything in the subtree changed since it was last kept (set on every
    // node up to the first that already knows), and what a keeping node drew.
    struct Kept;
    bool stale_ = true;
    std::unique_ptr<Kept> kept_;
    void visitChildren(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity);
    void moved();
    bool visitKept(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity);
    void* userData_ = nullptr;
};

}  // namespace rl
