// Pictures of the result screen, the pause menu and the steering chooser, drawn by the GL renderer
// offscreen at two window sizes, for a person to look at. Runs only when RL_SCREENS_SHOTS names a
// folder to write them to, e.g.
//   RL_SCREENS_SHOTS=/tmp/shots SDL_VIDEODRIVER=offscreen game_tests --gtest_filter='ScreenShots*'
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "base/Language.h"
#include "hud/ChooseSteerLayer.h"
#include "hud/PauseLayer.h"
#include "hud/mainSceneHud.h"
#include "menus/PurchaseLayer.h"
#include "menus/SceneFlow.h"
#include "platform/Platform.h"
#include "race/PassLevelLayer.h"
#include "race/mainSceneLayer.h"
#include "render/Renderer.h"
#include "screens_rig.h"
#include "terrain/PRFilledPolygon.h"

// Draws the game's screens through a real GL renderer and saves each as a PNG. Each test loops
// over the window sizes and hands shoot() two callbacks: one builds the scene, the other runs
// frames and input up to the moment worth a picture. shoot() swaps the rig's null renderer for one
// on a hidden window and puts it back before that window goes. Language, coins and bridge answers
// outlive a shot, so the tests set them just before the shots that depend on them.
class ScreenShots : public ScreensTest {
protected:
    void SetUp() override {
        const char* dir = std::getenv("RL_SCREENS_SHOTS");
        // An empty value counts as unset. The skip returns before the base SetUp, so nothing of
        // the rig exists yet and TearDown has to know that.
        if (!dir || !*dir) GTEST_SKIP() << "set RL_SCREENS_SHOTS to a folder to draw the pictures";
        outDir = dir;
        // Makes only the last folder of the path; when it already exists the call fails and the
        // failure is ignored.
        mkdir(outDir.c_str(), 0755);
        ScreensTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked again
        // here.
        if (IsSkipped()) return;
        // Answering 0 to code 3 keeps showITWrapper from adding an ad layer over a screen.
        bridge.adAnswers[3] = 0;
    }
    void TearDown() override {
        // gtest calls TearDown after a skip too. When SetUp stopped before the base ran, oldRoot
        // is still empty, and the base would install that as the asset root for the tests that
        // follow.
        if (!IsSkipped()) ScreensTest::TearDown();
        setCurrentLanguageFor(false);
    }
    static void setCurrentLanguageFor(bool chinese) {
        rl::setCurrentLanguage(chinese ? rl::Language::Chinese : rl::Language::English);
    }

    // Builds the screen with `build` on a GL surface of w×h pixels, runs `setup` seconds of frames
    // with `then` in between, and writes the last frame to <dir>/<name>-<w>x<h>.png.
    void shoot(const std::string& name, int w, int h, const std::function<rl::Scene*()>& build,
               const std::function<void()>& then) {
        rl::Director* director = rl::Director::shared();
        // Scenes and textures of the previous renderer have to go before the new one is installed,
        // or the cache would hand null-renderer textures to GL.
        director->reset();
        rl::TextureCache::instance().removeAll();
        rl::WindowConfig cfg;
        cfg.width = w;
        cfg.height = h;
        cfg.visible = false;
        std::unique_ptr<rl::Platform> platform = rl::Platform::createWindowed(cfg);
        // On failure this leaves shoot() only, with the null renderer still installed; the test
        // goes on to its next shot.
        ASSERT_NE(platform, nullptr) << "no offscreen GL surface";
        rl::Renderer* gl = platform->renderer();
        // Set before the first frame, because readPixels runs after the last frame has ended.
        gl->setKeepLastFrame(true);
        director->setRenderer(gl);
        rl::TextureCache::instance().setRenderer(gl);
        // The layout follows the drawable size the platform reports, while the file name carries
        // the size that was asked for.
        useSurface(platform->drawableWidth(), platform->drawableHeight());

        director->runWithScene(build());
        frames(1);
        then();
        // Draws what `then` changed last, such as a moved layer, which would otherwise miss the
        // picture.
        frames(1);
        int pw = 0, ph = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(gl->readPixels(pw, ph, rgba));
        const std::string file =
            outDir + "/" + name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(rl::writePng(file, pw, ph, rgba)) << file;

        // Everything made with GL is dropped while `platform` still lives, as it is destroyed when
        // this function returns. The null renderer then replaces `gl`, so neither the director nor
        // the cache keeps a pointer to a dead renderer.
        director->reset();
        rl::TextureCache::instance().removeAll();
        director->setRenderer(&renderer());
        rl::TextureCache::instance().setRenderer(&renderer());
    }

