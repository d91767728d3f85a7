// Shared pieces of the simulation tests: a store configured as the game configures it (encrypted
// with the desktop host's cipher, on a scratch folder, reopenable as a new process would), a small
// fixture catalogue, a game clock the test sets, and a listener that records every call the
// simulation makes to the screens and managers above it.
#pragma once

#include "catalogue/GameSettingMgr.h"
#include "engine/UserDefault.h"
#include "engine/support/ScratchDir.h"
#include "host/Host.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace simtest {

// The desktop host's text cipher and digests, nothing else.
class CipherHost : public host::Host {
public:
  std::optional<std::string> encrypt(const std::string& key, const host::Bytes& data,
                                     const host::Bytes& vector) override;
  std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                     const host::Bytes& vector) override;
  std::optional<bool> tryDecrypt(const std::string& key, const std::string& cipherText,
                                 const host::Bytes& vector) override;
  std::optional<host::Bytes> sha256(const host::Bytes& data) override;
  std::optional<host::Bytes> sha512(const host::Bytes& data) override;
};

// An encrypted store on its own folder; reopen() drops it and reads the files back.
class TestStore {
public:
  TestStore();
  ~TestStore();
  zkextension::EncryptMgr& mgr() { return *store_; }
  void reopen();
  // Reopens the store over `fs` (not owned; null: the real file system), as a new process would.
  void reopenOn(engine::FileSystem* fs);
  const std::string& directory() const { return dir_.path(); }
  std::string document() const { return store_->serialise(); }

private:
  void open();
  testsupport::ScratchDir dir_;
  CipherHost host_;
  engine::FileSystem* fs_ = nullptr;
  std::unique_ptr<engine::UserDefault> engine_;
  std::unique_ptr<zkextension::EncryptMgr> store_;
};

// The fixture catalogue (see SimulationFixture.cpp for its items and technologies).
std::unique_ptr<catalogue::GameSettingMgr> makeCatalogue();
// Tutorial rows (section 9) and texts (section 10) of the fixture, as JSON text.
extern const char* const kTutorialRowsJson;
extern const char* const kTutorialTextsJson;

