#include "app/LogicMgr.h"
#include "app/support/MainSceneFixture.h"
#include "clan/GuildMgr.h"
#include "hair/PixmanMgr.h"
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>

namespace {

class ManagerWiringTest : public apptest::MainSceneFixture {};

// The hair manager is registered before the catalogue reads the shipped settings file, so the
// hair levels and the palette reach it.
TEST_F(ManagerWiringTest, TheHairManagerReceivesItsSectionsOfTheSettingsFile) {
  auto* hair = hair::PixmanMgr::sharedMgr();
  ASSERT_NE(hair->getPixmanSetting(1), nullptr);
  EXPECT_GT(hair->getColorCount(), 0);
}

// A later load (coming back from the background) reads the clan's stored state again.
TEST_F(ManagerWiringTest, LoadingTheGameReadsTheStoredClan) {
  load();
  EXPECT_EQ(clan::GuildMgr::sharedMgr()->getGuildID(), 0u);
  auto* store = zkextension::EncryptMgr::sharedMgr();
  store->setLongForKey("gid", 4321);
  store->flush();
  app::LogicMgr::sharedMgr()->pauseGame();
  app::LogicMgr::sharedMgr()->resumeGame();
  load();
  EXPECT_EQ(clan::GuildMgr::sharedMgr()->getGuildID(), 4321u);
}

}  // namespace
