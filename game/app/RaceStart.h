#pragma once
// Straight into a race, past the menus (the desktop's --level N --steer tilt|touch): the launch's
// first scene becomes the race of that level.

// level 1..90; steer 0 tilt, 1 touch, -1 keeps the current mode. False, with nothing changed, for
// a level outside 1..90.
bool startRaceDirect(int level, int steer);
// The player's sound setting, as the splash applies it (a setting never made counts as on); for
// launches that skip the splash.
void applySoundSetting();
// The direct race's level could not be built (its file missing or broken): the launch ended the
// director at once, and the host should exit with an error.
bool directRaceFailed();
