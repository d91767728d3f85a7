// The encrypted store's writer killed at random moments: after every kill a new process opens
// the document (seed, derived key, decryption, parse) and finds one complete flushed state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/UserDefault.h"
#include "engine/support/CrashLoop.h"
#include "engine/support/ScratchDir.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/support/CipherTestHost.h"

namespace {

using zkextension::EncryptMgr;

// Writer and reader share this setup, because the reader can open the document only with the same
// key settings as the writer.
void configure(EncryptMgr& mgr, engine::UserDefault& store) {
  mgr.setEnabled(true);
  mgr.setDerivedKeyEnabled(true);
  mgr.setMigrationEnabled(true);
  mgr.setEngineStore(&store);
  mgr.setKey("0123456789abcdef0123456789abcdef");
}

std::string key(int i) {
  return "s" + std::to_string(i / 4) + "_" + std::to_string(i % 4);
}

void writeState(EncryptMgr& mgr, std::int64_t c) {
  mgr.setLongForKey("counter", static_cast<long>(c));
  for (int i = 0; i < 60; ++i) {
    switch (i % 3) {
      case 0:
        mgr.setIntegerForKey(key(i), static_cast<int>(c * i));
        break;
      case 1:
        mgr.setDoubleForKey(key(i), static_cast<double>(c) * 1.5 + i);
        break;
      default:
        mgr.setStringForKey(key(i), std::string(static_cast<std::size_t>(c % 97), 'x') + std::to_string(c));
        break;
    }
  }
}

std::int64_t stateOf(EncryptMgr& mgr) {
  if (mgr.document().MemberCount() == 0) return 0;
  const std::int64_t c = mgr.getLongForKey("counter", -1);
  if (c <= 0) return -1;
  for (int i = 0; i < 60; ++i) {
    bool ok;
    switch (i % 3) {
      case 0:
        ok = mgr.getIntegerForKey(key(i), -1) == static_cast<int>(c * i);
        break;
      case 1:
        ok = mgr.getDoubleForKey(key(i), -1) == static_cast<double>(c) * 1.5 + i;
        break;
      default:
        ok = mgr.getStringForKey(key(i), "") == std::string(static_cast<std::size_t>(c % 97), 'x') + std::to_string(c);
        break;
    }
    if (!ok) return -1;
  }
  return c;
}

TEST(StoreCrashEncrypted, KilledWriterNeverLosesOrCorruptsAFlushedDocument) {
  testsupport::ScratchDir dir;
  testsupport::CipherTestHost cipherHost;
  testsupport::HostInstall installed(cipherHost);

  auto writer = [&](int ackFd) {
    engine::UserDefault store(dir.path());
    EncryptMgr mgr;
    configure(mgr, store);
    // Carries on from the state that survived the last kill, so the counter keeps rising over the
    // whole run.
    std::int64_t c = mgr.getLongForKey("counter", 0);
    for (;;) {
      writeState(mgr, ++c);
      if (!mgr.flush()) _exit(3);
      // A state is acknowledged only after its flush succeeded, so an acknowledged state must be
      // found again. A kill between the two steps leaves a stored state newer than the last
      // acknowledged one.
      if (write(ackFd, &c, sizeof c) != static_cast<ssize_t>(sizeof c)) _exit(4);
    }
  };
  auto read = [&](bool* fromBackup) {
    ::testing::internal::CaptureStderr();
    // Stderr is captured while the store opens, which keeps its messages out of the test output.
    engine::UserDefault store(dir.path());
    ::testing::internal::GetCapturedStderr();
    *fromBackup = store.openedFrom() == engine::UserDefault::Source::Backup;
    EncryptMgr mgr;
    configure(mgr, store);
    mgr.init();
    return stateOf(mgr);
  };

  const auto counts = testsupport::runCrashLoop(writer, read, 300, std::chrono::seconds(8), 8000, 777u);
  testsupport::reportCrashCounts("EncryptMgr", counts);
  RecordProperty("kills", counts.kills);
  RecordProperty("lost", counts.lost);
  RecordProperty("corrupt", counts.corrupt);

  EXPECT_EQ(counts.lost, 0);
  EXPECT_EQ(counts.corrupt, 0);
  EXPECT_GE(counts.kills, 100);
  EXPECT_GE(counts.lastState, counts.kills);
  EXPECT_GT(counts.beyondAck, 0);
}

}  // namespace
