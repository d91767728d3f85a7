#include "app/LogicMgr.h"
#include "app/ManagerWiring.h"
#include "catalogue/GameSettingMgr.h"
#include "app/support/MainSceneFixture.h"
#include "clan/GuildMgr.h"
#include "hair/PixmanMgr.h"
#include "simulation/TutorialMgr.h"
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

// Purging the managers also takes the tutorial manager off the catalogue's section consumers,
// so a catalogue built afterwards (the next scene, the next test) does not hand its tutorial
// sections to a destroyed manager.
TEST_F(ManagerWiringTest, PurgingTheManagersUnregistersTheTutorialFromTheCatalogue) {
  EXPECT_EQ(catalogue::GameSettingMgr::tutorialSettingsConsumer(), simulation::TutorialMgr::sharedMgr());
  app::purgeGameManagers();
  EXPECT_EQ(catalogue::GameSettingMgr::tutorialSettingsConsumer(), nullptr);
}

}  // namespace
