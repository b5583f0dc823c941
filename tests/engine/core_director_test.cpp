// The director: the order of work in a frame, the fade transition, pause, the letterboxed view and
// the application's lifecycle calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "actions/Actions.h"
#include "base/Files.h"
#include "core_fixture.h"
#include "director/Application.h"
#include "director/Input.h"
#include "director/Touch.h"
#include "director/TransitionFade.h"
#include "render/TextureCache.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

using namespace rl;
using rl::test::CoreTest;
using rl::test::RecordingRenderer;

namespace {

// Drives the shared director frame by frame and checks what the frames did: which handlers ran, in
// what order, and which quads were drawn. Input is queued and takes effect when the next frame
// runs, so a test pushes events, calls frames(), then looks at the results. Helper screens and the
// App note what reaches them, while the recorder's quads show which scene, curtain, label or
// backdrop was on screen. The director and texture cache are shared and are given pointers to
// renderers on the stack, so several tests detach them before returning.
class DirectorTest : public CoreTest {};

// A screen: a full-window colour layer that counts touches and notes when its fade-in ended.
struct Screen : LayerColor {
    int touches = 0;
    bool transitionDone = false;
    void touchesBegan(const TouchSet& s) override { touches += static_cast<int>(s.size()); }
    void onEnterTransitionDidFinish() override {
        LayerColor::onEnterTransitionDidFinish();
        transitionDone = true;
    }
};

// The red value tells the screens apart in the recorded quads. `out` gets a borrowed pointer: the
// scene owns the layer, so a caller that needs it after the scene is gone must hold its own
// reference.
Scene* screenScene(uint8_t red, Screen** out) {
    Scene* s = Scene::create();
    auto* l = makeAutoreleased<Screen>(Color4B{red, 0, 0, 255});
    l->setTouchEnabled(true);
    s->addChild(l);
    *out = l;
    return s;
}

// Global because the helper types below can't capture a test's local list. They write through it
// unchecked, so it must point at a live vector before any of them runs or dies.
std::vector<std::string>* gEvents = nullptr;

struct OrderRenderer : RecordingRenderer {
    void beginFrame(int w, int h, Size d, Color4F c) override {
        RecordingRenderer::beginFrame(w, h, d, c);
        gEvents->push_back("draw");
    }
};
struct Noisy : Node {
    ~Noisy() override { gEvents->push_back("freed"); }
};
struct TouchLayer : Layer {
    void touchesBegan(const TouchSet&) override { gEvents->push_back("input"); }
};

struct App : Application {
    std::vector<std::string> calls;
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Director::shared()->pause();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::shared()->resume();
    }
};

}  // namespace

TEST_F(DirectorTest, OneFrameIsInputThenTimersThenActionsThenDrawThenDrain) {
    std::vector<std::string> events;
    gEvents = &events;
    OrderRenderer r;
    Director::shared()->setRenderer(&r);
    Scene* s = Scene::create();
    auto* l = makeAutoreleased<TouchLayer>();
    l->setTouchEnabled(true);
    s->addChild(l);
    Director::shared()->runWithScene(s);
    l->schedule(
        [&](float) {
            events.push_back("timer");
            // Nobody retains this node, so it lives until the pool drains. Made in the timer step
            // yet logged last, it shows that the drain comes after drawing.
            makeAutoreleased<Noisy>();
        },
        "t", 0);
    l->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { events.push_back("action"); }))));
    InputQueue::instance().touchDown(1, {10, 10});
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"input", "timer", "action", "draw", "freed"}));
    EXPECT_EQ(r.lastDrawableW, 960);
    EXPECT_EQ(r.lastDesign, (Size{480, 320}));
    EXPECT_EQ(Director::shared()->getTotalFrames(), 1u);
    // Ends the touch and runs a frame to deliver it while gEvents still points at the list.
    InputQueue::instance().touchUp(1, {10, 10});
    frames(1);
    gEvents = nullptr;
}

