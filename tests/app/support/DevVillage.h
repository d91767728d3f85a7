// DevVillage: a developer's village for looking at every screen: the tutorial done (every tab
// open), half the technologies researched (the research tab still offers the rest), every
// building, weapon and tool owned in numbers of four to six digits, stores raised by them and
// filled, villagers at work, god power a few levels up. Written into a writable folder through
// the game's own start-up and save code (the store encrypted with that folder's installation
// key), so `tilvane --writable <folder>` plays it.
//
// A tool for people working on the game (tests/app/tools/DevVillageMain.cpp and the tests),
// never part of the game: a player has no way to it.
#pragma once

#include "zkextension/NumberNotation.h"

#include <string>

namespace apptest {

struct DevVillageResult {
  bool ok = false;
  std::string error;  // why nothing was written
  int technologies = 0, items = 0;
};

// Starts the game headless over `assets` with `writable` as its folder (the installation key
// made there when missing), plays the village into being and saves it. The managers the start-up
// made are dropped again. The player's number notation is set to `notation`, so that every screen
// can be looked at in each. Main thread; the process's engine and managers must not be in use.
DevVillageResult writeDevVillage(const std::string& assets, const std::string& writable,
                                 zkextension::NumberNotation notation = zkextension::NumberNotation::Short);

// What the game finds when it starts on that folder (the same headless start-up).
struct DevVillageSeen {
  std::string error;
  int tabsUnlocked = 0, technologies = 0;
  double largestStore = 0;
  std::string accountName;
};
DevVillageSeen openDevVillage(const std::string& assets, const std::string& writable);

}  // namespace apptest