    // The race result travels through GameManager, so it is written before the scene is built. The
    // shots use outcome 0 for a passed level, 1 for a failed one (failReason 1 for a crash, 0 for
    // time up) and 2 after level 90.
    static rl::Scene* result(int outcome, int level, int score, int failReason) {
        GameManager* gm = GameManager::sharedGameManager();
        gm->raceOutcome = outcome;
        gm->currentLevel = level;
        gm->lastScore = score;
        gm->failReason = failReason;
        gm->raceCoins = 12;
        return PassLevelLayer::scene();
    }

    std::string outDir;
    const std::pair<int, int> sizes[3] = {{1280, 720}, {1024, 768}, {1920, 1080}};
};

TEST_F(ScreenShots, ResultScreens) {
    for (auto [w, h] : sizes) {
        bridge.adAnswers[8] = 1;
        shoot(
            "result-passed", w, h, [] { return result(0, 7, 650, 0); },
            [] {
                // 2.7 s is 162 frames; the tap in the corner adds two, one for finger down and one
                // for finger up.
                seconds(2.7f);
                tap({2, 2});
            });
        shoot(
            "result-crash", w, h, [] { return result(1, 7, 0, 1); }, [] { seconds(1); });
        bridge.adAnswers[8] = 0;
        shoot(
            "result-timeup", w, h, [] { return result(1, 7, 0, 0); }, [] { seconds(1); });
        shoot(
            "result-last", w, h, [] { return result(2, 90, 480, 0); }, [] { seconds(4); });
        // Switched before shoot(), since the build step runs inside it, and switched back so the
        // next window size starts in English.
        setCurrentLanguageFor(true);
        shoot(
            "result-passed-zh", w, h, [] { return result(0, 7, 650, 0); }, [] { seconds(12); });
        setCurrentLanguageFor(false);
    }
}

TEST_F(ScreenShots, PauseMenuAndChooser) {
    for (auto [w, h] : sizes) {
        shoot(
            "pause", w, h,
            [] {
                GameManager::sharedGameManager()->currentLevel = 1;
                return mainSceneLayer::scene2();
            },
            [] {
                seconds(1);
                auto* race = screen<mainSceneLayer>();
                ASSERT_NE(race, nullptr);
                mainSceneHud* hud = race->hud;
                // Puts the menu up by hand: the race is frozen and the HUD buttons are off before
                // the menu is added, then menu, race and HUD are linked to each other.
                race->pauseSchedulerAndActions();
                hud->enableButtons(false);
                PauseLayer* menu = PauseLayer::node();
                menu->raceLayer = race;
                hud->addChild(menu, PauseLayer::kZOrder);
                hud->pauseLayer = menu;
                GameManager::sharedGameManager()->paused = true;
                seconds(0.5f);
            });
        shoot(
            "chooser", w, h, [] { return ChooseSteerLayer::scene(); }, [] { seconds(1); });
        setCurrentLanguageFor(true);
        shoot(
            "chooser-zh", w, h, [] { return ChooseSteerLayer::scene(); }, [] { seconds(1); });
        setCurrentLanguageFor(false);
    }
}

