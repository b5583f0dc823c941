// The main menu, the chapter selection, the garage and the result screen keep their buttons and
// texts whole and apart on every window shape the game supports (design widths 480 to 711: 4:3,
// 3:2, 16:9 and the widest) and in both languages.
//
// With RL_MENU_SHOTS=<folder> set, the same screens are also drawn through the GL renderer
// (offscreen) and written there as PNG files to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hud/ZoomButton.h"
#include "menus/PurchaseLayer.h"
#include "menus/levelBoardLayer.h"
#include "menus/levelLayer.h"
#include "menus/mainMenuLayer.h"
#include "menus_b_rig.h"
#include "platform/SdlPlatform.h"
#include "race/PassLevelLayer.h"
#include "render/GlRenderer.h"
#include "render/Renderer.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/ParallaxNode.h"

namespace {

// Opens the menu screens at a range of window shapes in both languages and checks that their
// buttons and texts stay inside the window and off each other. MenuLayoutTest takes a Surface as
// its parameter and applies size and language before a screen is built; the test then lets
// movements finish and calls expectTidy, which gathers nodes with collect, turns them into window
// rectangles with onScreen and compares them in pairs. MenuShots takes the same route through a
// real GL renderer and saves what it draws, and is skipped unless a folder is given.
struct Surface {
    int w, h;
    rl::Language lang;
};

std::string nameOf(const Surface& s) {
    // Gives for example 1280x720_zh. It names both the test instances and the pictures, so it
    // keeps to letters, digits and underscores, as googletest demands, and two surfaces in the
    // list must not produce the same name.
    return std::to_string(s.w) + "x" + std::to_string(s.h) +
           (s.lang == rl::Language::Chinese ? "_zh" : "_en");
}

// The window rectangle a node covers.
rl::Rect onScreen(const rl::Node* n) {
    // All four corners are transformed, not just two, because a rotated node can have its extremes
    // at any of them. The result is the upright box around the node: 100x20 turned by 90 degrees
    // covers 20x100.
    const rl::Affine m = n->nodeToWorldTransform();
    const rl::Size s = n->getContentSize();
    const rl::Vec2 c[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({0, s.height}),
                           m.apply({s.width, s.height})};
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (const rl::Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool shownOnScreen(const rl::Node* n) {
    // A node counts as shown only if every ancestor is visible too, so the walk goes up to the
    // root.
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Buttons and texts on show: menu items (not the sub-items of a toggle) and labels outside buttons.
void collect(rl::Node* root, std::vector<rl::Node*>& out) {
    for (rl::Node* child : root->getChildren()) {
        if (!shownOnScreen(child)) continue;
        if (dynamic_cast<rl::MenuItem*>(child)) {
            // The walk stops at a button: its own label or picture lies on it by design and would
            // otherwise be reported as an overlap.
            out.push_back(child);
            continue;
        }
        if (auto* label = dynamic_cast<rl::LabelTTF*>(child)) {
            // An empty label shows nothing and is left out; a label's children are not searched
            // either.
            if (!label->getString().empty()) out.push_back(child);
            continue;
        }
        collect(child, out);
    }
}

class MenuLayoutTest : public MenuScreensTest, public ::testing::WithParamInterface<Surface> {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        surface(GetParam().w, GetParam().h);
        rl::setCurrentLanguage(GetParam().lang);
    }

    // Every button and text under the roots inside the window and none on top of another.
    static void expectTidy(const std::vector<rl::Node*>& roots, const char* what) {
        SCOPED_TRACE(what);
        std::vector<rl::Node*> items;
        // Nodes from all the roots go into one list, so a button under one root is also compared
        // with those under another.
        for (rl::Node* root : roots) collect(root, items);
        const rl::Size w = win();
        const rl::Rect window(0, 0, w.width, w.height);
        std::vector<rl::Rect> boxes;
        for (rl::Node* n : items) {
            const rl::Rect r = onScreen(n);
            boxes.push_back(r);
            // The box is upright, so two opposite corners inside the window mean that the whole
            // box is inside.
            EXPECT_TRUE(window.containsPoint(r.origin) && window.containsPoint({r.maxX(), r.maxY()}))
                << rl::classNameOf(*n) << " at " << r.origin.x << "," << r.origin.y << " size "
                << r.size.width << "x" << r.size.height << " is cut off by the " << w.width << "x" << w.height
                << " window";
        }
        // Starting j after i compares each pair once and never a box with itself.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const rl::Rect& a = boxes[i];
                const rl::Rect& b = boxes[j];
                // The shared width is the smaller right edge minus the larger left edge, negative
                // when the boxes are apart. Both directions must exceed half a unit to count:
                // spans 0 to 100 and 99.7 to 180 share 0.3 and pass as touching.
                const float ox = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
                const float oy = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
                EXPECT_FALSE(ox > 0.5f && oy > 0.5f)
                    << "overlap of " << ox << "x" << oy << " at " << std::max(a.minX(), b.minX()) << ","
                    << std::max(a.minY(), b.minY());
            }
    }
};

TEST_P(MenuLayoutTest, ChapterSelection) {
    state()->setScore(30, 450);
    levelLayer* l = show<levelLayer>(levelLayer::scene());
    frames(2);
    // The fixed buttons and the centred page (its neighbours peek in from the sides on purpose).
    expectTidy({l->fixedLayer, l->pages[l->currentChapter()].get()}, "chapter 4");
    l->actionClear();
    frames(2);
    // The notice covers the screen: its own parts only.
    rl::Node* notice = nullptr;
    // The notice is found as the child with the highest z-order; among equals the first one wins.
    // Another child placed above it would be checked instead.
    for (rl::Node* c : l->getChildren())
        if (!notice || c->getZOrder() > notice->getZOrder()) notice = c;
    expectTidy({notice}, "clear notice");
}

TEST_P(MenuLayoutTest, Garage) {
    // Five digits make the coin text wide, which is the harder case for the layout.
    state()->setCoins(12345);
    PurchaseLayer* g = show<PurchaseLayer>(PurchaseLayer::scene());
    // The more-coins button appears only after about half a second; without the wait it would be
    // missing from the check.
    seconds(0.6f);
    ASSERT_NE(g->moreCoinsButton, nullptr);
    // The positions must rise, since the loop below only steps forward; for 1 it does not step at
    // all.
    for (int index : {1, 13, 18}) {
        while (g->currentIndex < index) g->actionNext();
        seconds(0.6f);
        expectTidy({g}, ("product " + std::to_string(index)).c_str());
    }
}

TEST_P(MenuLayoutTest, MainMenu) {
    mainMenuLayer* m = show<mainMenuLayer>(mainMenuLayer::scene());
    seconds(1.5f);
    ASSERT_NE(m, nullptr);
    expectTidy({m}, "main menu");
}

TEST_P(MenuLayoutTest, ResultScreen) {
    GameManager* gm = GameManager::sharedGameManager();
    // Outcome 0 is a pass, 1 a failure and 2 the last level passed; for a failure, failReason 1 is
    // a crash and 0 is time up. The video answer decides whether a passed result offers the video
    // or sharing.
    struct Case {
        int outcome, failReason, videoAnswer;
        const char* what;
    } cases[] = {
        {0, 0, 0, "passed, share"}, {0, 0, 1, "passed, video"}, {2, 0, 1, "last level"},
        {1, 1, 1, "crashed"},       {1, 0, 0, "time up"},
    };
    for (const Case& c : cases) {
        // The result screen takes its race data from this shared manager, so the fields are filled
        // in before the scene is made.
        gm->raceOutcome = c.outcome;
        gm->failReason = c.failReason;
        gm->currentLevel = c.outcome == 2 ? 90 : 7;
        gm->lastScore = 1754;  // the widest score the board shows
        gm->raceCoins = 12;
        bridge.adAnswers[8] = c.videoAnswer;
        PassLevelLayer* r = show<PassLevelLayer>(PassLevelLayer::scene());
        ASSERT_NE(r, nullptr);
        seconds(3);  // the count-up done, the stars popped
        std::vector<rl::Node*> parts{r};
        expectTidy(parts, c.what);
        // The pictures that are not buttons keep off the buttons too.
        std::vector<rl::Node*> items;
        collect(r, items);
        // The casts give the list one element type. Which pictures exist depends on the outcome,
        // so null entries are skipped.
        for (rl::Node* picture : {static_cast<rl::Node*>(r->bikePicture), static_cast<rl::Node*>(r->notice),
                                  static_cast<rl::Node*>(r->stars[0]), static_cast<rl::Node*>(r->stars[2])}) {
            if (!picture) continue;
            const rl::Rect p = onScreen(picture);
            for (rl::Node* n : items) {
                const rl::Rect b = onScreen(n);
                const float ox = std::min(p.maxX(), b.maxX()) - std::max(p.minX(), b.minX());
                const float oy = std::min(p.maxY(), b.maxY()) - std::max(p.minY(), b.minY());
                // Items directly on the score board are exempt, as they may lie under a picture
                // that reaches over the board; the score label has its own check below.
                EXPECT_FALSE(ox > 0.5f && oy > 0.5f && n->getParent() != r->scoreBoard)
                    << c.what << ": " << rl::classNameOf(*picture) << " over " << rl::classNameOf(*n);
            }
        }
        // The score stays in the board's recess, clear of the trophy.
        if (r->scoreBoard) {
            const rl::Rect label = onScreen(r->scoreBoard->label);
            const rl::Rect board = onScreen(r->scoreBoard);
            // The trophy's part at the left is taken to be as wide as the board is high: with a
            // board at x 100 and a height of 60, the label may start at 160 or later.
            EXPECT_GE(label.minX(), board.minX() + r->scoreBoard->getContentSize().height) << c.what;
            EXPECT_LE(label.maxX(), board.maxX()) << c.what;
        }
        // The screen is taken down before the next case rewrites the manager and builds its own.
        rl::Director::shared()->reset();
    }
}

// 1600x720 and 2400x1080 have the same 20:9 shape at different pixel sizes. Chinese runs on three
// of the sizes: the narrowest shape, 16:9 and the widest.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, MenuLayoutTest,
    ::testing::Values(Surface{1024, 768, rl::Language::English}, Surface{960, 640, rl::Language::English},
                      Surface{1280, 720, rl::Language::English}, Surface{800, 480, rl::Language::English},
                      Surface{1600, 720, rl::Language::English}, Surface{2400, 1080, rl::Language::English},
                      Surface{1024, 768, rl::Language::Chinese}, Surface{1280, 720, rl::Language::Chinese},
                      Surface{2400, 1080, rl::Language::Chinese}),
    [](const auto& info) { return nameOf(info.param); });

// ---- pictures to look at (only with RL_MENU_SHOTS set)

class MenuShots : public MenuScreensTest {
protected:
    void SetUp() override {
        const char* dir = std::getenv("RL_MENU_SHOTS");
        // An empty value counts as unset. The skip returns before the base SetUp, so no rig is
        // built when no pictures are wanted.
        if (!dir || !*dir) GTEST_SKIP() << "set RL_MENU_SHOTS to a folder to draw the screens";
        folder = dir;
        MenuScreensTest::SetUp();
    }
    void TearDown() override {
        // The platform owns the renderer, so it is released only after the base has cleaned up.
        // googletest runs TearDown after a skip too, when the platform is still null.
        MenuScreensTest::TearDown();
        platform.reset();
    }
    // A GL context of the surface's size; the screens draw through it from now on.
    bool useGl(int w, int h) {
        // The order matters: scenes go first, then the cached textures, and only then the platform
        // whose renderer they were made with.
        rl::Director::shared()->reset();
        rl::TextureCache::instance().removeAll();
        platform.reset();
        rl::WindowConfig cfg;
        cfg.width = w;
        cfg.height = h;
        cfg.visible = false;
        platform = rl::SdlPlatform::create(cfg);
        if (!platform) return false;
        // Both the director and the texture cache need the new renderer, or one of them would keep
        // using the one just destroyed.
        rl::Director::shared()->setRenderer(platform->renderer());
        rl::TextureCache::instance().setRenderer(platform->renderer());
        surface(w, h);
        return true;
    }
    void shot(const std::string& name) {
        // Draws one frame first so that the pixels read back show the current state of the screen.
        frames(1);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(platform->renderer()->readPixels(w, h, rgba));
        ASSERT_TRUE(rl::writePng(folder + "/" + name + ".png", w, h, rgba));
    }
    std::string folder;
    std::unique_ptr<rl::SdlPlatform> platform;
};

TEST_F(MenuShots, ChaptersBoardsAndGarage) {
    // SDL reads this variable when its video part starts, so it has to be set before the first
    // platform is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (Surface s : {Surface{1280, 720, rl::Language::English}, Surface{800, 480, rl::Language::English},
                      Surface{1280, 720, rl::Language::Chinese}, Surface{800, 480, rl::Language::Chinese}}) {
        const std::string tag = nameOf(s);
        profile = std::make_unique<statetest::SharedProfile>();
        rl::setCurrentLanguage(s.lang);
        ASSERT_TRUE(useGl(s.w, s.h));
        // Chapter 2 with passed levels of every star count, open and locked ones.
        const int scores[] = {650, 500, 320, 200, 610, 460, 305, 700, 550, 480, 310, 65535};
        for (int i = 0; i < 12; ++i) state()->setScore(i + 1, scores[i]);
        levelLayer* l = show<levelLayer>(levelLayer::scene());
        seconds(0.2f);
        shot("chapters_" + tag + "_2");
        l->actionChapter(l->dotButtons[0]);
        seconds(0.6f);
        shot("chapters_" + tag + "_1");
        // Halfway through a drag: the pages shrink away from the centre.
        input().touchDown(1, {0.9f * win().width, 0.85f * win().height});
        frames(1);
        input().touchMove(1, {0.9f * win().width - 130, 0.85f * win().height});
        seconds(0.1f);
        shot("chapters_" + tag + "_drag");
        input().touchUp(1, {0.9f * win().width - 130, 0.85f * win().height});
        seconds(0.6f);
        l->actionChapter(l->dotButtons[9]);
        seconds(2.1f);
        shot("chapters_" + tag + "_10");
        l->actionClear();
        seconds(0.1f);
        shot("chapters_" + tag + "_clear");

        rl::Director::shared()->reset();
        state()->setCoins(1250);
        PurchaseLayer* g = show<PurchaseLayer>(PurchaseLayer::scene());
        seconds(0.6f);
        shot("garage_" + tag + "_1");
        for (int index : {2, 13, 16}) {
            while (g->currentIndex < index) g->actionNext();
            seconds(0.6f);
            shot("garage_" + tag + "_" + std::to_string(index));
        }
        // A quarter of a second catches the products on their way; the pictures before it wait 0.6
        // seconds for them to come to rest.
        g->actionNext();
        seconds(0.25f);
        shot("garage_" + tag + "_sliding");
    }
}

}  // namespace
