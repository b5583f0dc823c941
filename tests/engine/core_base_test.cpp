// Base services: log lines and their sink, asset lookup with the 2x twin, and the pool draining
// objects that autorelease others as they die.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Files.h"
#include "base/Language.h"
#include "base/Log.h"
#include "base/Ref.h"

using namespace rl;

namespace {

// Checks the base services: formatted log lines sent to a replaceable sink, asset paths resolved
// under a root with a hi-res twin, the autorelease pool, and the current language. Sink, asset
// root and language outlive a single test, so a test that changes one undoes it before it returns.
// Chain serves the pool test: a dying object hands the next one to the pool, so a drain has to
// keep going while its own releases add work.
struct Chain : Ref {
    Chain* next = nullptr;  // handed to the pool when this one dies
    static Chain* make() {
        auto* c = new Chain;
        c->autorelease();
        return c;
    }
    ~Chain() override {
        if (next) next->autorelease();
    }
};

}  // namespace

TEST(CoreBase, LogWritesOneLinePerCallIntoTheSink) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    log("scount:%d", 7);
    // A trailing newline in the format is dropped, so the sink gets the bare line.
    log("ridercollide:%d\n", 2);
    const std::string longText(2000, 'x');
    log("can not open file %s", longText.c_str());
    // The sink captures `lines` by reference, so it has to go before the vector does.
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "scount:7");
    EXPECT_EQ(lines[1], "ridercollide:2");
    EXPECT_EQ(lines[2], "can not open file " + longText);
}

TEST(CoreBase, AssetsAreFoundUnderTheRootAndThe2xFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("rl-core-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "2x");
    std::ofstream(root / "both.png") << "1x";
    std::ofstream(root / "2x" / "both.png") << "2x";
    std::ofstream(root / "plain.png") << "1x";
    const std::string oldRoot = FileUtils::assetRoot();
    FileUtils::setAssetRoot(root.string());

    struct Case {
        const char* name;
        bool hiRes;
        std::string path;
        float scale;
    };
    const Case cases[] = {
        {"both.png", false, (root / "both.png").string(), 1},
        {"both.png", true, (root / "2x" / "both.png").string(), 2},
        {"plain.png", true, (root / "plain.png").string(), 1},
        {"missing.png", true, "", 1},
        {"", false, "", 1},
    };
    for (const Case& c : cases) {
        // Starts at 0, a value no case expects, so a lookup that finds nothing must still write 1.
        float scale = 0;
        EXPECT_EQ(FileUtils::fullPathForAsset(c.name, c.hiRes, &scale), c.path) << c.name << " " << c.hiRes;
        EXPECT_EQ(scale, c.scale) << c.name;
    }
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(FileUtils::readFile(FileUtils::fullPathForAsset("both.png", true), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "2x");
    // The vector still holds the bytes of the earlier read, so a failed read has to empty it.
    EXPECT_FALSE(FileUtils::readFile((root / "missing.png").string(), bytes));
    EXPECT_TRUE(bytes.empty());

    FileUtils::setAssetRoot(oldRoot);
    fs::remove_all(root);
}

TEST(CoreBase, DrainReleasesObjectsAutoreleasedByDyingObjects) {
    const long base = Ref::liveObjects();
    Chain* first = Chain::make();
    Chain* second = new Chain;  // owned by `first` until it dies
    first->next = second;
    // Neither this object nor `second` is in the pool yet: drain frees `first`, whose destructor
    // adds `second`, whose destructor adds this one, all within one call.
    second->next = new Chain;
    EXPECT_EQ(Ref::liveObjects(), base + 3);
    AutoreleasePool::drain();
    EXPECT_EQ(Ref::liveObjects(), base);
    EXPECT_EQ(AutoreleasePool::pending(), 0u);
}

TEST(CoreBase, LanguageIsWhatTheHostSet) {
    const Language old = currentLanguage();
    setCurrentLanguage(Language::Chinese);
    EXPECT_EQ(currentLanguage(), Language::Chinese);
    setCurrentLanguage(old);
}
