#pragma once
// The profile's share of every frame's end (the director's frame-end callback): how the writer's
// saves went is logged, a screen that is left has its changes written at once, and while saves
// fail each screen tells the player once that progress is not being kept.
void profileFrameUpkeep();