// Every call from the simulation upwards, counted by name, with the arguments tests look at.
class Recorder : public simulation::ResourceBarListener,
                 public simulation::ManagementPanelListener,
                 public simulation::VillageViewListener,
                 public simulation::WarScreenListener,
                 public simulation::MainGameListener,
                 public simulation::GuildListener,
                 public simulation::WarListener,
                 public simulation::PacketListener,
                 public simulation::HairListener {
public:
  int count(const std::string& name) const;
  std::map<std::string, int> calls;

  // Answers the recorder gives.
  bool panelShowsCompletion = false;
  bool warScreenVisible = false;
  bool logoShowing = false;
  bool onlineBattleWaiting = false;
  bool battleAllowed = true;
  int hairLevel = 1;
  std::uint32_t timeStamp = 0;

  // Arguments seen.
  std::vector<int> tabAttention;
  std::vector<int> newTechs;
  std::vector<std::pair<int, double>> milestones;
  std::vector<std::string> tutorialTexts;
  std::vector<std::pair<int, int>> buildings;  // (item, count) of addBuilding
  int lastVillagers = -1;
  int lastCoins = -1;
  std::vector<std::pair<int, int>> sequences;
  simulation::PlayerStatusReport lastStatus;
  std::vector<int> lastItemIds;
  std::vector<float> lastItemCounts;
  std::vector<double> boughtCounts;
  std::vector<int> godLevelsFollowed;  // followGodPowerLevel
  std::vector<std::string> alerts;     // alertMsg
  std::vector<std::string> withdrawn;  // withdrawMsg

  void followGodPowerLevel(int level) override { godLevelsFollowed.push_back(level); }
  void refreshSpeed() override { ++calls["refreshSpeed"]; }
  void godPowerLevelUp() override { ++calls["godPowerLevelUp"]; }
  void updateResource() override { ++calls["updateResource"]; }
  void updateAllItemValue() override { ++calls["updateAllItemValue"]; }
  void updateWaitingItem() override { ++calls["updateWaitingItem"]; }
  void updateWaitingResearch() override { ++calls["updateWaitingResearch"]; }
  bool completeResearch() override {
    ++calls["completeResearch"];
    return panelShowsCompletion;
  }
  void updateVillager(int n) override {
    ++calls["updateVillager"];
    lastVillagers = n;
  }
  void addBuilding(int id, int n) override {
    ++calls["addBuilding"];
    buildings.emplace_back(id, n);
  }
  void clearAllObject() override { ++calls["clearAllObject"]; }
  void genMapObject() override { ++calls["genMapObject"]; }
  void refreshBattleInfo() override { ++calls["refreshBattleInfo"]; }
  void runOnlineBattle() override { ++calls["runOnlineBattle"]; }
  bool isVisible() override { return warScreenVisible; }
  void updateTroopDetail() override { ++calls["updateTroopDetail"]; }
  void updateRecord() override { ++calls["updateRecord"]; }
  void showGodPower() override { ++calls["showGodPower"]; }
  void showRankGift() override { ++calls["showRankGift"]; }
  void showNewTech(int id) override {
    ++calls["showNewTech"];
    newTechs.push_back(id);
  }
  void askRateApp() override { ++calls["askRateApp"]; }
  void showMilestone(int resource, double amount) override {
    ++calls["showMilestone"];
    milestones.emplace_back(resource, amount);
  }
  void coinEffect(int n) override {
    ++calls["coinEffect"];
    lastCoins = n;
  }
  void showTutorialMessage(const std::string& text) override {
    ++calls["showTutorialMessage"];
    tutorialTexts.push_back(text);
  }
  void updateTabButtons() override { ++calls["updateTabButtons"]; }
  void alertMsg(const std::string& text) override { alerts.push_back(text); }
  void withdrawMsg(const std::string& text) override { withdrawn.push_back(text); }
  void showTabAttention(int tab) override {
    ++calls["showTabAttention"];
    tabAttention.push_back(tab);
  }
  bool isLogoShowing() override { return logoShowing; }
  void saveAllName() override { ++calls["saveAllName"]; }
  void requestRanking(bool) override { ++calls["requestRanking"]; }
  void loadSave() override { ++calls["loadSave"]; }
  bool haveOnlineBattle() override { return onlineBattleWaiting; }
  bool canBattle() override { return battleAllowed; }
  void armyChanged() override { ++calls["armyChanged"]; }
  std::uint32_t getTimeStamp() override { return timeStamp; }
  void setSequence(int type, int step) override { sequences.emplace_back(type, step); }
  void createLiteAccount() override { ++calls["createLiteAccount"]; }
  void updateCharname(const std::string&) override { ++calls["updateCharname"]; }
  void getBattleResultOffline() override { ++calls["getBattleResultOffline"]; }
  void sendPlayerStatus(const simulation::PlayerStatusReport& r) override {
    ++calls["sendPlayerStatus"];
    lastStatus = r;
  }
  void sendPlayerItem(int, const std::vector<int>& ids, const std::vector<float>& counts, std::uint32_t, int) override {
    ++calls["sendPlayerItem"];
    lastItemIds = ids;
    lastItemCounts = counts;
  }
  void sendBattleResult(std::uint32_t, double, float, float, float, const std::vector<int>& ids,
                        const std::vector<float>& counts) override {
    ++calls["sendBattleResult"];
    lastItemIds = ids;
    lastItemCounts = counts;
  }
  int getHairLevel() override { return hairLevel; }
  void buyItem(int, double count, int, double) override {
    ++calls["buyItem"];
    boughtCounts.push_back(count);
  }
};

// A player over the fixture catalogue, a test store and a test clock, with every listener
// recording. The clock starts at kStart.
class SimulationTest : public ::testing::Test {
protected:
  static constexpr std::uint32_t kStart = 1700000000;

  SimulationTest();
  ~SimulationTest() override;

  // A new manager on the same store, catalogue, clock and tutorial (the previous one is dropped).
  simulation::PlayerMgr& newPlayer();
  // The player as it is after its account was accepted (ticks and saves run).
  simulation::PlayerMgr& playerWithAccount();
  void setNow(std::uint32_t t) { clock_.setServerTime(t); }
  // Gives the tutorial the fixture's state rows and texts (by default it has none, so no state
  // ever starts and the tutorial stays out of the way of the other rules).
  void loadTutorialRows();

  TestStore store;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue;
  zkextension::UtilMgr clock_;
  std::uint32_t deviceNow = kStart;
  std::unique_ptr<simulation::TutorialMgr> tutorial;
  Recorder rec;
  std::unique_ptr<simulation::PlayerMgr> player;
};

}  // namespace simtest
