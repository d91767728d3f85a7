// The settings screen on a headless engine: the notation chosen by a touch applies to every

#include "zkextension/support/StackedMainLayer.h"
// number and survives a restart of the store; the sound levels step; the village, account and
// save folder show; the save is copied out and back in; "Close" and the back key close it.
#include "screens/settings/UISettingsLayer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/ScratchDir.h"
#include "engine/support/Touches.h"
#include "services/DisplaySettings.h"
#include "services/SoundMgr.h"
#include "simulation/support/SimulationFixture.h"
#include "zkextension/SaveTransfer.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using screens::settings::SettingsServices;
using screens::settings::UISettingsLayer;
using zkextension::NumberNotation;

using Host = zktest::StackedMainLayer;

class UISettingsLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    engine::FileUtils::resetInstance();
    zkextension::TextMgr::purgeMgr();
    scene_ = enginetest::startHeadlessScene(480, 320);
    host = Host::create();
    scene_->addChild(host);
  }
  void TearDown() override {
    screen.reset();
    host.reset();
    scene_.reset();
    engine::Director::resetInstance();
    zkextension::UtilMgr::setNumberNotation(NumberNotation::Short);
  }
  UISettingsLayer* open(services::SoundMgr* sound = nullptr, std::vector<std::string> importFolders = {}) {
    SettingsServices s;
    s.importFolders = std::move(importFolders);
    s.sound = sound;
    s.store = &store.mgr();
    s.villageName = [] { return std::string("Willowbrook"); };
    s.accountId = [] { return std::string("4711"); };
    s.saveFolder = folder.path();
    s.onImported = [this] { ++imports; };
    screen = UISettingsLayer::create(std::move(s));
    host->pushSubLayer(screen.get());
    return screen.get();
  }
  void tap(const engine::Node* node) { enginetest::tapAt(enginetest::centreOf(node)); }

  simtest::TestStore store;
  testsupport::ScratchDir folder;
  engine::RefPtr<engine::Scene> scene_;
  engine::RefPtr<Host> host;
  engine::RefPtr<UISettingsLayer> screen;
  int imports = 0;
};

TEST_F(UISettingsLayerTest, TheChosenNotationAppliesToEveryNumberAndSurvivesARestart) {
  UISettingsLayer* s = open();
  EXPECT_EQ(zkextension::UtilMgr::convertDoubleToShortForm(12345, 4, false, 2, "", true), "12.35K");
  tap(s->getNotationButton(1));
  EXPECT_EQ(zkextension::UtilMgr::getNumberNotation(), NumberNotation::Scientific);
  EXPECT_EQ(zkextension::UtilMgr::convertDoubleToShortForm(12345, 4, false, 2, "", true), "1.23E4");
  tap(s->getNotationButton(2));
  EXPECT_EQ(zkextension::UtilMgr::getNumberNotation(), NumberNotation::Engineering);

  // A restart: the notation of a fresh process comes back from the store.
  zkextension::UtilMgr::setNumberNotation(NumberNotation::Short);
  store.reopen();
  services::DisplaySettings::load(store.mgr());
  EXPECT_EQ(zkextension::UtilMgr::getNumberNotation(), NumberNotation::Engineering);
}

TEST_F(UISettingsLayerTest, ShowsTheVillageTheAccountAndTheSaveFolder) {
  UISettingsLayer* s = open();
  EXPECT_EQ(s->getVillageLabel()->getString(), "Willowbrook");
  EXPECT_EQ(s->getAccountLabel()->getString(), "4711");
  EXPECT_FALSE(s->getFolderLabel()->getString().empty());
  EXPECT_EQ(s->savePath(), folder.path() + "/tilvane-save.json");
}

TEST_F(UISettingsLayerTest, SoundLevelsStepByTenthsAndAreKept) {
  auto sound = std::make_unique<services::SoundMgr>(engine::AudioEngine::getInstance(), store.mgr());
  sound->setBGMVolume(0.5f, true);
  sound->setEffectVolume(1.0f, true);
  UISettingsLayer* s = open(sound.get());
  EXPECT_EQ(s->getMusicLabel()->getString(), "50%");
  s->stepMusic(1);
  EXPECT_FLOAT_EQ(sound->getBGMVolume(), 0.6f);
  EXPECT_EQ(s->getMusicLabel()->getString(), "60%");
  s->stepSounds(-3);
  EXPECT_FLOAT_EQ(sound->getEffectVolume(), 0.7f);
  EXPECT_EQ(s->getSoundsLabel()->getString(), "70%");
  EXPECT_FLOAT_EQ(store.mgr().getFloatForKey(services::SoundMgr::kMusicVolumeKey, 0), 0.6f);
}