TEST_F(DirectorTest, FadeTransitionHandsOverExactlyAfterItsDuration) {
    // Asked for between frames, and from a timer during frame 10: the new scene runs from frame
    // 30 and frame 40, 0.5 s later in both cases.
    for (int askedOnFrame : {0, 10}) {
        // Each pass starts from a reset director, so the frame count begins at 0 again and `start
        // + 30` holds for both.
        SetUp();
        RecordingRenderer r;
        Director::shared()->setRenderer(&r);
        Screen *oldLayer = nullptr, *newLayer = nullptr;
        Scene* oldScene = screenScene(200, &oldLayer);
        // The old screen is freed with its scene once the fade is over; the test still asks it.
        RefPtr<Screen> keepOld(oldLayer);
        Director::shared()->runWithScene(oldScene);
        // Without this reference, the frames run before the timer asks would drain the pool and
        // could free the scene.
        RefPtr<Scene> keep(screenScene(100, &newLayer));  // built now, shown later
        Scene* newScene = keep.get();
        auto ask = [newScene] { Director::shared()->replaceScene(TransitionFade::create(0.5f, newScene)); };
        if (askedOnFrame == 0) {
            ask();
        } else {
            oldLayer->scheduleOnce([&](float) { ask(); }, "go", askedOnFrame / 60.0f);
            frames(askedOnFrame);
        }
        const int start = askedOnFrame;
        std::vector<int> reds, curtains;
        // 0.5 s is 30 frames, and the loop covers the 29 in which the transition is still the
        // running scene. Index i holds the state after i + 1 frames: index 13 is the fade's 14th
        // frame, index 14 its 15th and so half time.
        for (int f = start + 1; f <= start + 29; ++f) {
            frames(1);
            ASSERT_TRUE(Director::shared()->getRunningScene()->isTransition()) << "frame " << f;
            EXPECT_TRUE(oldLayer->isRunning());  // the old screen plays on under the curtain
            EXPECT_TRUE(newLayer->isRunning());
            ASSERT_EQ(r.quads.size(), 2u);
            reds.push_back(r.quads[0].color().r);
            curtains.push_back(r.quads[1].color().a);
        }
        EXPECT_EQ(reds.front(), 200);
        EXPECT_EQ(reds[13], 200);           // first half: the old scene
        EXPECT_EQ(reds[14], 100);           // second half: the new one
        // Seven of the 15 closing frames are done: 255 * 7 / 15 = 119. Index 22 is eight frames
        // into the opening half, which leaves 255 * (1 - 8 / 15) = 119 again.
        EXPECT_NEAR(curtains[6], 119, 1);   // closing
        EXPECT_EQ(curtains[14], 255);       // shut at half time
        EXPECT_NEAR(curtains[22], 119, 1);  // opening
        EXPECT_FALSE(newLayer->transitionDone);

        // Touches are ignored while it plays.
        InputQueue::instance().touchDown(1, {100, 100});
        InputQueue::instance().touchUp(1, {100, 100});
        frames(1);
        EXPECT_EQ(Director::shared()->getRunningScene(), newScene) << "asked on frame " << askedOnFrame;
        EXPECT_EQ(Director::shared()->getTotalFrames(), static_cast<unsigned long>(start + 30));
        EXPECT_FALSE(oldLayer->isRunning());
        EXPECT_TRUE(newLayer->transitionDone);
        ASSERT_EQ(r.quads.size(), 1u);
        EXPECT_EQ(r.quads[0].color().r, 100);
        EXPECT_EQ(newLayer->touches, 0);
        InputQueue::instance().touchDown(1, {100, 100});
        frames(1);
        EXPECT_EQ(newLayer->touches, 1);
        Director::shared()->setRenderer(nullptr);
    }
}

