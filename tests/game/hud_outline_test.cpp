// The track's miniature under the progress bar: every frame the HUD draws the race's way points as
// one open line, 2 points wide, in a half-transparent brown.
#include <gtest/gtest.h>

#include <vector>

#include "hud_rig.h"
#include "render/NullRenderer.h"

namespace {

// Keeps the line strips of the last frame, and the textures of its sprites in drawing order.
class LineRecorder : public rl::NullRenderer {
public:
    struct Strip {
        std::vector<rl::Vec2> points;
        float width;
        rl::Color4F color;
        size_t quadsBefore;  // sprites drawn before it in the frame
    };
    void beginFrame(int w, int h, rl::Size design, rl::Color4F clear) override {
        strips.clear();
        quads.clear();
        rl::NullRenderer::beginFrame(w, h, design, clear);
    }
    void drawQuad(const rl::Texture* texture, const rl::Vertex quad[4], rl::BlendMode blend) override {
        quads.push_back(texture);
        rl::NullRenderer::drawQuad(texture, quad, blend);
    }
    void drawBoundQuad(const rl::Texture* texture, const rl::Vertex quad[4], rl::BlendMode blend) override {
        quads.push_back(texture);
        rl::NullRenderer::drawBoundQuad(texture, quad, blend);
    }
    void drawLineStrip(const rl::Vec2* points, int count, float width, rl::Color4F color) override {
        strips.push_back({std::vector<rl::Vec2>(points, points + count), width, color, quads.size()});
        rl::NullRenderer::drawLineStrip(points, count, width, color);
    }
    // Where a texture was first drawn in the frame; the frame's sprite count when it was not.
    size_t firstQuadOf(const rl::Texture* texture) const {
        for (size_t i = 0; i < quads.size(); ++i)
            if (quads[i] == texture) return i;
        return quads.size();
    }
    std::vector<Strip> strips;
    std::vector<const rl::Texture*> quads;
};

}  // namespace

TEST_F(HudRaceTest, TheTrackMiniatureIsDrawnFromTheWayPointsEveryFrame) {
    LineRecorder recorder;
    for (int level : {1, 32}) {
        SCOPED_TRACE(level);
        RaceSetup s = setupFor(level);
        s.renderer = &recorder;
        start(s);
        ASSERT_GE(race()->wayPointCount, 2);
        for (int frame = 0; frame < 3; ++frame) {
            frames(1);
            std::vector<const LineRecorder::Strip*> outlines;
            for (const LineRecorder::Strip& st : recorder.strips)
                if (st.width == 2) outlines.push_back(&st);
            ASSERT_EQ(outlines.size(), 1u) << "one miniature a frame";
            const LineRecorder::Strip& line = *outlines.front();
            EXPECT_FLOAT_EQ(line.color.r, 120 / 255.0f);
            EXPECT_FLOAT_EQ(line.color.g, 82 / 255.0f);
            EXPECT_FLOAT_EQ(line.color.b, 21 / 255.0f);
            EXPECT_FLOAT_EQ(line.color.a, 128 / 255.0f);
            ASSERT_EQ(line.points.size(), static_cast<size_t>(race()->wayPointCount));
            for (int i = 0; i < race()->wayPointCount; ++i)
                EXPECT_EQ(line.points[i], race()->wayPoints[i]) << i;
            // Over the bar's picture and under the bike marker, or it cannot be seen.
            const size_t bar = recorder.firstQuadOf(hud()->progressBoard->getTexture());
            const size_t marker = recorder.firstQuadOf(hud()->progressMarker->getTexture());
            ASSERT_LT(bar, recorder.quads.size()) << "the bar is drawn";
            ASSERT_LT(marker, recorder.quads.size()) << "the marker is drawn";
            EXPECT_LT(bar, line.quadsBefore);
            EXPECT_LE(line.quadsBefore, marker);
        }
        // It lies along the progress bar, 250 × 10 points (way points closer than 10 to the one
        // before are left out, so the line may stop a little short of the end).
        const float cx = hud()->progressBoard->getPosition().x;
        const float bottom = 0.04f * win().height;
        EXPECT_NEAR(race()->wayPoints[0].x, cx - 125, 0.01f);
        EXPECT_GT(race()->wayPoints[race()->wayPointCount - 1].x, cx + 125 - 10);
        for (int i = 0; i < race()->wayPointCount; ++i) {
            EXPECT_LE(race()->wayPoints[i].x, cx + 125 + 0.01f);
            EXPECT_GE(race()->wayPoints[i].y, bottom - 0.01f);
            EXPECT_LE(race()->wayPoints[i].y, bottom + 10 + 0.01f);
        }
        fixture.reset();
    }
}

// The pause menu's buttons reach down over the progress bar: the bar, its marker and the miniature
// go while the menu is open and come back with the race.
TEST_F(HudRaceTest, ThePauseMenuHidesTheProgressBarAndTheMiniatureUntilTheRaceGoesOn) {
    LineRecorder recorder;
    RaceSetup s = setupFor(1);
    s.renderer = &recorder;
    start(s);
    frames(40);
    auto outlines = [&] {
        int n = 0;
        for (const LineRecorder::Strip& st : recorder.strips) n += st.width == 2;
        return n;
    };
    auto wayShown = [&] { return hud()->progressBoard->isVisible() && hud()->progressMarker->isVisible(); };
    ASSERT_TRUE(wayShown());
    ASSERT_EQ(outlines(), 1);

    hud()->actionPause();
    frames(2);
    ASSERT_NE(hud()->pauseLayer, nullptr);
    EXPECT_FALSE(hud()->progressBoard->isVisible());
    EXPECT_FALSE(hud()->progressMarker->isVisible());
    EXPECT_EQ(outlines(), 0);

    hud()->removePause();
    frames(1);
    EXPECT_TRUE(wayShown());
    EXPECT_EQ(outlines(), 1);
}