TEST_F(UISettingsLayerTest, TheSaveIsCopiedOutAndBackIn) {
  store.mgr().setBoolForKey("save", true);
  store.mgr().setStringForKey("accname", "Willowbrook");
  UISettingsLayer* s = open();
  tap(s->getImportButton());  // nothing to import yet
  EXPECT_EQ(imports, 0);
  EXPECT_NE(s->getStatusLabel()->getString().find("Not imported"), std::string::npos);
  tap(s->getExportButton());
  ASSERT_TRUE(std::filesystem::exists(s->savePath()));
  EXPECT_NE(s->getStatusLabel()->getString().find("Saved a copy"), std::string::npos);
  store.mgr().setStringForKey("accname", "Changed");
  tap(s->getImportButton());
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(store.mgr().getStringForKey("accname", ""), "Willowbrook");
}

// The player picks the file among the saves found in the save folder and the home folder; the
// village an import replaces is kept as a save file beside the store and offered in the list.
TEST_F(UISettingsLayerTest, TheFileToImportIsChosenAndTheReplacedVillageIsKept) {
  store.mgr().setBoolForKey("save", true);
  store.mgr().setStringForKey("accname", "Willowbrook");
  testsupport::ScratchDir home;
  const std::string theirs = home.path() + "/tilvane-save-from-my-laptop.json";
  ASSERT_EQ(zkextension::save_transfer::exportToFile(store.mgr(), theirs), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a later file time for the broken one
  { std::ofstream(home.path() + "/tilvane-broken.json") << "{\"format\":\"tilvane-save\",\"version\":1,\"keys\":{"; }
  store.mgr().setStringForKey("accname", "Stonefield");

  UISettingsLayer* s = open(nullptr, {home.path()});
  ASSERT_EQ(s->getImportChoices().size(), 3u);
  EXPECT_EQ(s->getImportChoice(), s->savePath());  // the default file first, even when missing
  s->chooseImport(-1);                             // round to the last one
  s->chooseImport(1);
  s->chooseImport(1);
  // Newest first after the default: the broken file was written last.
  EXPECT_EQ(s->getImportChoice(), home.path() + "/tilvane-broken.json");
  EXPECT_NE(s->getImportFileLabel()->getString().find("tilvane-broken"), std::string::npos);
  tap(s->getImportButton());
  EXPECT_EQ(imports, 0);
  EXPECT_NE(s->getStatusLabel()->getString().find("cut short"), std::string::npos) << s->getStatusLabel()->getString();
  EXPECT_EQ(store.mgr().getStringForKey("accname", ""), "Stonefield");

  s->chooseImport(1);
  EXPECT_EQ(s->getImportChoice(), theirs);
  tap(s->getImportButton());
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(store.mgr().getStringForKey("accname", ""), "Willowbrook");
  const std::string status = s->getStatusLabel()->getString();
  const std::size_t kept = status.find("tilvane-backup-");
  ASSERT_NE(kept, std::string::npos) << status;
  const std::string backup = folder.path() + "/" + status.substr(kept);
  ASSERT_TRUE(std::filesystem::exists(backup)) << backup;
  const auto& choices = s->getImportChoices();
  EXPECT_NE(std::find(choices.begin(), choices.end(), backup), choices.end());
  // The kept file holds the village that was replaced.
  ASSERT_TRUE(zkextension::save_transfer::importFromFile(store.mgr(), backup).ok);
  EXPECT_EQ(store.mgr().getStringForKey("accname", ""), "Stonefield");
}

TEST_F(UISettingsLayerTest, CloseAndTheBackKeyCloseIt) {
  UISettingsLayer* s = open();
  tap(s->getCloseButton());
  EXPECT_TRUE(s->isClosed());
  EXPECT_EQ(host->stack.size(), 0u);
  s = open();
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, true);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_TRUE(s->isClosed());
  EXPECT_EQ(host->stack.size(), 0u);
}

}  // namespace
