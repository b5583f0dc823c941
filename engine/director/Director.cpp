// The director: the frame loop, scene swaps, pause, and the frame-rate display.
//
// Sections: construction and surface · scenes · frame · frame-rate display · reset
#include "director/Director.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>

#include "actions/Action.h"
#include "base/Log.h"
#include "director/Input.h"
#include "director/Scheduler.h"
#include "director/Touch.h"
#include "director/View.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#if __has_include("scene/LabelTTF.h")
#include "scene/LabelTTF.h"
#define RL_HAVE_LABEL 1
#endif

namespace rl {

namespace {
// The scene's backdrop: the first visible picture, in drawing order, that covers the whole design
// area (the screen's background art). Null when there is none.
// `slack` is how far short of an edge it may fall: a backdrop is chosen only when it covers the area
// (half a point), and kept while it drifts a little with the camera (the race's sky moves a few
// points as the view follows the bike), so the bars do not blink between it and black.
constexpr float kChooseSlack = 0.5f;
constexpr float kKeepSlack = 8.0f;

bool coversDesign(const Sprite* s, const Affine& m, Size design, float slack = kChooseSlack) {
    if (!s->getTexture()) return false;
    const Size c = s->getContentSize();
    const Vec2 lo = m.apply({0, 0}), hi = m.apply({c.width, c.height});
    return m.b == 0 && m.c == 0 && std::min(lo.x, hi.x) <= slack && std::min(lo.y, hi.y) <= slack &&
           std::max(lo.x, hi.x) >= design.width - slack && std::max(lo.y, hi.y) >= design.height - slack;
}

// A cheap first look with the transform carried down the walk: false only for a node whose box
// is clearly (a point beyond the slack) short of an edge; coversDesign has the last word.
bool mayCover(const Affine& m, Size c, Size design) {
    constexpr float kMargin = kChooseSlack + 1;
    const Vec2 lo = m.apply({0, 0}), hi = m.apply({c.width, c.height});
    return std::min(lo.x, hi.x) <= kMargin && std::min(lo.y, hi.y) <= kMargin &&
           std::max(lo.x, hi.x) >= design.width - kMargin && std::max(lo.y, hi.y) >= design.height - kMargin;
}

// `nodeToWorld` is the node's own: the walk visits a race's thousands of nodes in the frames
// before its sky settles, so each child's transform is one product, not a climb to the root.
const Sprite* findBackdrop(const Node* node, Size design, const Affine& nodeToWorld) {
    // Most nodes of a race (the track's objects) are leaves: no list to copy and sort.
    if (node->getChildren().empty()) return nullptr;
    // In drawing order: as the children are kept (sorted when last drawn), else a sorted copy.
    const auto& children = node->getChildren();
    const auto byZ = [](const Node* a, const Node* b) { return a->getZOrder() < b->getZOrder(); };
    std::vector<const Node*> sorted;
    if (!std::is_sorted(children.begin(), children.end(), byZ)) {
        sorted.assign(children.begin(), children.end());
        std::stable_sort(sorted.begin(), sorted.end(), byZ);
    }
    const auto order = sorted.empty() ? std::span<const Node* const>(children.data(), children.size())
                                      : std::span<const Node* const>(sorted);
    // The most a point of this node's space stretches on the screen: a leaf whose box, stretched so,
    // still falls short of the design area's width or height cannot cover it (the track's many small
    // objects are passed over without their transforms).
    const float stretch = nodeToWorld.largestStretch();
    for (const Node* child : order) {
        if (!child->isVisible()) continue;
        if (child->getChildren().empty()) {
            const Size c = child->getContentSize();
            const float reach =
                stretch * std::max(std::fabs(child->getScaleX()), std::fabs(child->getScaleY()));
            // (A turned box reaches no further than its diagonal.)
            const float diagonal = reach * std::sqrt(c.width * c.width + c.height * c.height);
            if (diagonal < design.width - 2 * kChooseSlack || diagonal < design.height - 2 * kChooseSlack)
                continue;
        }
        const Affine m = nodeToWorld * child->nodeToParentTransform();
        if (mayCover(m, child->getContentSize(), design))
            if (auto* s = dynamic_cast<const Sprite*>(child); s && coversDesign(s, m, design)) return s;
        if (const Sprite* found = findBackdrop(child, design, m)) return found;
    }
    return nullptr;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// --- construction and surface

Director* Director::shared() {
    static Director* d = new Director;  // never destroyed: nodes may die during static teardown
    return d;
}

Director::Director() : view_(View::shared()), scheduler_(new Scheduler), actionManager_(new ActionManager) {}

void Director::setView(View* v) { view_ = v ? v : View::shared(); }
void Director::setRenderer(Renderer* r) { renderer_ = r; }

Size Director::getWinSize() const { return view_->getDesignResolutionSize(); }

Size Director::getWinSizeInPixels() const {
    const Size s = getWinSize();
    return {s.width * contentScale_, s.height * contentScale_};
}

void Director::setContentScaleFactor(float f) {
    if (f > 0) contentScale_ = f;
}

void Director::setGLDefaultValues() {
    // The renderer sets its whole state at the start of every frame; nothing is cached here.
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

float Director::getDeltaTime() const { return paused_ ? 0.0f : static_cast<float>(interval_); }

// --- scenes

void Director::runWithScene(Scene* s) {
    if (!s) {
        log("Director::runWithScene: null scene");
        return;
    }
    if (running_ || next_) {
        replaceScene(s);
        return;
    }
    s->retain();
    running_ = s;
    s->onEnter();
    s->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* s) {
    if (!s) {
        log("Director::replaceScene: null scene");
        return;
    }
    if (!running_ && !next_) {
        runWithScene(s);
        return;
    }
    s->retain();
    if (next_) next_->release();  // the last request of a frame wins
    next_ = s;
    sendCleanupToScene_ = true;
}

void Director::setNextScene() {
    if (!next_) return;
    Scene* old = running_;
    Scene* next = next_;
    next_ = nullptr;
    running_ = next;
    // A transition keeps the old scene playing under it; anything else replaces it now. A transition
    // that is itself replaced ends at once (the next one shows what it was bringing in).
    if (old && (!next->isTransition() || old->isTransition())) {
        old->onExit();
        if (sendCleanupToScene_) old->cleanup();
    }
    // The scene a transition brings in is running already.
    if (!next->isRunning()) {
        next->onEnter();
        if (!next->isTransition()) next->onEnterTransitionDidFinish();
    }
    // The scene before lets go of its backdrop (and its picture) with it.
    backdropHold_.reset();
    backdrop_ = nullptr;
    backdropScene_ = nullptr;
    if (old) old->release();
    // Once the scene before is gone (after this frame's drain), so are the pictures only it used.
    if (!next->isTransition()) evictTextures_ = true;
}

// --- state

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }
void Director::end() { ended_ = true; }
void Director::setDisplayStats(bool on) { stats_ = on; }

// --- frame

void Director::mainLoop() {
    ++frames_;
    InputQueue::instance().deliver();
    // (Most frames ask for no scene: the check stays here, not behind a call.)
    if (next_) setNextScene();  // a scene asked for between frames, or by input, plays from this frame on
    if (!paused_) {
        const float dt = static_cast<float>(interval_);
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    if (next_) setNextScene();  // a scene asked for by this frame's timers and actions is drawn already
    if (frameEnd_) frameEnd_();
    // Paused (the application in the background) nothing moves, so nothing is drawn either.
    if (!paused_) drawScene();
    AutoreleasePool::drain();
    if (evictTextures_) {
        evictTextures_ = false;
        TextureCache::instance().removeUnused();
    }
}

void Director::beginRendererFrame() {
    const Size frame = view_->getFrameSize();
    renderer_->beginFrame(static_cast<int>(frame.width), static_cast<int>(frame.height), getWinSize(),
                          Color4F{0, 0, 0, 1});
}

void Director::drawAhead(Node* scene) {
    if (!renderer_ || !view_ || !scene) return;
    beginRendererFrame();
    renderer_->setDrawOverBars(true);
    scene->visit(*renderer_, Affine::identity(), 255);
    renderer_->setDrawOverBars(false);
    renderer_->endFrame();
}

void Director::drawScene() {
    if (!renderer_) return;
    beginRendererFrame();
    // What lies past the design area's edges shows in the bars, over the backdrop; not while a
    // fade plays, whose black covers the design area only. (The backdrop is drawn in the same
    // state, so it can share the scene's first batch.)
    const bool overBars = running_ && !running_->isTransition();
    if (overBars) renderer_->setDrawOverBars(true);
    drawBarsBackdrop();
    if (running_) running_->visit(*renderer_, Affine::identity(), 255);
    if (overBars) renderer_->setDrawOverBars(false);
    if (stats_) drawStats();
    renderer_->endFrame();
}

const Sprite* Director::sceneBackdrop(Size design, Affine& toWorld) {
    if (backdrop_ && backdropScene_ == running_) {
        // Kept while still shown: in this scene and visible all the way up (one climb gives its
        // transform too), and still covering the design area.
        const Node* n = backdrop_;
        toWorld = backdrop_->nodeToParentTransform();
        while (n != running_ && n->isVisible() && n->getParent()) {
            n = n->getParent();
            toWorld = n->nodeToParentTransform() * toWorld;
        }
        if (n == running_ && running_->isVisible() && coversDesign(backdrop_, toWorld, design, kKeepSlack))
            return backdrop_;
    }
    backdrop_ = findBackdrop(running_, design, running_->nodeToWorldTransform());
    backdropScene_ = running_;
    backdropHold_.reset(const_cast<Sprite*>(backdrop_));
    if (backdrop_) toWorld = backdrop_->nodeToWorldTransform();
    return backdrop_;
}

void Director::drawBarsBackdrop() {
    // Not during a transition, whose fade would leave the bars bright.
    if (!running_ || running_->isTransition()) return;
    const Size frame = view_->getFrameSize();
    const Size design = getWinSize();
    const float s = view_->scale();
    if (!(s > 0)) return;
    // Bars as the renderer cuts them: even a one-pixel column (568 points in 1280 pixels) shows.
    if (std::lround(design.width * s) >= frame.width && std::lround(design.height * s) >= frame.height)
        return;
    const float k = std::max(frame.width / s / design.width, frame.height / s / design.height);
    Affine toWorld;
    const Sprite* backdrop = sceneBackdrop(design, toWorld);
    if (!backdrop) return;
    Vertex quad[4];
    backdrop->buildQuad(toWorld, 255, quad);
    // Stretched about the design area's centre so the design area covers the window.
    const Vec2 c{0.5f * design.width, 0.5f * design.height};
    for (Vertex& v : quad) v.pos = c + (v.pos - c) * k;
    renderer_->drawOverBars(backdrop->getTexture(), quad);
}

// --- frame-rate display

void Director::drawStats() {
    // Frames per second of real time and the draw calls of the frame before, measured every half
    // second (so the label is not rasterised again every frame).
    const double now = wallSeconds();
    bool measured = false;
    if (statsSince_ < 0) {
        statsSince_ = now;
        statsFrames_ = frames_;
        measured = true;
    } else if (now - statsSince_ >= 0.5) {
        fps_ = static_cast<float>((frames_ - statsFrames_) / (now - statsSince_));
        statsSince_ = now;
        statsFrames_ = frames_;
        measured = true;
    }
#ifdef RL_HAVE_LABEL
    if (measured || !statsLabel_) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f / %d", fps_, renderer_->lastFrameStats().drawCalls);
        if (!statsLabel_) {
            LabelTTF* label = LabelTTF::create(text, "rockextrabold.ttf", 12);
            if (!label) return;
            label->retain();
            label->setAnchorPoint({0, 0});
            label->setPosition(2, 2);
            statsLabel_ = label;
        } else {
            static_cast<LabelTTF*>(statsLabel_)->setString(text);
        }
    }
    statsLabel_->visit(*renderer_, Affine::identity(), 255);
#else
    (void)measured;
#endif
}

// --- reset

void Director::reset() {
    Scene* old = running_;
    Scene* next = next_;
    running_ = next_ = nullptr;
    backdropHold_.reset();
    backdrop_ = nullptr;
    backdropScene_ = nullptr;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    if (next) {
        if (next->isRunning()) next->onExit();
        next->cleanup();
        next->release();
    }
    if (statsLabel_) {
        statsLabel_->release();
        statsLabel_ = nullptr;
    }
    actionManager_->removeAllActions();
    scheduler_->unscheduleAllTargets();
    TouchDispatcher::instance().removeAll();
    KeypadDispatcher::instance().removeAll();
    AccelerometerDispatcher::instance().removeAll();
    InputQueue::instance().clear();
    AutoreleasePool::drain();
    // Objects freed by the drain may have stopped more actions and timers.
    actionManager_->removeAllActions();
    scheduler_->unscheduleAllTargets();
    frames_ = 0;
    paused_ = ended_ = stats_ = false;
    sendCleanupToScene_ = false;
    evictTextures_ = false;
    statsSince_ = -1;
    fps_ = 0;
    interval_ = 1.0 / 60;
    contentScale_ = 1;
    scheduler_->setTimeScale(1);
}

}  // namespace rl
