#pragma once
// Where the level files are at run time: the "levels" folder beside the built assets (the build
// puts both next to the executable), else the one beside the executable itself.
#include <string>

// A folder that overrides the search (tools and tests); empty restores it.
void setLevelDirectory(const std::string& dir);
// The folder in use, or empty when none holds level files.
std::string levelDirectory();
// The full path of a level's file, or empty when it is not there.
std::string levelFilePath(int level);
