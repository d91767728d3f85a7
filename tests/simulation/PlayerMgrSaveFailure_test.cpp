// A save folder that stops taking writes (a full disk, a folder that is not writable): the save
// reports the failure, is tried again with growing waits, the player is told once while it keeps
// failing, the last good save stays on disk, and once the disk takes writes again the save goes
// through and the player hears so.
#include "simulation/support/SimulationFixture.h"

#include "zkextension/AlertPresenter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using simulation::PlayerMgr;

// The real file system, except that while broken every new file fails: open with O_CREAT
// (as in a folder that is not writable) or every write (as on a full disk).
class BrokenDisk : public engine::FileSystem {
public:
  enum class Fails { kNothing, kCreate, kWrite };
  void breakWith(Fails what, int error) {
    fails_ = what;
    error_ = error;
  }
  int open(const char* path, int flags, mode_t mode) override {
    if (fails_ == Fails::kCreate && (flags & O_CREAT) != 0) {
      errno = error_;
      return -1;
    }
    return engine::FileSystem::open(path, flags, mode);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (fails_ == Fails::kWrite) {
      errno = error_;
      return -1;
    }
    return engine::FileSystem::write(fd, data, size);
  }

private:
  Fails fails_ = Fails::kNothing;
  int error_ = 0;
};

struct Shown {
  std::string title;
  std::string message;
  std::string cancelCaption;
};

class RecordingPresenter : public zkextension::AlertPresenter {
public:
  std::string showWithCallback(const std::string& title, const std::string& message, const std::string& cancel,
                               const std::string&, const std::string&, int, zkextension::AlertCallback) override {
    shown.push_back({title, message, cancel});
    return std::to_string(shown.size());
  }
  std::vector<Shown> shown;
};

struct Failure {
  const char* name;
  BrokenDisk::Fails fails;
  int error;
  const char* told;
};

void PrintTo(const Failure& f, std::ostream* os) {
  *os << f.name;
}

class PlayerMgrSaveFailure : public SimulationTest, public ::testing::WithParamInterface<Failure> {
protected:
  PlayerMgrSaveFailure() {
    zkextension::setAlertPresenter(&alerts);
    store.reopenOn(&disk);
    newPlayer();
  }
  ~PlayerMgrSaveFailure() override { zkextension::setAlertPresenter(nullptr); }

  // Online ticks of 0.5 s for `seconds`.
  void play(double seconds) {
    for (double t = 0; t < seconds; t += 0.5) player->update(0.5, false);
  }

  BrokenDisk disk;
  RecordingPresenter alerts;

  // Gold 111 saved at +100 s, then the disk breaks; gold 222 fails to save at +400 s, its retry
  // after 2 s fails too and the player is told, two more retries (after 4 and 8 s) fail quietly.
  void failUntilTold() {
    playerWithAccount();
    auto& s = player->mutableState();
    s.amount[kGold] = 111;
    setNow(kStart + 100);
    ASSERT_EQ(player->saveLastUpdate(), PlayerMgr::SaveResult::kSaved);

    disk.breakWith(GetParam().fails, GetParam().error);
    s.amount[kGold] = 222;
    setNow(kStart + 400);
    EXPECT_EQ(player->saveLastUpdate(), PlayerMgr::SaveResult::kFailed);
    EXPECT_TRUE(player->saveHealth().lastSaveFailed());
    EXPECT_TRUE(alerts.shown.empty());  // its retry may mend it

    play(2.0);
    EXPECT_EQ(player->saveHealth().consecutiveFailures(), 2);
    ASSERT_EQ(alerts.shown.size(), 1u);
    const Shown& told = alerts.shown[0];
    EXPECT_EQ(told.title, "Your village is not being saved");
    EXPECT_NE(told.message.find(GetParam().told), std::string::npos) << told.message;
    EXPECT_NE(told.message.find(std::strerror(GetParam().error)), std::string::npos) << told.message;
    EXPECT_NE(told.message.find("from 5 min ago, is kept"), std::string::npos) << told.message;
    EXPECT_EQ(told.cancelCaption, "OK");

    play(4.0 + 8.0);
    EXPECT_EQ(player->saveHealth().consecutiveFailures(), 4);
    EXPECT_EQ(alerts.shown.size(), 1u);
  }
};

TEST_P(PlayerMgrSaveFailure, IsRetriedAndToldOnceAndTheLastGoodSaveStaysOnDisk) {
  failUntilTold();
  // The game goes while the disk is still broken: the next start finds the last good save.
  player.reset();
  store.reopenOn(&disk);
  EXPECT_EQ(store.mgr().getDoubleForKey("r_8", 0), 111);
  EXPECT_EQ(store.mgr().getLongForKey("time", 0), kStart + 100);
}

TEST_P(PlayerMgrSaveFailure, GoesThroughOnceTheDiskTakesWritesAgainAndThePlayerHearsSo) {
  failUntilTold();
  disk.breakWith(BrokenDisk::Fails::kNothing, 0);
  play(16.0);  // the next retry
  EXPECT_FALSE(player->saveHealth().lastSaveFailed());
  EXPECT_EQ(player->saveHealth().lastGoodSave(), kStart + 400);
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[1].title, "Your village is saved again");
  EXPECT_EQ(alerts.shown[1].message, "Saving works again: your village is safe.");
  play(30.0);  // no more retries, nothing more to tell, once saved
  EXPECT_EQ(alerts.shown.size(), 2u);

  player.reset();
  store.reopenOn(&disk);
  EXPECT_EQ(store.mgr().getDoubleForKey("r_8", 0), 222);
}

INSTANTIATE_TEST_SUITE_P(Disks, PlayerMgrSaveFailure,
                         ::testing::Values(Failure{"DiskFull", BrokenDisk::Fails::kWrite, ENOSPC, "The disk is full"},
                                           Failure{"FolderNotWritable", BrokenDisk::Fails::kCreate, EACCES,
                                                   "The save folder cannot be written to"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
