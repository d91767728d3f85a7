// The developer's village: written through the game's own start-up and save, a new start of the
// game on that folder opens every tab and reads the technologies and the large stores back.
#include "app/support/DevVillage.h"
#include "engine/support/ScratchDir.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

namespace {

TEST(DevVillage, TheGameStartedOnItOpensEveryTabWithLargeNumbers) {
  testsupport::ScratchDir folder;
  const apptest::DevVillageResult written = apptest::writeDevVillage(TILVANE_ASSETS_DIR, folder.path());
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_GT(written.technologies, 0);
  EXPECT_GT(written.items, 20);

  const apptest::DevVillageSeen seen = apptest::openDevVillage(TILVANE_ASSETS_DIR, folder.path());
  ASSERT_TRUE(seen.error.empty()) << seen.error;
  EXPECT_EQ(seen.tabsUnlocked, 9);
  EXPECT_GE(seen.technologies, written.technologies);
  EXPECT_GE(seen.largestStore, 1e6);  // seven digits: the long forms of every notation show
  EXPECT_EQ(seen.accountName, "Developer village");
}

// Written in the scientific notation, the village opens in it: the setting is in its store.
TEST(DevVillage, IsWrittenInTheNotationAskedFor) {
  testsupport::ScratchDir folder;
  const apptest::DevVillageResult written =
      apptest::writeDevVillage(TILVANE_ASSETS_DIR, folder.path(), zkextension::NumberNotation::Scientific);
  ASSERT_TRUE(written.ok) << written.error;
  zkextension::UtilMgr::setNumberNotation(zkextension::NumberNotation::Short);
  const apptest::DevVillageSeen seen = apptest::openDevVillage(TILVANE_ASSETS_DIR, folder.path());
  ASSERT_TRUE(seen.error.empty()) << seen.error;
  EXPECT_EQ(zkextension::UtilMgr::getNumberNotation(), zkextension::NumberNotation::Scientific);
  zkextension::UtilMgr::setNumberNotation(zkextension::NumberNotation::Short);
}

}  // namespace