TEST_F(DirectorTest, AReplacedTransitionLeavesNothingRunning) {
    Screen *a = nullptr, *b = nullptr, *c = nullptr;
    Director::shared()->runWithScene(screenScene(1, &a));
    Director::shared()->replaceScene(TransitionFade::create(0.5f, screenScene(2, &b)));
    frames(10);
    Scene* third = screenScene(3, &c);
    Director::shared()->replaceScene(third);
    frames(1);
    EXPECT_EQ(Director::shared()->getRunningScene(), third);
    EXPECT_TRUE(c->isRunning());
    // The fade ignored touches while it played; being replaced after 10 of its 30 frames must
    // switch dispatch back on, or the third screen would stay deaf.
    EXPECT_TRUE(TouchDispatcher::instance().isDispatchEvents());
    InputQueue::instance().touchDown(1, {5, 5});
    frames(1);
    EXPECT_EQ(c->touches, 1);
}

TEST_F(DirectorTest, APausedDirectorStillTakesInputButRunsNoTimersOrActionsAndDrawsNothing) {
    RecordingRenderer r;
    Director::shared()->setRenderer(&r);
    App app;
    EXPECT_EQ(Application::shared(), &app);
    Layer* l = stage();
    int ticks = 0;
    l->schedule([&](float) { ++ticks; }, "t", 0);
    l->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    auto lifecycle = [](InputEvent::Kind k) {
        InputEvent e;
        e.kind = k;
        InputQueue::instance().push(e);
    };
    lifecycle(InputEvent::Kind::Background);
    frames(20);
    EXPECT_TRUE(Director::shared()->isPaused());
    EXPECT_EQ(Director::shared()->getDeltaTime(), 0.0f);
    EXPECT_EQ(ticks, 10);  // the background event came before frame 11's timers
    EXPECT_EQ(r.frames, 10) << "nothing is drawn in the background";
    // Works because a paused director still reads input. The resume comes before the timers of the
    // same frame, so all ten frames count and ticks goes from 10 to 20.
    lifecycle(InputEvent::Kind::Foreground);
    frames(10);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(r.frames, 20);
    // 20 running frames of 1/60 s move 20 of the 60 units; had the paused 20 counted too, x would
    // be 40.
    EXPECT_NEAR(l->getPosition().x, 20, 1e-3);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    Director::shared()->setRenderer(nullptr);
}

TEST_F(DirectorTest, ApplicationLaunchesOnce) {
    App app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(app.launched());
    EXPECT_EQ(app.calls, std::vector<std::string>{"launch"});
}

TEST_F(DirectorTest, ViewLetterboxesTheDesignIntoTheFrame) {
    struct Case {
        Size frame, design;
        float scale;
        Rect viewport;
        Vec2 pixel, design_point;
    };
    // The scale is the smaller of the two frame-to-design ratios and the rest becomes equal bars:
    // 1280 / 568 = 2.2535 and 720 / 320 = 2.25 give 2.25, a width of 568 * 2.25 = 1278 and a bar
    // of 1 pixel on either side. Pixel y runs down from the top, design y up from the bottom.
    // Points in a bar aren't clamped: (800 - 0.25) / 1.5 = 533.1667 lies past the design width of
    // 533.
    const Case cases[] = {
        {{1136, 640}, {568, 320}, 2, {0, 0, 1136, 640}, {0, 0}, {0, 320}},
        {{1280, 720}, {568, 320}, 2.25f, {1, 0, 1278, 720}, {1, 720}, {0, 0}},
        {{1024, 768}, {480, 320}, 2.1333333f, {0, 42.666668f, 1024, 682.66669f}, {512, 384}, {240, 160}},
        {{800, 480}, {533, 320}, 1.5f, {0.25f, 0, 799.5f, 480}, {800, 0}, {533.166687f, 320}},
    };
    View v;
    for (const Case& c : cases) {
        v.setFrameSize(c.frame.width, c.frame.height);
        v.setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_FLOAT_EQ(v.scale(), c.scale);
        const Rect vp = v.viewportInPixels();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
        const Vec2 p = v.pixelsToDesign(c.pixel);
        EXPECT_NEAR(p.x, c.design_point.x, 1e-3);
        EXPECT_NEAR(p.y, c.design_point.y, 1e-3);
    }
    // Switches to the shared view, which the director reads. The pixel size is design times
    // content scale, 569 * 2 = 1138, and not the fixture's 960-pixel frame.
    View::shared()->setDesignResolutionSize(569, 320);
    Director::shared()->setContentScaleFactor(2);
    EXPECT_EQ(Director::shared()->getWinSize(), (Size{569, 320}));
    EXPECT_EQ(Director::shared()->getWinSizeInPixels(), (Size{1138, 640}));
}

