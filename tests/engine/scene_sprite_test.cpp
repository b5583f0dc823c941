// Sprites: one quad each, premultiplied tint and opacity, texture rectangles, flips, 2x pictures
// and missing pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/SdlPlatform.h"
#include "render/GlRenderer.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

using namespace rl;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    // The cache gets the renderer before the first addPixels(). Both textures are made from the
    // same 64 × 32 white pixels and differ in their scale: 64 × 32 points for the first, 32 × 16
    // for the second.
    void SetUp() override {
        TextureCache::instance().setRenderer(&renderer);
        std::vector<uint8_t> px(64 * 32 * 4, 255);
        tex = TextureCache::instance().addPixels("scene-test/64x32", 64, 32, px.data(), 1);
        tex2x = TextureCache::instance().addPixels("scene-test/64x32@2x", 64, 32, px.data(), 2);
        root = Node::create();
        root->retain();
    }
    // Sprites go before the textures they show, and the textures before the renderer, which is a
    // member and dies with the fixture.
    void TearDown() override {
        root->release();
        AutoreleasePool::drain();
        TextureCache::instance().removeTexture(tex);
        TextureCache::instance().removeTexture(tex2x);
        TextureCache::instance().setRenderer(nullptr);
    }
    // Clearing first means the list holds the quads of the latest frame alone.
    void drawAll() {
        renderer.quads.clear();
        root->visit(renderer, Affine::identity(), 255);
    }
    test::RecordingRenderer renderer;
    Texture* tex = nullptr;
    Texture* tex2x = nullptr;
    Node* root = nullptr;
};

void expectPoint(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
}

}  // namespace

TEST_F(SpriteTest, TintAndOpacityArePremultipliedIntoTheVertexColours) {
    struct Case {
        Color3B color;
        uint8_t opacity, parentOpacity;
        Color4B want;
    };
    // Each channel is multiplied by alpha and cut to a whole number: 200 * 128 / 255 = 100, 100 *
    // 128 / 255 = 50 and 50 * 128 / 255 = 25. A parent at 51 brings white at full opacity down to
    // 51 in all four channels.
    const std::vector<Case> cases = {
        {{200, 100, 50}, 255, 255, {200, 100, 50, 255}},
        {{200, 100, 50}, 128, 255, {100, 50, 25, 128}},
        {{255, 255, 255}, 255, 51, {51, 51, 51, 51}},       // a parent's fade reaches the sprite
        {{200, 200, 200}, 255, 255, {200, 200, 200, 255}},  // the locked-item grey
        {{255, 0, 0}, 0, 255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        // The root is shared by the cases and keeps its opacity, so it is set each time, also when
        // it is 255.
        root->setOpacity(c.parentOpacity);
        root->removeAllChildren();
        root->addChild(s);
        drawAll();
        ASSERT_EQ(renderer.quads.size(), 1u);
        // All four corners carry the tint, so the quad has one even colour.
        for (const Vertex& v : renderer.quads[0].v) EXPECT_EQ(v.color, c.want);
    }
}

TEST_F(SpriteTest, EachSpriteIsOneQuadOfItsTexture) {
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(100 + 10 * i, 50);
        root->addChild(s);
    }
    // Added last and therefore drawn last, which makes it quad 3; blending is a property of the
    // quad and leaves the three before it alone.
    Sprite* additive = Sprite::createWithTexture(tex);
    additive->setBlendMode(BlendMode::Additive);
    root->addChild(additive);
    drawAll();
    ASSERT_EQ(renderer.quads.size(), 4u);
    for (const auto& q : renderer.quads) EXPECT_EQ(q.texture, tex);
    EXPECT_EQ(renderer.quads[0].blend, BlendMode::Premultiplied);
    EXPECT_EQ(renderer.quads[3].blend, BlendMode::Additive);
    // Anchor in the middle: a 64 × 32 picture at (100, 50) spans 68..132 × 34..66.
    const auto& v = renderer.quads[0].v;
    // The corners come in the order bottom left, bottom right, top left, top right. Other tests
    // rely on this when they take v[0] and v[3] as opposite corners.
    expectPoint(v[0].pos, {68, 34});
    expectPoint(v[1].pos, {132, 34});
    expectPoint(v[2].pos, {68, 66});
    expectPoint(v[3].pos, {132, 66});
}

