// The factory of the level classes.
#include "levels/particleLevels.h"

#include "base/Log.h"

namespace {
// Each instantiation is a plain function that allocates one level class, which lets the table hold
// different classes as pointers of a single type. It compiles only for classes that convert to
// mainSceneLayer*.
template <class Level>
mainSceneLayer* make() {
    return new Level();
}

using Maker = mainSceneLayer* (*)();
// The place in the table is the level number less one, so the entries must stay in level order:
// kLevels[6] makes particleLevel7. A new level goes at the end.
constexpr Maker kLevels[] = {
    make<particleLevel1>,  make<particleLevel2>,  make<particleLevel3>,  make<particleLevel4>,
    make<particleLevel5>,  make<particleLevel6>,  make<particleLevel7>,  make<particleLevel8>,
    make<particleLevel9>,  make<particleLevel10>, make<particleLevel11>, make<particleLevel12>,
    make<particleLevel13>, make<particleLevel14>, make<particleLevel15>, make<particleLevel16>,
    make<particleLevel17>, make<particleLevel18>, make<particleLevel19>, make<particleLevel20>,
    make<particleLevel21>, make<particleLevel22>, make<particleLevel23>, make<particleLevel24>,
    make<particleLevel25>, make<particleLevel26>, make<particleLevel27>, make<particleLevel28>,
    make<particleLevel29>, make<particleLevel30>, make<particleLevel31>, make<particleLevel32>,
    make<particleLevel33>, make<particleLevel34>, make<particleLevel35>, make<particleLevel36>,
    make<particleLevel37>, make<particleLevel38>, make<particleLevel39>, make<particleLevel40>,
    make<particleLevel41>, make<particleLevel42>, make<particleLevel43>, make<particleLevel44>,
    make<particleLevel45>, make<particleLevel46>, make<particleLevel47>, make<particleLevel48>,
    make<particleLevel49>, make<particleLevel50>, make<particleLevel51>, make<particleLevel52>,
    make<particleLevel53>, make<particleLevel54>, make<particleLevel55>, make<particleLevel56>,
    make<particleLevel57>, make<particleLevel58>, make<particleLevel59>, make<particleLevel60>,
    make<particleLevel61>, make<particleLevel62>, make<particleLevel63>, make<particleLevel64>,
    make<particleLevel65>, make<particleLevel66>, make<particleLevel67>, make<particleLevel68>,
    make<particleLevel69>, make<particleLevel70>, make<particleLevel71>, make<particleLevel72>,
    make<particleLevel73>, make<particleLevel74>, make<particleLevel75>, make<particleLevel76>,
    make<particleLevel77>, make<particleLevel78>, make<particleLevel79>, make<particleLevel80>,
    make<particleLevel81>, make<particleLevel82>, make<particleLevel83>, make<particleLevel84>,
    make<particleLevel85>, make<particleLevel86>, make<particleLevel87>, make<particleLevel88>,
    make<particleLevel89>, make<particleLevel90>,
};
}  // namespace

// Returns a newly allocated layer as a raw pointer; beyond the constructor nothing is called on it
// here.
mainSceneLayer* mainSceneLayer::createLevelLayer(int level) {
    // Taken from the table itself, so the range check follows when an entry is added; now it is
    // 90.
    constexpr int count = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);
    // Must come before the indexing: 0 or 91 would read outside the table. Both are logged and
    // become level 1, so the caller gets a layer for any number.
    if (level < 1 || level > count) {
        rl::log("race: there is no level %d; level 1 instead", level);
        level = 1;
    }
    // Level 90 calls kLevels[89].
    return kLevels[level - 1]();
}