TEST_F(DirectorTest, ResetClearsScenesHandlersAndCounters) {
    Layer* l = stage();
    l->setKeypadEnabled(true);
    l->schedule([](float) {}, "t", 1);
    // Counted while the scene and layer are alive, so a lower count after the reset shows that
    // objects were freed.
    const long live = Ref::liveObjects();
    frames(3);
    Director::shared()->end();
    EXPECT_TRUE(Director::shared()->isEnded());
    Director::shared()->reset();
    EXPECT_EQ(Director::shared()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::shared()->getTotalFrames(), 0u);
    EXPECT_FALSE(Director::shared()->isEnded());
    EXPECT_LT(Ref::liveObjects(), live);
    frames(1);  // nothing left to call
}

TEST_F(DirectorTest, FrameRateDisplayDrawsALabelInTheBottomLeftCorner) {
    namespace fs = std::filesystem;
    const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(font)) GTEST_SKIP() << "no test font at " << font;
    const fs::path root = fs::temp_directory_path() / ("rl-core-stats-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The label's font is taken from the asset root, so the system font is put there under this
    // name.
    fs::copy_file(font, root / "rockextrabold.ttf", fs::copy_options::overwrite_existing);
    const std::string oldRoot = FileUtils::assetRoot();
    FileUtils::setAssetRoot(root.string());
    RecordingRenderer r;
    Director::shared()->setRenderer(&r);
    TextureCache::instance().setRenderer(&r);
    Screen* layer = nullptr;
    Director::shared()->runWithScene(screenScene(9, &layer));

    frames(1);
    EXPECT_EQ(r.quads.size(), 1u);
    Director::shared()->setDisplayStats(true);
    frames(2);
    ASSERT_EQ(r.quads.size(), 2u);
    const RecordingRenderer::Quad& label = r.quads.back();  // over the scene
    EXPECT_NE(label.texture, nullptr);
    EXPECT_NEAR(label.v[0].pos.x, 2, 1e-3);
    EXPECT_NEAR(label.v[0].pos.y, 2, 1e-3);
    EXPECT_LT(label.v[3].pos.y, 40);

    // The scene and label go first and the pool is drained while `r` still exists; then the cache
    // lets go of it.
    Director::shared()->reset();
    Director::shared()->setRenderer(nullptr);
    AutoreleasePool::drain();
    TextureCache::instance().setRenderer(nullptr);
    FileUtils::setAssetRoot(oldRoot);
    fs::remove_all(root);
}

