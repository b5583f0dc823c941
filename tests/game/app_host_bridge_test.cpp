// The game's host calls without a host and through an installed bridge.
#include <gtest/gtest.h>

#include "app/HostBridge.h"
#include "state_support.h"

using statetest::FakeBridge;

TEST(HostBridgeTest, WithoutAHostTheGameGoesOn) {
    HostBridge::install(nullptr);
    EXPECT_EQ(HostBridge::current(), nullptr);
    EXPECT_EQ(findPackageNameJNI(), nullptr);
    for (int code = 1; code <= 8; ++code) EXPECT_EQ(geneADJNI(code), 1) << code;
    EXPECT_EQ(hasGSJNI(101), 1);
    EXPECT_EQ(hasGSJNI(102), 1);
    openURLJNI("https://example.org/");  // nothing to do, nothing breaks
    shareMEJNI();
}

TEST(HostBridgeTest, AnswersComeFromTheInstalledBridge) {
    FakeBridge bridge;
    bridge.package = "org.example.ridgeline";
    bridge.adAnswers = {{3, 0}, {8, 5}};
    bridge.gsAnswers = {{102, 0}};
    HostBridge::install(&bridge);
    EXPECT_EQ(HostBridge::current(), &bridge);

    EXPECT_STREQ(findPackageNameJNI(), "org.example.ridgeline");
    EXPECT_EQ(geneADJNI(3), 0);
    EXPECT_EQ(geneADJNI(8), 5);
    EXPECT_EQ(geneADJNI(7), 1);
    EXPECT_EQ(hasGSJNI(101), 1);
    EXPECT_EQ(hasGSJNI(102), 0);
    openURLJNI("https://example.org/privacy_policy.html");
    openURLJNI(nullptr);
    shareMEJNI();
    EXPECT_EQ(bridge.urls, std::vector<std::string>{"https://example.org/privacy_policy.html"});
    EXPECT_EQ(bridge.shares, 1);
    EXPECT_EQ(bridge.adCodes, (std::vector<int>{3, 8, 7}));

    // A host that cannot tell its package name answers null, not an empty string.
    bridge.package.clear();
    EXPECT_EQ(findPackageNameJNI(), nullptr);
    HostBridge::install(nullptr);
}
