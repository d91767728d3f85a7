// Failing system calls during a flush: for every k, the k-th open, write, fsync, close, rename,
// link or unlink failing (and a device that fills up mid-write) makes flush report failure,
// leaves a complete state on disk (the previous one unless the new file was already renamed
// into place), keeps the values in memory, and lets the next flush succeed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/AtomicFileWriter.h"
#include "engine/UserDefault.h"
#include "engine/support/FaultyFileSystem.h"
#include "engine/support/ScratchDir.h"

namespace {

using engine::UserDefault;
using testsupport::Call;
using testsupport::FaultyFileSystem;

void fillState(UserDefault& store, int n) {
  store.setIntegerForKey("n", n);
  store.setStringForKey("text", std::string(1000 + n, static_cast<char>('a' + n)));
  store.setDoubleForKey("third", n / 3.0);
}

// The state number of a store, or -1 when its values do not belong to one complete state.
int stateOf(const UserDefault& store) {
  int n = store.getIntegerForKey("n", -1);
  if (n < 0) return -1;
  if (store.getStringForKey("text") != std::string(1000 + n, static_cast<char>('a' + n))) return -1;
  if (store.getDoubleForKey("third", -1) != n / 3.0) return -1;
  return n;
}

// How many calls of each kind a successful flush that replaces a file makes.
FaultyFileSystem cleanFlushCounts() {
  testsupport::ScratchDir dir;
  FaultyFileSystem fs;
  UserDefault store(dir.path(), UserDefault::kFileName, &fs);
  fillState(store, 1);
  EXPECT_TRUE(store.flush());
  fillState(store, 2);
  fs.reset();
  EXPECT_TRUE(store.flush());
  return fs;
}

struct Fault {
  Call kind;
  int error;
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << testsupport::callName(f.kind);
}

class StoreFault : public ::testing::TestWithParam<Fault> {};

TEST_P(StoreFault, EveryFailingCallLeavesACompleteStateAndIsReported) {
  const int count = cleanFlushCounts().calls(GetParam().kind);
  ASSERT_GT(count, 0) << "a flush makes no " << testsupport::callName(GetParam().kind) << " call";
  for (int k = 1; k <= count; ++k) {
    SCOPED_TRACE(std::string(testsupport::callName(GetParam().kind)) + " #" + std::to_string(k));
    testsupport::ScratchDir dir;
    FaultyFileSystem fs;
    UserDefault store(dir.path(), UserDefault::kFileName, &fs);
    fillState(store, 1);
    ASSERT_TRUE(store.flush());
    fillState(store, 2);
    ASSERT_TRUE(store.flush());
    fillState(store, 3);

    fs.reset();
    fs.failAt(GetParam().kind, k, GetParam().error);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.lastError().empty());
    const bool committed = fs.renamed(engine::AtomicFileWriter::temporaryPath(store.filePath()), store.filePath());

    {
      UserDefault reopened(dir.path());
      EXPECT_EQ(reopened.openedFrom(), UserDefault::Source::Current);
      EXPECT_EQ(stateOf(reopened), committed ? 3 : 2);
    }
    if (!committed) {
      EXPECT_FALSE(std::filesystem::exists(engine::AtomicFileWriter::temporaryPath(store.filePath())));
    }
    // The backup is a complete state too: after the commit the replaced one; before it, the
    // one before (or already a copy of the current file, if the failure came after the link).
    std::filesystem::remove(store.filePath());
    {
      ::testing::internal::CaptureStderr();
      UserDefault backup(dir.path());
      ::testing::internal::GetCapturedStderr();
      const int backupState = stateOf(backup);
      if (committed) {
        EXPECT_EQ(backupState, 2);
      } else {
        EXPECT_TRUE(backupState == 1 || backupState == 2) << backupState;
      }
    }

    // Values stay in memory; the next flush writes them.
    EXPECT_EQ(stateOf(store), 3);
    fs.reset();
    EXPECT_TRUE(store.flush()) << store.lastError();
    EXPECT_EQ(stateOf(UserDefault(dir.path())), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StoreFault,
                         ::testing::Values(Fault{Call::Open, EACCES}, Fault{Call::Write, EIO},
                                           Fault{Call::Write, ENOSPC}, Fault{Call::Fsync, EIO}, Fault{Call::Close, EIO},
                                           Fault{Call::Rename, EIO}, Fault{Call::Link, EIO}, Fault{Call::Unlink, EIO}),
                         [](const auto& info) {
                           return std::string(testsupport::callName(info.param.kind)) +
                                  (info.param.error == ENOSPC ? "NoSpace" : "Error");
                         });

TEST(StoreFaultDevice, FillingUpDuringTheWriteKeepsThePreviousState) {
  testsupport::ScratchDir dir;
  FaultyFileSystem fs;
  UserDefault store(dir.path(), UserDefault::kFileName, &fs);
  fillState(store, 1);
  ASSERT_TRUE(store.flush());
  fillState(store, 2);
  fs.reset();
  fs.fillDeviceAtWrite(1);
  EXPECT_FALSE(store.flush());
  EXPECT_NE(store.lastError().find("No space"), std::string::npos) << store.lastError();
  EXPECT_GE(fs.calls(Call::Write), 2);  // the short write, then the one that found the device full
  EXPECT_EQ(stateOf(UserDefault(dir.path())), 1);
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicFileWriter::temporaryPath(store.filePath())));
  fs.reset();
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(stateOf(UserDefault(dir.path())), 2);
}

TEST(StoreFaultDevice, FirstFlushFailingLeavesNoFileAndNoState) {
  testsupport::ScratchDir dir;
  FaultyFileSystem fs;
  UserDefault store(dir.path(), UserDefault::kFileName, &fs);
  fillState(store, 1);
  fs.failAt(Call::Fsync, 1, EIO);
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(std::filesystem::exists(store.filePath()));
  EXPECT_EQ(UserDefault(dir.path()).openedFrom(), UserDefault::Source::Empty);
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(stateOf(UserDefault(dir.path())), 1);
}

TEST(StoreFaultDevice, UnreadableCurrentFileFallsBackToTheBackup) {
  testsupport::ScratchDir dir;
  {
    UserDefault store(dir.path());
    fillState(store, 1);
    ASSERT_TRUE(store.flush());
    fillState(store, 2);
    ASSERT_TRUE(store.flush());
  }
  FaultyFileSystem fs;
  fs.failAt(Call::Read, 1, EIO);
  ::testing::internal::CaptureStderr();
  UserDefault store(dir.path(), UserDefault::kFileName, &fs);
  std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.openedFrom(), UserDefault::Source::Backup);
  EXPECT_EQ(stateOf(store), 1);
  EXPECT_NE(warning.find("could not be read"), std::string::npos) << warning;
}

}  // namespace