// A window of another shape than the design area has bars; they show the screen's background art
// (the first picture that covers the design area) stretched over the whole window.
TEST_F(DirectorTest, LetterboxBarsShowTheScenesBackdropStretchedOverTheWindow) {
    RecordingRenderer r;
    TextureCache::instance().setRenderer(&r);
    Director::shared()->setRenderer(&r);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    Texture* art = TextureCache::instance().addPixels("#test/backdrop", 4, 4, pixels.data(), 1);
    // Stretch is the window size in design units over the design size, taken along the axis with
    // bars. For 1024x768 the scale is 1024 / 480 = 2.1333, the window is 768 / 2.1333 = 360 units
    // high, and 360 / 320 = 1.125. For 1600x600 it is 1600 / 1.875 / 480 = 1.778, whatever the
    // picture's own width of 720.
    struct Case {
        Size frame;
        Size picture;  // the background's size, centred
        bool drawn;
        float stretch;
    } cases[] = {
        {{1024, 768}, {480, 320}, true, 1.125f},               // 4:3: bars above and below
        {{1600, 600}, {720, 320}, true, 1600 / 1.875f / 480},  // wider: bars at the sides
        {{961, 640}, {480, 320}, true, 961 / 2.0f / 480},      // a one-pixel bar at the side
        {{960, 640}, {480, 320}, false, 1},                    // an exact fit has no bars
        {{1024, 768}, {300, 320}, false, 1},                   // nothing covers the design area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        View::shared()->setFrameSize(c.frame.width, c.frame.height);
        Layer* l = stage();
        Sprite* back = Sprite::createWithTexture(art);
        back->setScaleX(c.picture.width / 4);
        back->setScaleY(c.picture.height / 4);
        back->setPosition(240, 160);
        l->addChild(back, -1);
        // Shares the texture but covers just 4 by 4 units; if it were chosen instead, the corner
        // checks below would fail.
        l->addChild(Sprite::createWithTexture(art), 5);  // a small picture above it
        frames(1);
        ASSERT_EQ(r.overBars.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(r.overBars[0].texture, art);
        // The picture grows about its centre (240, 160) on both axes: in the first case the left
        // edge is 240 - 0.5 * 480 * 1.125 = -30 and the top 160 + 0.5 * 320 * 1.125 = 340.
        const Vec2 lo = r.overBars[0].v[0].pos, hi = r.overBars[0].v[3].pos;
        EXPECT_NEAR(lo.x, 240 - 0.5f * c.picture.width * c.stretch, 0.01f);
        EXPECT_NEAR(hi.y, 160 + 0.5f * c.picture.height * c.stretch, 0.01f);
    }
    Director::shared()->setRenderer(nullptr);
    TextureCache::instance().removeAll();
    TextureCache::instance().setRenderer(nullptr);
}

// The backdrop is looked for once a scene, but a picture that stops covering (hidden, moved away,
// removed) is not shown in the bars any longer: the next one is.
TEST_F(DirectorTest, TheBarsFollowTheBackdropWhenItIsHiddenMovedOrRemoved) {
    RecordingRenderer r;
    TextureCache::instance().setRenderer(&r);
    Director::shared()->setRenderer(&r);
    View::shared()->setFrameSize(1024, 768);
    const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    Texture* first = TextureCache::instance().addPixels("#test/backdrop1", 4, 4, pixels.data(), 1);
    Texture* second = TextureCache::instance().addPixels("#test/backdrop2", 4, 4, pixels.data(), 1);
    Layer* l = stage();
    Sprite* a = Sprite::createWithTexture(first);
    Sprite* b = Sprite::createWithTexture(second);
    for (Sprite* s : {a, b}) {
        // 4 * 120 by 4 * 80 is exactly 480 by 320, the least that covers the design area.
        s->setScaleX(120);
        s->setScaleY(80);
        s->setPosition(240, 160);
    }
    l->addChild(a, -2);
    l->addChild(b, -1);
    auto shown = [&]() -> const Texture* {
        frames(1);
        return r.overBars.empty() ? nullptr : r.overBars[0].texture;
    };
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(shown(), first);
    a->setVisible(false);
    EXPECT_EQ(shown(), second);
    a->setVisible(true);
    // Centred at 1000 it spans 760 to 1240, clear of the design's 0 to 480.
    a->setPosition(1000, 160);
    EXPECT_EQ(shown(), second) << "moved off, it covers no longer";
    b->removeFromParent(true);
    EXPECT_EQ(shown(), nullptr);
    a->setPosition(240, 160);
    // The call before found no picture at all; that result must not stick once `a` covers the area
    // again.
    EXPECT_EQ(shown(), first);
    Director::shared()->setRenderer(nullptr);
    TextureCache::instance().removeAll();
    TextureCache::instance().setRenderer(nullptr);
}
