// A writer process killed at random moments, a few hundred times: after every kill the store
// opens and holds one complete flushed state, the last acknowledged one or the next.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/UserDefault.h"
#include "engine/support/CrashLoop.h"
#include "engine/support/FaultyFileSystem.h"
#include "engine/support/ScratchDir.h"

namespace {

using engine::UserDefault;

// State c: a counter, values derived from it, a text whose length varies, and a key that
// exists only in odd states.
void writeState(UserDefault& store, std::int64_t c) {
  store.setLongForKey("counter", c);
  for (int k = 0; k < 40; ++k) store.setLongForKey("v" + std::to_string(k), c * (k + 1));
  store.setDoubleForKey("d", static_cast<double>(c) / 7.0);
  std::string text;
  for (std::int64_t i = 0; i <= c % 300; ++i) text += "state-" + std::to_string(c) + ";";
  store.setStringForKey("s", text);
  if (c % 2) {
    store.setBoolForKey("odd", true);
  } else {
    store.deleteValueForKey("odd");
  }
}

// The state number of the store, 0 when empty, -1 when its values are not one state.
std::int64_t stateOf(const UserDefault& store) {
  if (store.entries().empty()) return 0;
  const std::int64_t c = store.getLongForKey("counter", -1);
  if (c <= 0) return -1;
  for (int k = 0; k < 40; ++k) {
    if (store.getLongForKey("v" + std::to_string(k), -1) != c * (k + 1)) return -1;
  }
  if (store.getDoubleForKey("d", -1) != static_cast<double>(c) / 7.0) return -1;
  std::string text;
  for (std::int64_t i = 0; i <= c % 300; ++i) text += "state-" + std::to_string(c) + ";";
  if (store.getStringForKey("s") != text) return -1;
  if (store.hasKey("odd") != (c % 2 == 1)) return -1;
  return c;
}

struct CrashMode {
  const char* name;
  bool linksUnsupported;
};

void PrintTo(const CrashMode& m, std::ostream* os) {
  *os << m.name;
}

class StoreCrash : public ::testing::TestWithParam<CrashMode> {};

TEST_P(StoreCrash, KilledWriterNeverLosesOrCorruptsAFlushedState) {
  testsupport::ScratchDir dir;
  const bool noLinks = GetParam().linksUnsupported;
  auto writer = [&](int ackFd) {
    testsupport::FaultyFileSystem fs;
    fs.setLinksUnsupported(noLinks);
    UserDefault store(dir.path(), UserDefault::kFileName, &fs);
    std::int64_t c = store.getLongForKey("counter", 0);
    for (;;) {
      writeState(store, ++c);
      if (!store.flush()) _exit(3);
      if (write(ackFd, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) _exit(4);
    }
  };
  auto read = [&](bool* fromBackup) {
    ::testing::internal::CaptureStderr();
    UserDefault store(dir.path());
    ::testing::internal::GetCapturedStderr();
    *fromBackup = store.openedFrom() == UserDefault::Source::Backup;
    return stateOf(store);
  };

  const auto counts = testsupport::runCrashLoop(writer, read, 500, std::chrono::seconds(10), 8000, 20240601u);
  testsupport::reportCrashCounts(GetParam().name, counts);
  RecordProperty("kills", counts.kills);
  RecordProperty("lost", counts.lost);
  RecordProperty("corrupt", counts.corrupt);
  RecordProperty("fromBackup", counts.fromBackup);

  EXPECT_EQ(counts.lost, 0);
  EXPECT_EQ(counts.corrupt, 0);
  EXPECT_GE(counts.kills, 100);
  EXPECT_GE(counts.lastState, counts.kills);  // the writer made progress between the kills
  EXPECT_GT(counts.beyondAck, 0);             // some kills fell inside a flush
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreCrash,
                         ::testing::Values(CrashMode{"HardLinkBackup", false}, CrashMode{"RenameBackup", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
