// The wreck's fire burst and the game's zoom button.
#include "actions/Actions.h"
#include "bike_rig.h"
#include "hud/ZoomButton.h"
#include "hud/littleExplosion.h"
#include "scene/Menu.h"
#include "scene/Scene.h"

namespace {

// The rig's SetUp resets the shared director before every test, so a test that needs frames has to
// call stage() itself.
class EffectsTest : public BikeRig {
protected:
    // A running scene, so that actions and particles advance with the frames. Make it before the
    // nodes it is to hold: its first frame empties the autorelease pool.
    rl::Node* stage() {
        rl::Scene* s = rl::Scene::create();
        rl::Director::shared()->runWithScene(s);
        frames(1);
        return s;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) rl::Director::shared()->mainLoop();
    }
};

}  // namespace

TEST_F(EffectsTest, ExplosionBurstsAboutSeventeenFireParticlesInAFifthOfASecond) {
    rl::Node* scene = stage();
    littleExplosion* e = littleExplosion::create(50);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->getDuration(), 0.2f);
    // 50 / 0.592 is about 84.5 particles a second; over the 0.2 s duration that gives 16.9, hence
    // the 17 below, with one either way for frame rounding.
    EXPECT_FLOAT_EQ(e->getEmissionRate(), 50 / 0.592f);
    EXPECT_TRUE(e->isBlendAdditive());
    ASSERT_NE(e->getTexture(), nullptr);
    EXPECT_EQ(e->getTexture()->name(), "fire.png");
    EXPECT_EQ(e->getPosition(), (rl::Vec2{240, 0}));  // half the window's width until placed

    // Until the scene holds it, only the autorelease pool keeps the burst alive, so this must come
    // before the next frame.
    scene->addChild(e);
    frames(30);
    EXPECT_NEAR(e->getEmittedCount(), 17, 1);
    EXPECT_FALSE(e->isActive());
    // A count of zero yields null instead of an empty burst, so a caller has to check the result.
    EXPECT_EQ(littleExplosion::create(0), nullptr);
}

TEST_F(EffectsTest, PressZoomsAndARepeatedPressNeverLeavesTheButtonEnlarged) {
    rl::Node* scene = stage();
    ZoomButton* b = ZoomButton::initFromNormalImage3("menu.png", "Back", 14, nullptr);
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    ASSERT_NE(b->label, nullptr);
    EXPECT_EQ(b->label->getColor(), (rl::Color3B{255, 226, 4}));
    EXPECT_EQ(b->label->getZOrder(), 100);
    EXPECT_EQ(b->label->getPosition(),
              (rl::Vec2{b->getContentSize().width / 2, b->getContentSize().height / 2}));

    b->selected();
    frames(6);
    EXPECT_FLOAT_EQ(b->getScale(), 1.2f);
    // Slide off and press again mid-zoom: the new zoom starts from the resting scale.
    b->unselected();
    // Half of the six frames the full zoom was given above, so the scale is still between 1 and
    // 1.2 here. Taking that as the resting scale would make the button grow with every repeated
    // press.
    frames(3);
    b->selected();
    EXPECT_FLOAT_EQ(b->restScale, 1.0f);
    b->unselected();
    frames(1);
    // Press and release with no frame between them: the release must win over a zoom that has not
    // advanced yet.
    b->selected();
    b->unselected();
    frames(10);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);

    // The factor is read at the press, so a change after creation counts from the next one.
    b->zoomFactor = 1.1f;
    b->selected();
    frames(10);
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    b->unselected();
    b->noZoom = true;
    // Lets the release from 1.1 finish first, so that the 1.0 below shows the press itself did not
    // zoom.
    frames(10);
    b->selected();
    frames(10);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
}

TEST_F(EffectsTest, ButtonWithAPressedPictureSwapsInsteadOfGrowing) {
    rl::Node* scene = stage();
    ZoomButton* b = ZoomButton::itemFromNormalImage4("menu.png", "play.png", nullptr);
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    b->selected();
    frames(10);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_TRUE(b->getSelectedImage()->isVisible());
    b->setScale(1.5f);  // the release still goes back to the resting scale
    b->unselected();
    frames(10);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    EXPECT_EQ(ZoomButton::itemFromNormalImage4("no-such-button.png", "", nullptr), nullptr);
}

TEST_F(EffectsTest, LevelButtonShowsItsNumberStarsAndHidesTheNumberWhileLocked) {
    struct StarCase {
        int count;
        int yellow;
    };
    // A count of 4 lights no star at all; it is not clamped to three.
    for (StarCase c : {StarCase{0, 0}, StarCase{1, 1}, StarCase{2, 2}, StarCase{3, 3}, StarCase{4, 0}}) {
        SCOPED_TRACE(c.count);
        // No frame runs in this test, so the pool keeps these buttons alive without a parent.
        ZoomButton* b = ZoomButton::initFromNormalImage2("menu.png", 17, c.count, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->label->getString(), "17");
        // Above the middle, which leaves room for the row of stars at height 10.
        EXPECT_FLOAT_EQ(b->label->getPosition().y, b->getContentSize().height * 0.6f);
        int yellow = 0;
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(b->stars[i], nullptr);
            EXPECT_EQ(b->stars[i]->getPosition(), (rl::Vec2{12.0f * (i + 1), 10}));
            yellow += b->stars[i]->getTexture()->name() == "yellowstar.png";
        }
        EXPECT_EQ(yellow, c.yellow);
    }

    ZoomButton* b = ZoomButton::initFromNormalImage2("menu.png", 5, 0, nullptr);
    b->hideLabelWhenDisabled = true;
    b->setEnabled(false);
    EXPECT_FALSE(b->label->isVisible());
    // The colour is dimmed even while the label is hidden.
    EXPECT_EQ(b->label->getColor(), (rl::Color3B{190, 170, 2}));
    EXPECT_EQ(b->getColor(), (rl::Color3B{200, 200, 200}));
    // Enabling through this second setter must undo everything setEnabled(false) did: visibility,
    // label colour and picture tint.
    b->setIsEnabled(true);
    EXPECT_TRUE(b->label->isVisible());
    EXPECT_EQ(b->label->getColor(), (rl::Color3B{255, 226, 4}));
    EXPECT_EQ(b->getColor(), (rl::Color3B{255, 255, 255}));
}