TEST_F(SpriteTest, TextureRectAndFlipsChooseTheTextureCoordinates) {
    struct Case {
        bool flipX, flipY;
        Vec2 bottomLeft, topRight;  // uv, v running down the picture
    };
    // The rectangle starts at (16, 8) and is 32 × 16 in a 64 × 32 picture, so u runs from 16 / 64
    // = 0.25 to 48 / 64 = 0.75 and v from 8 / 32 = 0.25 to 24 / 32 = 0.75. A flip swaps the two
    // ends of its axis and leaves the positions alone.
    const std::vector<Case> cases = {
        {false, false, {0.25f, 0.75f}, {0.75f, 0.25f}},
        {true, false, {0.75f, 0.75f}, {0.25f, 0.25f}},
        {false, true, {0.25f, 0.25f}, {0.75f, 0.75f}},
        {true, true, {0.75f, 0.25f}, {0.25f, 0.75f}},
    };
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(tex, Rect(16, 8, 32, 16));
        EXPECT_EQ(s->getContentSize(), Size(32, 16));
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        root->removeAllChildren();
        root->addChild(s);
        drawAll();
        ASSERT_EQ(renderer.quads.size(), 1u);
        // Two opposite corners are enough, as between them they hold both ends of u and of v.
        expectPoint(renderer.quads[0].v[0].uv, c.bottomLeft);
        expectPoint(renderer.quads[0].v[3].uv, c.topRight);
    }
}

