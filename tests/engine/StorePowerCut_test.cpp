// The power goes out at every step of a save (each open, write, fsync, close, link, rename,
// unlink and the folder's fsync), and for each cut with every amount of the not yet synced name
// changes reaching the disk: after the restart the store holds the save being written or the
// last acknowledged one, never a mix and never nothing; once a save was acknowledged, exactly
// that save. The same run with a writer whose fsyncs do nothing shows that the check catches a
// missing file or folder fsync.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "engine/UserDefault.h"
#include "engine/support/PowerCutFileSystem.h"
#include "engine/support/ScratchDir.h"

namespace {

using engine::UserDefault;
using testsupport::PowerCutFileSystem;

void fillState(UserDefault& store, int n) {
  store.setIntegerForKey("n", n);
  store.setStringForKey("village", std::string(300 + 50 * n, static_cast<char>('a' + n)));
  store.setDoubleForKey("third", n / 3.0);
  if (n % 2) {
    store.setBoolForKey("odd", true);
  } else {
    store.deleteValueForKey("odd");
  }
}

// The state number, 0 when the store is empty, -1 when its values are not one state.
int stateOf(const UserDefault& store) {
  if (store.entries().empty()) return 0;
  const int n = store.getIntegerForKey("n", -1);
  if (n <= 0) return -1;
  if (store.getStringForKey("village") != std::string(300 + 50 * n, static_cast<char>('a' + n))) return -1;
  if (store.getDoubleForKey("third", -1) != n / 3.0) return -1;
  if (store.hasKey("odd") != (n % 2 == 1)) return -1;
  return n;
}

struct Writer {
  const char* name;
  bool linksUnsupported = false;
  bool fileSyncIgnored = false;
  bool folderSyncIgnored = false;
};

void PrintTo(const Writer& w, std::ostream* os) {
  *os << w.name;
}

struct CutCounts {
  int stepsPerSave = 0;
  int cutPoints = 0;  // every step, and once after the save was acknowledged
  int outcomes = 0;   // cut points times the ways the unsynced name changes could land
  int newState = 0;
  int previousState = 0;
  int fromBackup = 0;
  int lost = 0;            // older than the last acknowledged save, or nothing
  int corrupt = 0;         // a mix of states
  int notReopenable = 0;   // the restarted store could not save again
  std::string firstWrong;  // the first unexpected outcome, described
};

constexpr int kAcknowledged = 2;  // saved before the cut
constexpr int kWriting = 3;       // the save the power cut falls into

struct RunResult {
  bool acknowledged = false;
  std::size_t unsynced = 0;
  int state = -1;
  bool fromBackup = false;
  bool savesAgain = false;
};

// States 1 and 2 saved, state 3 being saved with the power cut before step `cut` (never, when
// cut is beyond the last step), then restarted with `keep` of the unsynced name changes.
RunResult runOnce(const std::string& dir, const Writer& w, int cut, std::size_t keep, int* steps) {
  PowerCutFileSystem fs;
  fs.addFolder(dir);
  fs.setLinksUnsupported(w.linksUnsupported);
  fs.setFileSyncIgnored(w.fileSyncIgnored);
  fs.setFolderSyncIgnored(w.folderSyncIgnored);
  fs.setMaxWriteBytes(128);  // a save of about 650 bytes takes 6 writes
  RunResult result;
  {
    UserDefault store(dir, UserDefault::kFileName, &fs);
    for (int n = 1; n <= kAcknowledged; ++n) {
      fillState(store, n);
      EXPECT_TRUE(store.flush()) << store.lastError();
    }
    fillState(store, kWriting);
    fs.startCounting();
    fs.cutBeforeStep(cut);
    result.acknowledged = store.flush();
    if (steps) *steps = fs.steps();
  }
  result.unsynced = fs.unsyncedNameChanges();
  fs.restart(keep);
  ::testing::internal::CaptureStderr();
  UserDefault reopened(dir, UserDefault::kFileName, &fs);
  ::testing::internal::GetCapturedStderr();
  result.state = stateOf(reopened);
  result.fromBackup = reopened.openedFrom() == UserDefault::Source::Backup;
  fillState(reopened, 4);
  result.savesAgain = reopened.flush();
  fs.restart(0);
  result.savesAgain = result.savesAgain && stateOf(UserDefault(dir, UserDefault::kFileName, &fs)) == 4;
  return result;
}

CutCounts cutAtEveryStep(const Writer& w) {
  testsupport::ScratchDir dir;  // a real, empty folder: the store only creates it; the files live in memory
  CutCounts counts;
  runOnce(dir.path(), w, 0, 0, &counts.stepsPerSave);
  for (int cut = 1; cut <= counts.stepsPerSave + 1; ++cut) {
    ++counts.cutPoints;
    const std::size_t unsynced = runOnce(dir.path(), w, cut, 0, nullptr).unsynced;
    for (std::size_t keep = 0; keep <= unsynced; ++keep) {
      const RunResult r = runOnce(dir.path(), w, cut, keep, nullptr);
      ++counts.outcomes;
      if (r.state == kWriting) ++counts.newState;
      if (r.state == kAcknowledged) ++counts.previousState;
      if (r.fromBackup) ++counts.fromBackup;
      if (r.state == -1) ++counts.corrupt;
      const bool expected = r.state == kWriting || (!r.acknowledged && r.state == kAcknowledged);
      if (!expected && r.state != -1) ++counts.lost;
      if (!r.savesAgain) ++counts.notReopenable;
      if (!expected && counts.firstWrong.empty()) {
        counts.firstWrong = std::string(w.name) + ": cut before step " + std::to_string(cut) + " of " +
                            std::to_string(counts.stepsPerSave) + ", " + std::to_string(keep) + " of " +
                            std::to_string(unsynced) + " name changes kept: state " + std::to_string(r.state) +
                            (r.acknowledged ? " after the save was acknowledged" : "");
      }
    }
  }
  return counts;
}

void report(const Writer& w, const CutCounts& c) {
  std::cout << "power cut, " << w.name << ": " << c.stepsPerSave << " steps per save, " << c.cutPoints
            << " cut points, " << c.outcomes << " outcomes: " << c.newState << " the new save, " << c.previousState
            << " the acknowledged one (" << c.fromBackup << " from the backup), " << c.lost << " lost, " << c.corrupt
            << " corrupt\n";
  ::testing::Test::RecordProperty("cutPoints", c.cutPoints);
  ::testing::Test::RecordProperty("outcomes", c.outcomes);
  ::testing::Test::RecordProperty("lost", c.lost);
  ::testing::Test::RecordProperty("corrupt", c.corrupt);
}

class StorePowerCut : public ::testing::TestWithParam<Writer> {};

TEST_P(StorePowerCut, EveryCutLeavesTheSaveBeingWrittenOrTheLastAcknowledgedOne) {
  const CutCounts c = cutAtEveryStep(GetParam());
  report(GetParam(), c);
  EXPECT_EQ(c.lost, 0) << c.firstWrong;
  EXPECT_EQ(c.corrupt, 0) << c.firstWrong;
  EXPECT_EQ(c.notReopenable, 0);
  EXPECT_GE(c.stepsPerSave,
            14);  // open, 6 writes, fsync, close, unlink, link or rename, rename(s), folder fsync, close
  EXPECT_GT(c.outcomes, c.cutPoints);  // some cuts fell between unsynced name changes
  EXPECT_GT(c.newState, 0);
  EXPECT_GT(c.previousState, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, StorePowerCut,
                         ::testing::Values(Writer{"HardLinkBackup"}, Writer{"RenameBackup", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same cuts against a writer that does not sync: the check must find the loss.
class StorePowerCutWithoutSync : public ::testing::TestWithParam<Writer> {};

TEST_P(StorePowerCutWithoutSync, IsCaught) {
  const CutCounts c = cutAtEveryStep(GetParam());
  report(GetParam(), c);
  EXPECT_GT(c.lost + c.corrupt, 0) << GetParam().name << " went unnoticed";
  std::cout << "  first caught: " << c.firstWrong << "\n";
}

INSTANTIATE_TEST_SUITE_P(Writers, StorePowerCutWithoutSync,
                         ::testing::Values(Writer{"FileFsyncRemoved", false, true, false},
                                           Writer{"FolderFsyncRemoved", false, false, true},
                                           Writer{"FileFsyncRemovedRenameBackup", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
