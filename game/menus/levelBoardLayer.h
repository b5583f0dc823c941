#pragma once
// One page of the chapter selection: a wooden board with the nine level buttons of a chapter in a
// three-by-three grid and the chapter's caption. Open levels show their number and stars, locked
// ones a padlock; pressing an open level starts its race (through the steering chooser when the
// chapter screen asks for it). The page handles no touches itself: its buttons are menu items.
#include "base/Geometry.h"
#include "scene/Layer.h"

namespace rl {
class Ref;
}
class levelLayer;

class levelBoardLayer : public rl::Layer {
public:
    static constexpr int kLevelsPerChapter = 9;
    static constexpr int kChapterCount = 10;

    levelBoardLayer();
    // Builds the page of chapter 0..9; false when the base layer does not initialise.
    bool initWithChapterIndex(int index);
    void addAllLevels();
    // One level button centred at `at`, tagged with its level number.
    void addLevelAt(rl::Vec2 at, int level);
    // Handler of every level button (the sender's tag is the level).
    void actionEnterGame(rl::Ref* sender);

    int chapterIndex = 0;
    levelLayer* owner = nullptr;  // not retained: the chapter screen holds its pages
};