TEST_F(SpriteTest, ContentSizeIsInPoints) {
    Sprite* s = Sprite::createWithTexture(tex2x);
    // 64 × 32 pixels at scale 2 make 32 × 16 points. Each later setTexture() takes the size from
    // the new texture, and a null one leaves an empty sprite.
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    s->setTexture(tex);
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    s->setTexture(nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
}

TEST_F(SpriteTest, MissingPictureGivesAnEmptySpriteThatDrawsNothing) {
    std::vector<std::string> lines;
    // The sink refers to a local list, so it is removed as soon as the one call under test is
    // over.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    Sprite* s = Sprite::create("no-such-picture.png");
    setLogSink(nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("no-such-picture.png"), std::string::npos);
    root->addChild(s);
    drawAll();
    EXPECT_TRUE(renderer.quads.empty());
}

// On a real GL context: the picture's top row is drawn at the top, and a vertical flip swaps it.
TEST(SpriteGlTest, PictureIsUprightAndFlipsOnScreen) {
    // The video driver is chosen from the environment when SDL starts, so this has to come before
    // the platform is created; the last argument overrides a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowConfig cfg;
    cfg.width = 40;
    cfg.height = 40;
    cfg.visible = false;
    auto platform = SdlPlatform::create(cfg);
    if (!platform) GTEST_SKIP() << "no offscreen GL context";
    GlRenderer* gl = platform->glRenderer();
    // 1 × 2 picture: red row on top, blue row below.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};
    Texture* t = TextureCache::instance().addPixels("scene-test/red-over-blue", 1, 2, px.data(), 1);
    Node* root = Node::create();
    root->retain();
    Sprite* upright = Sprite::createWithTexture(t);
    // With the anchor in the corner, scaling by 10 makes the picture cover y 0..20, each of its
    // two rows 10 points high.
    upright->setAnchorPoint({0, 0});
    upright->setScale(10);  // 10 × 20 points at x 0..10
    Sprite* flipped = Sprite::createWithTexture(t);
    flipped->setAnchorPoint({0, 0});
    flipped->setScale(10);
    flipped->setPosition(20, 0);
    flipped->setFlipY(true);
    root->addChild(upright);
    root->addChild(flipped);
    gl->beginFrame(40, 40, {40, 40}, {0, 0, 0, 1});
    root->visit(*gl, Affine::identity(), 255);
    gl->endFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> out;
    ASSERT_TRUE(gl->readPixels(w, h, out));
    ASSERT_EQ(w, 40);
    // The rows read back start at the top, so y is turned round: y 15 of a height of 40 is row 24.
    // Each pixel is four bytes, with red first and blue at offset 2.
    auto red = [&](int x, int y) { return out[((h - 1 - y) * w + x) * 4]; };  // y from the bottom
    auto blue = [&](int x, int y) { return out[((h - 1 - y) * w + x) * 4 + 2]; };
    // y 15 falls in the upper row of each sprite and y 5 in the lower; x 5 is in the upright one
    // and x 25 in the flipped one, which starts at 20.
    EXPECT_GT(red(5, 15), 200);
    EXPECT_GT(blue(5, 5), 200);
    EXPECT_GT(blue(25, 15), 200);
    EXPECT_GT(red(25, 5), 200);
    // Nodes go first, then the cached textures, while the local platform and its GL context still
    // exist.
    root->release();
    AutoreleasePool::drain();
    TextureCache::instance().removeAll();
}

// A sprite keeps the quad of its last draw while nothing about it changes: every change must show
// in the next frame exactly as a sprite made afresh in that state draws it.
TEST_F(SpriteTest, AKeptQuadFollowsEveryChangeOfTheSprite) {
    // The change also gets the parent and a second texture, because a kept quad depends on more
    // than the sprite's own setters. Without captures the same function serves the kept and the
    // fresh sprite.
    struct Case {
        const char* what;
        void (*change)(Sprite*, Node* parent, Texture* other);
    };
    const std::vector<Case> cases = {
        {"colour",
         [](Sprite* s, Node*, Texture*) {
             s->setColor({255, 0, 0});
         }},
        {"opacity", [](Sprite* s, Node*, Texture*) { s->setOpacity(100); }},
        {"parent's opacity", [](Sprite*, Node* p, Texture*) { p->setOpacity(50); }},
        {"flip", [](Sprite* s, Node*, Texture*) { s->setFlipX(true); }},
        {"texture rect", [](Sprite* s, Node*, Texture*) { s->setTextureRect(Rect(8, 4, 16, 8)); }},
        {"texture", [](Sprite* s, Node*, Texture* other) { s->setTexture(other); }},
        {"content size",
         [](Sprite* s, Node*, Texture*) {
             s->setContentSize({20, 10});
         }},
        {"position", [](Sprite* s, Node*, Texture*) { s->setPosition(30, 40); }},
        {"rotation", [](Sprite* s, Node*, Texture*) { s->setRotation(30); }},
        {"parent moved", [](Sprite*, Node* p, Texture*) { p->setPosition(5, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->removeAllChildren();
        // A new parent for each case, so an opacity or position set by one change does not carry
        // over into the next.
        Node* parent = Node::create();
        Sprite* kept = Sprite::createWithTexture(tex);
        kept->setPosition(100, 50);
        parent->addChild(kept);
        root->addChild(parent);
        drawAll();
        drawAll();  // the second frame draws what it kept
        // The change comes after two unchanged frames, so a change the sprite failed to notice
        // would show the old quad in the next draw.
        c.change(kept, parent, tex2x);
        drawAll();
        ASSERT_EQ(renderer.quads.size(), 1u);
        const auto got = renderer.quads[0];

        root->removeAllChildren();
        Node* freshParent = Node::create();
        Sprite* fresh = Sprite::createWithTexture(tex);
        fresh->setPosition(100, 50);
        freshParent->addChild(fresh);
        root->addChild(freshParent);
        // The reference sprite is changed before its first draw, so it has nothing kept and shows
        // what the state should look like.
        c.change(fresh, freshParent, tex2x);
        drawAll();
        ASSERT_EQ(renderer.quads.size(), 1u);
        const auto want = renderer.quads[0];
        EXPECT_EQ(got.texture, want.texture);
        // Positions and texture coordinates get a small tolerance as they are floats; colours are
        // bytes and must match exactly.
        for (int i = 0; i < 4; ++i) {
            expectPoint(got.v[i].pos, want.v[i].pos);
            expectPoint(got.v[i].uv, want.v[i].uv);
            EXPECT_EQ(got.v[i].color, want.v[i].color);
        }
    }
}

// A sprite keeps its quad's texture coordinates in the page its picture is packed into: when the
// picture moves in the page (text packed again), the kept quad follows.
TEST_F(SpriteTest, AKeptQuadFollowsItsPictureMovingInItsPage) {
    std::vector<uint8_t> px(128 * 128 * 4, 255);
    Texture* page = TextureCache::instance().addPixels("scene-test/page", 128, 128, px.data(), 1);
    // Half by a quarter of a 128 × 128 page is 64 × 32 pixels, the size of the picture itself.
    tex->setAtlasRegion(page, Rect{0, 0, 0.5f, 0.25f});
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(100, 50);
    root->addChild(s);
    // Two draws before the move, so the sprite is already working from its kept quad when the
    // region changes under it.
    drawAll();
    drawAll();
    tex->setAtlasRegion(page, Rect{0.5f, 0.5f, 0.5f, 0.25f});
    drawAll();
    ASSERT_EQ(renderer.quads.size(), 1u);
    // Handed on in the picture's own coordinates, worked out from where it lies now.
    expectPoint(renderer.quads[0].v[0].uv, {0, 1});
    // A corner still kept from the old place would be (0, 0.25) in the page. Taken back through
    // the new region it gives (0 - 0.5) / 0.5 = -1 and (0.25 - 0.5) / 0.25 = -1 instead of (0, 1).
    expectPoint(renderer.quads[0].v[3].uv, {1, 0});
    // The picture leaves the page before the page is removed, because the fixture still owns and
    // removes the picture later.
    tex->setAtlasRegion(nullptr, {});
    TextureCache::instance().removeTexture(page);
}

// A node that keeps a local view hands its children's quads in its own space and its transform to
// the renderer; renderers without views still get the world positions.
TEST_F(SpriteTest, ALocalViewHandsInLocalPositionsAndItsTransform) {
    // Answering true from keepsViews() is what makes a node with a local view push its transform
    // instead of working it into the positions.
    struct ViewRecorder : test::RecordingRenderer {
        bool keepsViews() const override { return true; }
        void pushView(const Affine& m) override { views.push_back(m); }
        void popView() override { ++pops; }
        std::vector<Affine> views;
        int pops = 0;
    };
    Node* world = Node::create();
    world->setLocalView(true);
    world->setPosition(-1000, 20);
    Sprite* s = Sprite::createWithTexture(tex);
    // The numbers are chosen so the two spaces are far apart: the sprite's lower left corner is at
    // (1100 - 32, 50 - 16) = (1068, 34) in its parent and, after the move by (-1000, 20), at (68,
    // 54) in the world.
    s->setPosition(1100, 50);
    world->addChild(s);
    root->addChild(world);

    ViewRecorder views;
    root->visit(views, Affine::identity(), 255);
    ASSERT_EQ(views.quads.size(), 1u);
    ASSERT_EQ(views.views.size(), 1u);
    // One push needs one pop, or later nodes would be drawn under a view that is not theirs.
    EXPECT_EQ(views.pops, 1);
    expectPoint(views.quads[0].v[0].pos, {1068, 34});
    // Applying the pushed transform to the local corner has to give the same place as drawing
    // without views.
    expectPoint(views.views[0].apply(views.quads[0].v[0].pos), {68, 54});

    drawAll();  // the plain recorder keeps no views
    ASSERT_EQ(renderer.quads.size(), 1u);
    expectPoint(renderer.quads[0].v[0].pos, {68, 54});
}

namespace {
// A null renderer that keeps the vertices of every draw call of the frame.
struct SubmittedVertices : NullRenderer {
    std::vector<Vertex> got;
    // Visiting may gather quads before they are submitted, so the vertices are read once
    // endFrame() has been called. The list is emptied first and holds one frame.
    void frame(Node* root) {
        got.clear();
        beginFrame(200, 100, {200, 100}, {});
        root->visit(*this, Affine::identity(), 255);
        endFrame();
    }
    // The vertices come as a bare pointer, so they are copied out during the call: three quads
    // give 12 vertices. Texture and blend mode are not recorded, which also makes the split into
    // draw calls irrelevant.
    void submitQuads(const Texture*, BlendMode, const Vertex* v, int quads) override {
        got.insert(got.end(), v, v + static_cast<std::size_t>(quads) * 4);
    }
};

void expectSameVertices(const std::vector<Vertex>& got, const std::vector<Vertex>& want) {
    // A failed assertion leaves just this helper, which is enough to keep the loop from reading
    // past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        expectPoint(got[i].pos, want[i].pos);
        expectPoint(got[i].uv, want[i].uv);
        EXPECT_EQ(got[i].color, want[i].color) << i;
    }
}
}  // namespace

// A subtree that keeps its drawing hands in what it drew while nothing in it changes; any change
// anywhere in it (a hidden child shown, a child added, a grandchild moved, its own transform or
// opacity) shows in the next frame exactly as a subtree built afresh that way draws it.
TEST_F(SpriteTest, AKeptDrawingFollowsEveryChangeInItsSubtree) {
    // Plain pointers without ownership: once the parent is added to the root, the tree holds the
    // nodes, and removing it ends their use.
    struct Tree {
        Node* parent;
        Node* board;
        Sprite* a;
        Sprite* hidden;
        Node* inner;
        Sprite* deep;
    };
    // Both trees are built by the same steps, so a difference in the vertices can come only from
    // what was kept. The hidden sprite uses the 2x texture.
    auto build = [&](Texture* t, Texture* t2) {
        Tree tr;
        tr.parent = Node::create();
        tr.board = Node::create();
        tr.board->setKeepsDrawing(true);
        tr.board->setPosition(20, 10);
        tr.a = Sprite::createWithTexture(t);
        tr.a->setPosition(40, 30);
        tr.hidden = Sprite::createWithTexture(t2);
        tr.hidden->setVisible(false);
        tr.inner = Node::create();
        // A change below the inner node has to reach the outer drawing as well; if it refreshed
        // the inner one alone, the board would go on showing its old vertices.
        tr.inner->setKeepsDrawing(true);  // one kept drawing inside another
        tr.deep = Sprite::createWithTexture(t);
        tr.deep->setPosition(80, 20);
        tr.inner->addChild(tr.deep);
        tr.board->addChild(tr.a);
        tr.board->addChild(tr.hidden);
        tr.board->addChild(tr.inner);
        tr.parent->addChild(tr.board);
        return tr;
    };
    struct Case {
        const char* what;
        void (*change)(Tree&, Texture*);
    };
    // Adding, removing and reordering change which vertices come and in what order, which the
    // comparison notices because it goes index by index. Moving the first sprite to z 5 draws it
    // after the inner node.
    const std::vector<Case> cases = {
        {"nothing", [](Tree&, Texture*) {}},
        {"colour",
         [](Tree& t, Texture*) {
             t.a->setColor({0, 255, 0});
         }},
        {"hidden child shown", [](Tree& t, Texture*) { t.hidden->setVisible(true); }},
        {"grandchild moved", [](Tree& t, Texture*) { t.deep->setPosition(90, 25); }},
        {"grandchild's picture", [](Tree& t, Texture* other) { t.deep->setTexture(other); }},
        {"child added", [](Tree& t, Texture* other) { t.inner->addChild(Sprite::createWithTexture(other)); }},
        {"child removed", [](Tree& t, Texture*) { t.board->removeChild(t.a); }},
        {"z order", [](Tree& t, Texture*) { t.board->reorderChild(t.a, 5); }},
        {"board moved", [](Tree& t, Texture*) { t.board->setScale(1.5f); }},
        {"parent's opacity", [](Tree& t, Texture*) { t.parent->setOpacity(120); }},
        {"parent moved", [](Tree& t, Texture*) { t.parent->setPosition(3, 4); }},
    };
    SubmittedVertices r;
    // The cache is pointed at the local renderer for the length of this test and handed back to
    // the fixture's at the end, before the local one goes out of scope.
    TextureCache::instance().setRenderer(&r);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        root->removeAllChildren();
        Tree kept = build(tex, tex2x);
        // Placed while still hidden, in both trees alike, so that showing it later is the one
        // change the case makes.
        kept.hidden->setPosition(10, 60);
        root->addChild(kept.parent);
        r.frame(root);
        r.frame(root);  // drawn from what was kept
        c.change(kept, tex2x);
        r.frame(root);
        // A copy, since the next frame clears the list.
        const std::vector<Vertex> got = r.got;

        root->removeAllChildren();
        Tree fresh = build(tex, tex2x);
        fresh.hidden->setPosition(10, 60);
        // The reference tree has keeping turned off at both levels before its first draw, so it is
        // drawn in the ordinary way.
        fresh.board->setKeepsDrawing(false);
        fresh.inner->setKeepsDrawing(false);
        root->addChild(fresh.parent);
        c.change(fresh, tex2x);
        r.frame(root);
        expectSameVertices(got, r.got);
    }
    // The last tree goes while the renderer it was drawn with still exists.
    root->removeAllChildren();
    TextureCache::instance().setRenderer(&renderer);
}
