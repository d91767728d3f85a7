/*
 * Checks how GameSettingMgr reads its settings from an encrypted file. A test writes the file
 * through SettingsFiles, or leaves it out, then loads the catalogue through the shared instance or
 * createFromSettingsFile. One fixed document serves as the good case; the failing cases spoil the
 * key, the encryption, the JSON or its shape, and must end in the same empty catalogue that
 * expectEmpty describes. The catalogue, the text table and the build settings are process-wide, so
 * TearDown drops them after each test.
 */
#include "catalogue/GameSettingMgr.h"

#include "zkextension/BuildSettings.h"
#include "zkextension/TextMgr.h"
#include "zkextension/support/SettingsFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using catalogue::GameSettingMgr;
using testsupport::SettingsFiles;

// Item 23 in group 2; the 10 in column 20, counted from 0, is the population limit that the first
// test reads back.
const char* const kItemRow =
    R"([23,2,"t_hut","t_hut_desc","ico/hut.png",30,10,10,10,0,0,0,0,0,0,0,50,50,50,0,10,0,0,0,0,0,0,1,0])";

std::string settingsDocument() {
  return std::string(R"({"d":[[["t_hut","Hut"]],[[1,"t_food","ico/food.png"]],[[0,"t_job","ico/job.png"]],[)") +
         kItemRow + R"(],[],[],[],[],[],[],[]]})";
}

// Resource 1, arrangement 0 and item 23 are all in settingsDocument(), so a catalogue that had
// loaded that document would fail here.
void expectEmpty(const GameSettingMgr& catalogue) {
  EXPECT_FALSE(catalogue.isLoaded());
  EXPECT_EQ(catalogue.getResource(1), nullptr);
  EXPECT_EQ(catalogue.getPPLArrange(0), nullptr);
  EXPECT_EQ(catalogue.getItem(23), nullptr);
  EXPECT_EQ(catalogue.getResearch(1), nullptr);
  EXPECT_EQ(catalogue.getMilestone(1), nullptr);
  EXPECT_EQ(catalogue.getOrganism(1), nullptr);
  EXPECT_TRUE(catalogue.getItemGroup(2).empty());
  EXPECT_TRUE(catalogue.getAllResearch().empty());
}

class GameSettingMgrFile : public ::testing::Test {
protected:
  void TearDown() override {
    GameSettingMgr::purgeMgr();
    zkextension::TextMgr::purgeMgr();
    zkextension::BuildSettings::clearShared();
  }
  SettingsFiles files;
};

TEST_F(GameSettingMgrFile, EncryptedFileLoadsThroughTheSharedInstance) {
  files.writeShipped("01", SettingsFiles::encrypted(settingsDocument()));
  GameSettingMgr* catalogue = GameSettingMgr::sharedMgr();
  ASSERT_TRUE(catalogue->isLoaded());
  ASSERT_NE(catalogue->getItem(23), nullptr);
  EXPECT_EQ(catalogue->getItem(23)->getPopulationLimit(), 10);
  EXPECT_EQ(catalogue->getResource(1)->getIcon(), "ico/food.png");
  EXPECT_EQ(zkextension::TextMgr::sharedMgr()->getString("t_hut"), "Hut");
  EXPECT_EQ(GameSettingMgr::sharedMgr(), catalogue);  // read once
}

TEST_F(GameSettingMgrFile, KeyComesFromTheBuildSettingsWhenFilled) {
  const std::string key = "buildKey-0123456789abc";
  files.writeShipped("01", SettingsFiles::encrypted(settingsDocument(), key));
  std::string settings = R"({"settingsFileKey":")" + key + R"(","servers":{
      "accountAddressTemplate":"http://127.0.0.1%02d","gameAddressTemplate":"http://127.0.0.1%02d",
      "versionAddressTemplate":"http://127.0.0.1%02d"},"clanGiftCode":"G",
      "storePageAddress":"http://127.0.0.1/s","crossPromotionLinkServer":"http://127.0.0.1"})";
  auto parsed = zkextension::BuildSettings::parse(settings);
  ASSERT_TRUE(parsed.ok()) << parsed.error.describe();
  // The settings must be shared before the catalogue is made, because the key for the file is
  // taken from them during the load.
  zkextension::BuildSettings::setShared(*parsed.settings);
  auto catalogue = GameSettingMgr::createFromSettingsFile();
  EXPECT_NE(catalogue->getItem(23), nullptr);
  EXPECT_EQ(zkextension::UtilMgr::sharedMgr()->getKey(), key);
}

TEST_F(GameSettingMgrFile, MissingFileGivesAnEmptyCatalogue) {
  expectEmpty(*GameSettingMgr::sharedMgr());
}

TEST_F(GameSettingMgrFile, UndecryptableFileGivesAnEmptyCatalogue) {
  files.writeShipped("01", SettingsFiles::encrypted(settingsDocument(), "wrong-key-0123456789ab"));
  expectEmpty(*GameSettingMgr::sharedMgr());
}

TEST_F(GameSettingMgrFile, PlainTextFileGivesAnEmptyCatalogue) {
  files.writeShipped("01", settingsDocument());  // never encrypted
  expectEmpty(*GameSettingMgr::sharedMgr());
}

TEST_F(GameSettingMgrFile, TextThatIsNotJsonGivesAnEmptyCatalogue) {
  // This decrypts well but the text stops in the middle of a row, so the failure comes from
  // parsing the JSON.
  files.writeShipped("01", SettingsFiles::encrypted("{\"d\":[[],[[1,\"t_food\""));
  expectEmpty(*GameSettingMgr::sharedMgr());
}

TEST_F(GameSettingMgrFile, DThatIsNotAnArrayGivesAnEmptyCatalogue) {
  // Valid JSON, but d is an object keyed by section number; the row inside it must not be picked
  // up.
  files.writeShipped("01", SettingsFiles::encrypted(R"({"d":{"1":[[1,"t_food","ico/food.png"]]}})"));
  expectEmpty(*GameSettingMgr::sharedMgr());
}

}  // namespace
