// The save carried to another installation: exported from one store, imported into a store on
// another data folder (its own key), the same village comes back; damaged or foreign files are
// refused and leave the store as it was.
#include "zkextension/SaveTransfer.h"

#include "engine/support/ScratchDir.h"
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using namespace zkextension::save_transfer;

class SaveTransfer : public SimulationTest {
protected:
  void buildVillage() {
    playerWithAccount();
    player->setAccountName("Willowbrook");
    player->setTech(1, true);
    auto& s = player->mutableState();
    s.amount[kPopulation] = 120;
    s.amount[kFood] = 180.5;
    s.amount[kWater] = 95.25;
    s.amount[kProduction] = 60;
    s.amount[kGold] = 42;
    player->refreshAllPPLArrange();
    player->addPPLArrange(kJobFood, 30, true);
    player->addPPLArrange(kJobSoldier, 12, true);
    player->addItem(23, 6, true);
    player->addItem(4, 9, true);
    player->addQueueObject(kQueueBuilding, 24, 2);
    player->researchTech(2);
    s.godLevel = 3;
    player->calcGodPowerExp();
    s.godExp = 99.5;
    player->addBattleCoin(2);
    player->saveLastUpdate();
  }
  // A player over another store, on the same catalogue and clock.
  std::unique_ptr<simulation::PlayerMgr> playerOn(zkextension::EncryptMgr& other) {
    simulation::PlayerMgr::Services services;
    services.catalogue = catalogue.get();
    services.store = &other;
    services.clock = &clock_;
    services.deviceClock = [this] { return deviceNow; };
    return std::make_unique<simulation::PlayerMgr>(std::move(services));
  }
  static void expectSameVillage(const simulation::PlayerState& a, const simulation::PlayerState& b) {
    EXPECT_EQ(a.accountName, b.accountName);
    EXPECT_EQ(a.amount, b.amount);
    EXPECT_EQ(a.limit, b.limit);
    EXPECT_EQ(a.jobs, b.jobs);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.researchOrder, b.researchOrder);
    EXPECT_EQ(a.currentResearch, b.currentResearch);
    EXPECT_EQ(a.researchTimeLeft, b.researchTimeLeft);
    ASSERT_EQ(a.queue.size(), b.queue.size());
    for (const auto& [key, entry] : a.queue) {
      ASSERT_EQ(b.queue.count(key), 1u) << key;
      EXPECT_EQ(b.queue.at(key).getTimeLeft(), entry.getTimeLeft()) << key;
      EXPECT_EQ(b.queue.at(key).getCount(), entry.getCount()) << key;
    }
    EXPECT_EQ(a.godLevel, b.godLevel);
    EXPECT_EQ(a.godExp, b.godExp);
    EXPECT_EQ(a.battleCoins, b.battleCoins);
    EXPECT_FALSE(b.noAccount);
  }

  testsupport::ScratchDir files;
};

TEST_F(SaveTransfer, ExportedThenImportedOnAnotherDataFolderGivesTheSameVillage) {
  buildVillage();
  const std::string path = files.path() + "/" + kFileName;
  ASSERT_EQ(exportToFile(store.mgr(), path), "");

  simtest::TestStore elsewhere;  // another data folder, another key
  ASSERT_NE(elsewhere.mgr().getKey(), store.mgr().getKey());
  const ImportResult imported = importFromFile(elsewhere.mgr(), path);
  ASSERT_TRUE(imported.ok) << imported.error;
  EXPECT_GT(imported.keys, 40);
  elsewhere.reopen();  // as the game on that folder starts

  setNow(kStart + 30);
  newPlayer().resumeLastUpdate(false);
  auto there = playerOn(elsewhere.mgr());
  there->resumeLastUpdate(false);
  expectSameVillage(player->state(), there->state());
  EXPECT_EQ(there->getAccountName(), "Willowbrook");
  EXPECT_EQ(there->getItem(23), 6.0);
}

TEST_F(SaveTransfer, DamagedCutOrForeignFilesAreRefusedAndChangeNothing) {
  buildVillage();
  const std::string good = exportText(store.mgr());
  ASSERT_FALSE(good.empty());
  std::string damaged = good;
  const std::size_t at = damaged.find("\"r_8\":42");
  ASSERT_NE(at, std::string::npos);
  damaged.replace(at, 8, "\"r_8\":99");
  struct Case {
    const char* name;
    std::string text;
  };
  for (const Case& c : {Case{"a changed value", damaged}, Case{"a cut file", good.substr(0, good.size() / 2)},
                        Case{"another kind of file", R"({"format":"other","version":1,"sha256":"","keys":{}})"},
                        Case{"not JSON", "hello"}}) {
    simtest::TestStore elsewhere;
    elsewhere.mgr().setStringForKey("mine", "kept");
    const ImportResult r = importText(elsewhere.mgr(), c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_EQ(elsewhere.mgr().getStringForKey("mine", ""), "kept") << c.name;
    EXPECT_FALSE(elsewhere.mgr().getBoolForKey("save", false)) << c.name;
  }
}

TEST_F(SaveTransfer, KeysTheInstallationKeepsAreNotReplaced) {
  buildVillage();
  store.mgr().setLongForKey("acc", 3);
  const std::string text = exportText(store.mgr());
  simtest::TestStore elsewhere;
  elsewhere.mgr().setLongForKey("acc", 4);
  const ImportResult r = importText(elsewhere.mgr(), text, {"acc"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(elsewhere.mgr().getLongForKey("acc", 0), 4);
  EXPECT_EQ(elsewhere.mgr().getStringForKey("accname", ""), "Willowbrook");
}

TEST_F(SaveTransfer, AMissingFileIsNamed) {
  const ImportResult r = importFromFile(store.mgr(), files.path() + "/none.json");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("none.json"), std::string::npos);
}

}  // namespace
