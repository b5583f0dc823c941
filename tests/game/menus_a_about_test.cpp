// The About screen: its buttons and pages by language, the version line, the back key and the
// layouts of wide and tall windows.
#include "hud/ZoomButton.h"
#include "menus/AboutLayer.h"
#include "menus_a_support.h"
#include "render/Texture.h"
#include "scene/LabelTTF.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

using menustest::ScreenTest;

class AboutTest : public ScreenTest {
protected:
    AboutLayer* open() {
        start(AboutLayer::scene());
        return screen<AboutLayer>();
    }
    // The menus in the order they were added: main buttons, then legal buttons.
    static std::vector<rl::Menu*> menus(AboutLayer* about) {
        std::vector<rl::Menu*> out;
        for (rl::Node* child : about->getChildren())
            if (auto* m = dynamic_cast<rl::Menu*>(child)) out.push_back(m);
        return out;
    }
    static ZoomButton* button(rl::Menu* menu, std::size_t i) {
        return dynamic_cast<ZoomButton*>(menu->getChildren().at(i));
    }
};

TEST_F(AboutTest, MainButtonsVersionAndTheBuildCode) {
    AboutLayer* about = open();
    EXPECT_EQ(bridge.adCount(2), 1);
    std::vector<rl::Menu*> m = menus(about);
    ASSERT_EQ(m.size(), 2u);
    ASSERT_EQ(m[0]->childrenCount(), 3u);
    // Baked buttons, as on the other screens.
    const char* pictures[] = {"about_share.png", "about_moregames.png", "about_menu.png"};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(button(m[0], i), nullptr);
        EXPECT_EQ(button(m[0], i)->label->getString(), "");
        auto* image = dynamic_cast<rl::Sprite*>(button(m[0], i)->getNormalImage());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getTexture()->name(), pictures[i]);
    }
    ASSERT_NE(about->howTo, nullptr);
    EXPECT_EQ(about->howTo->getTexture()->name(), "howto.png");
    std::string version;
    for (rl::Node* child : about->getChildren())
        if (auto* l = dynamic_cast<rl::LabelTTF*>(child)) version = l->getString();
    EXPECT_EQ(version, "Version 3.61.69-M");

    tapNode(button(m[0], 0));
    EXPECT_EQ(bridge.shares, 1);
}

TEST_F(AboutTest, LegalButtonsAndPagesByLanguage) {
    struct Case {
        rl::Language lang;
        std::vector<std::string> legalPages;  // one per legal button, left to right
        std::string morePage;
    };
    const Case cases[] = {
        {rl::Language::English, {"/privacypolicy.html"}, "/"},
        {rl::Language::Chinese, {"/user_agreement.html", "/privacy_policy.html"}, "/index_cn.html"},
    };
    for (const Case& c : cases) {
        rl::setCurrentLanguage(c.lang);
        rl::Director::shared()->reset();
        bridge.urls.clear();
        std::vector<rl::Menu*> m = menus(open());
        ASSERT_EQ(m.size(), 2u);
        ASSERT_EQ(m[1]->childrenCount(), c.legalPages.size());
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.legalPages.size(); ++i) {
            EXPECT_EQ(button(m[1], i)->label->getString(), "") << "pictures only";
            tapNode(m[1]->getChildren()[i]);
            expected.push_back(std::string("https://") + menustest::kSite + c.legalPages[i]);
        }
        tapNode(m[0]->getChildren()[1]);
        expected.push_back(std::string("https://") + menustest::kSite + c.morePage);
        EXPECT_EQ(bridge.urls, expected);
    }
}

TEST_F(AboutTest, NoSiteNoPage) {
    struct Siteless : menustest::Bridge {
        std::string webSite() override { return ""; }
    } siteless;
    HostBridge::install(&siteless);
    std::vector<rl::Menu*> m = menus(open());
    tapNode(m[0]->getChildren()[1]);
    EXPECT_TRUE(siteless.urls.empty());
    EXPECT_TRUE(log.has("no web site known"));
    HostBridge::install(&bridge);
}

TEST_F(AboutTest, BackKeyAfterHalfASecondAndTheMenuButtonLeadToTheMainMenu) {
    open();
    frames(framesOf(0.5) - 3);
    back();
    EXPECT_EQ(runningScreen(), "AboutLayer");
    frames(2);
    back();
    EXPECT_EQ(runningScreen(), "fade");
    EXPECT_FALSE(screen<rl::Layer>() == nullptr);
    frames(framesOf(0.5) + 1);
    EXPECT_EQ(runningScreen(), "mainMenuLayer");

    rl::Director::shared()->reset();
    AboutLayer* about = open();
    tapNode(menus(about)[0]->getChildren()[2]);
    EXPECT_FALSE(about->isKeypadEnabled());
    frames(framesOf(0.5) + 1);
    EXPECT_EQ(runningScreen(), "mainMenuLayer");
}

TEST_F(AboutTest, WideAndTallLayoutsFitWithoutOverlapping) {
    struct Case {
        float w, h;
        float mainY, artY;  // fractions of the height
    };
    const Case cases[] = {
        {480, 320, 0.7f, 0.7f}, {533, 320, 0.7f, 0.7f},   {568, 320, 0.7f, 0.7f},
        {711, 320, 0.7f, 0.7f}, {320, 480, 0.45f, 0.75f}, {320, 568, 0.45f, 0.75f},
    };
    for (rl::Language lang : {rl::Language::English, rl::Language::Chinese}) {
        rl::setCurrentLanguage(lang);
        for (const Case& c : cases) {
            rl::Director::shared()->reset();
            setWindow(c.w * 2, c.h * 2, c.w, c.h);
            AboutLayer* about = open();
            const rl::Size win = rl::Director::shared()->getWinSize();
            std::vector<rl::Menu*> m = menus(about);
            EXPECT_FLOAT_EQ(m[0]->getPosition().y, c.mainY * win.height) << c.w << "x" << c.h;
            std::vector<const rl::Node*> parts;
            for (rl::Menu* menu : m)
                for (rl::Node* item : menu->getChildren()) parts.push_back(item);
            for (rl::Node* child : about->getChildren()) {
                if (dynamic_cast<rl::LabelTTF*>(child)) {
                    parts.push_back(child);
                    continue;
                }
                auto* sprite = dynamic_cast<rl::Sprite*>(child);
                if (sprite && sprite->getTexture() && sprite->getTexture()->name() != "background_game.png") {
                    if (sprite != about->howTo) {
                        EXPECT_FLOAT_EQ(sprite->getPosition().y, c.artY * win.height);
                    }
                    parts.push_back(sprite);
                }
            }
            ASSERT_GE(parts.size(), 8u);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                rl::Rect a = worldBox(parts[i]);
                EXPECT_TRUE(inside(a, win)) << c.w << "x" << c.h << " part " << i;
                for (std::size_t j = i + 1; j < parts.size(); ++j)
                    EXPECT_FALSE(overlap(a, worldBox(parts[j])))
                        << c.w << "x" << c.h << " parts " << i << ", " << j;
            }
        }
    }
}

}  // namespace
