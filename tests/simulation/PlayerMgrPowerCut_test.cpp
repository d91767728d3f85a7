// A village saved through the whole chain (PlayerMgr, the encrypted store, the engine store) with
// the power cut at every step of the save and every amount of unsynced name changes reaching
// the disk: after the restart the village read back is the save being written or the last
// acknowledged one, and once the save was acknowledged, that one.
#include "simulation/support/SimulationFixture.h"

#include "engine/support/PowerCutFileSystem.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using simulation::PlayerMgr;

class PlayerMgrPowerCut : public SimulationTest {
protected:
  struct Outcome {
    bool acknowledged = false;
    std::size_t unsynced = 0;
    bool village = false;  // a saved village was found
    double gold = -1;
    int steps = 0;
  };

  // Gold 100 saved and acknowledged; gold 200 being saved when the power goes before step `cut`;
  // the restart keeps `keep` unsynced name changes and reads the village back.
  Outcome run(int cut, std::size_t keep) {
    testsupport::PowerCutFileSystem fs;
    fs.addFolder(store.directory());
    fs.setMaxWriteBytes(512);
    Outcome out;
    player.reset();
    store.reopenOn(&fs);
    newPlayer();
    playerWithAccount();
    player->mutableState().amount[kGold] = 100;
    EXPECT_EQ(player->saveLastUpdate(), PlayerMgr::SaveResult::kSaved);
    player->mutableState().amount[kGold] = 200;
    fs.startCounting();
    fs.cutBeforeStep(cut);
    out.acknowledged = player->saveLastUpdate() == PlayerMgr::SaveResult::kSaved;
    out.steps = fs.steps();
    out.unsynced = fs.unsyncedNameChanges();

    player.reset();
    fs.restart(keep);
    ::testing::internal::CaptureStderr();
    store.reopenOn(&fs);
    ::testing::internal::GetCapturedStderr();
    newPlayer();
    player->resumeLastUpdate(false);
    out.village = player->hasAccount();
    out.gold = player->getResource(kGold);
    player.reset();
    store.reopenOn(nullptr);  // the fixture's store must not outlive `fs` on it
    newPlayer();
    return out;
  }
};

TEST_F(PlayerMgrPowerCut, TheVillageIsTheSaveBeingWrittenOrTheLastAcknowledgedOne) {
  const int steps = run(0, 0).steps;
  ASSERT_GE(steps, 10);
  int outcomes = 0, newVillage = 0, previousVillage = 0, wrong = 0;
  for (int cut = 1; cut <= steps + 1; ++cut) {
    const std::size_t unsynced = run(cut, 0).unsynced;
    for (std::size_t keep = 0; keep <= unsynced; ++keep) {
      const Outcome o = run(cut, keep);
      ++outcomes;
      const bool expected = o.village && (o.gold == 200 || (!o.acknowledged && o.gold == 100));
      if (o.gold == 200) ++newVillage;
      if (o.gold == 100) ++previousVillage;
      if (!expected) {
        ++wrong;
        ADD_FAILURE() << "cut before step " << cut << " of " << steps << ", " << keep << " of " << unsynced
                      << " name changes kept: " << (o.village ? "gold " + std::to_string(o.gold) : "no village")
                      << (o.acknowledged ? " after the save was acknowledged" : "");
      }
    }
  }
  std::cout << "power cut, village: " << steps << " steps per save, " << steps + 1 << " cut points, " << outcomes
            << " outcomes: " << newVillage << " the new save, " << previousVillage << " the acknowledged one, " << wrong
            << " lost or mixed\n";
  EXPECT_GT(newVillage, 0);
  EXPECT_GT(previousVillage, 0);
}

}  // namespace