// The screens a new player walks through, at the window shapes players have (16:9, 4:3, full HD).
TEST_F(ScreenShots, EveryScreenAtCommonWindowSizes) {
    for (auto [w, h] : sizes) {
        // The scene functions are passed, not called: shoot() must run them after the GL renderer
        // is installed.
        shoot("splash", w, h, sceneForSplash, [] { seconds(0.5f); });
        shoot("mainmenu", w, h, sceneForMainMenu, [] { seconds(1); });
        shoot("about", w, h, sceneForAbout, [] { seconds(1); });
        shoot("chapters", w, h, sceneForChapters, [] { seconds(1); });
        shoot(
            "garage", w, h,
            [] {
                GameState::sharedGameState()->setCoins(1250);
                return sceneForGarage();
            },
            [] { seconds(1); });
        shoot(
            "garage-poor", w, h,
            [] {
                // Ten coins are below the lowest price in the catalogue, 200, so the purchase
                // tried below cannot be paid.
                GameState::sharedGameState()->setCoins(10);
                return sceneForGarage();
            },
            [] {
                seconds(1);
                if (auto* g = screen<PurchaseLayer>()) {
                    g->actionNext();
                    seconds(0.6f);
                    g->actionBuy();
                    seconds(0.3f);
                }
            });
        bridge.adAnswers[8] = 0;
        shoot(
            "result-passed", w, h, [] { return result(0, 7, 754, 0); },
            [] {
                seconds(2.7f);
                tap({2, 2});
            });
        bridge.adAnswers[8] = 1;
        shoot(
            "result-double", w, h, [] { return result(0, 7, 754, 0); },
            [] {
                seconds(1.2f);
                // The layer is looked up again for each press, because the frames in between run
                // the director and could change the running scene.
                if (auto* r = screen<PassLevelLayer>()) r->actionSix(nullptr);
                seconds(1.2f);
                if (auto* r = screen<PassLevelLayer>()) r->actionSix(nullptr);  // spent: says so
                seconds(0.3f);
            });
        bridge.adAnswers[8] = 0;
        // The race with what the HUD shows over it: coin messages at the bike, the clock's alert
        // and the time-out notice.
        shoot(
            "race-messages", w, h,
            [] {
                GameManager::sharedGameManager()->currentLevel = 1;
                return mainSceneLayer::scene2();
            },
            [] {
                seconds(1.3f);
                auto* race = screen<mainSceneLayer>();
                ASSERT_NE(race, nullptr);
                mainSceneHud* hud = race->hud;
                const rl::Vec2 at = race->moto->convertToWorldSpace({0, 0});
                // The messages start 0.15 s (9 frames) apart, so the picture catches them at three
                // different ages.
                for (int k = 0; k < 3; ++k) {
                    hud->ChangeCoins(at, 5);
                    seconds(0.15f);
                }
                hud->AlertClock();
                hud->showTimeOut();
                seconds(0.3f);
            });
        shoot(
            "race-modules", w, h,
            [] {
                GameManager::sharedGameManager()->currentLevel = 77;
                return mainSceneLayer::scene2();
            },
            [] {
                seconds(0.5f);
                auto* race = screen<mainSceneLayer>();
                ASSERT_NE(race, nullptr);
                // The camera stops over the first floating piece of ground.
                race->pauseSchedulerAndActions();
                for (PRFilledPolygon* p : findAll<PRFilledPolygon>(race)) {
                    // An empty polygon has no centre and would divide by zero below.
                    if (!p->getHasBorder() || p->getVertexCount() == 0) continue;
                    const float csf = rl::Director::shared()->getContentScaleFactor();
                    // The mean of the vertices serves as the centre; dividing by the content scale
                    // factor as well turns pixels into points.
                    rl::Vec2 c{};
                    for (int i = 0; i < p->getVertexCount(); ++i) c = c + p->getTriangleVertices()[i];
                    c = c * (1.0f / (csf * static_cast<float>(p->getVertexCount())));
                    // Shifts the layer so that the centre lands mid-window: in a 533×320 window a
                    // centre at (1000, 200) gives the position (-733.5, -40).
                    race->setPosition(0.5f * win().width - c.x, 0.5f * win().height - c.y);
                    break;
                }
            });
    }
}
