// Power loss under the server's SQLite storage: a file system that drops every write not yet
// synced (PowerCutVfs) cuts the power at each of its calls in turn, from opening a new database
// through a run of units of work. After each cut the database must open again, pass SQLite's own
// integrity check, and hold exactly the units acknowledged before the cut, or those and the one
// under way: never fewer, never part of one.
#include "server/SqliteStorage.h"

#include "server/support/PowerCutVfs.h"
#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using server::SqliteStorage;

constexpr std::uint32_t kUnits = 6;

// One unit: the player's status says which unit it is, and a ticket of the same number goes with it.
bool runUnit(SqliteStorage& storage, std::uint32_t account, std::uint32_t unit) {
  return storage.transaction([&] {
    server::PlayerStatus status;
    status.accountId = account;
    status.reportedAt = unit;
    status.receivedAt = unit;
    status.resources[1] = 100.0 * unit;
    return storage.putStatus(status) && storage.putTicket({unit, account, "device-power", 4'000'000'000u});
  });
}

std::string integrity(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

struct Outcome {
  bool opened = false;  // the database opened and its account was made before the cut
  std::uint32_t account = 0;
  std::uint32_t acknowledged = 0;  // units whose transaction reported success
};

// Opens a new database, makes the player and runs the units until one fails (the power went).
Outcome workload(const std::string& path) {
  Outcome run;
  std::string error;
  auto storage = SqliteStorage::open(path, error);
  if (!storage) return run;
  std::optional<server::AccountRecord> account;
  if (!storage->transaction([&] {
        account = storage->createAccount("device-power", "POWER001", 1, 1);
        return account.has_value();
      }))
    return run;
  run.opened = true;
  run.account = account->id;
  for (std::uint32_t unit = 1; unit <= kUnits; ++unit) {
    if (!runUnit(*storage, run.account, unit)) break;
    run.acknowledged = unit;
  }
  return run;
}

TEST(SqlitePowerCut, AfterACutAtAnyStepTheDatabaseHoldsTheAcknowledgedUnitsOrOneMore) {
  servertest::ScratchDir dir;
  servertest::PowerCutVfs vfs;
  // A run without a cut counts the steps there are to cut at.
  const long before = vfs.steps();
  const Outcome whole = workload(dir.file("count.db"));
  ASSERT_TRUE(whole.opened);
  ASSERT_EQ(whole.acknowledged, kUnits);
  const long steps = vfs.steps() - before;
  ASSERT_GT(steps, static_cast<long>(kUnits));

  int lost = 0, torn = 0, corrupt = 0, unopenable = 0, withUnitUnderWay = 0;
  for (long cut = 1; cut <= steps; ++cut) {
    const std::string path = dir.file("cut" + std::to_string(cut) + ".db");
    vfs.cutAt(cut);
    const Outcome run = workload(path);
    vfs.cutPower();
    SCOPED_TRACE("power cut at step " + std::to_string(cut) + " of " + std::to_string(steps));

    std::string error;
    auto storage = SqliteStorage::open(path, error);
    if (!storage) {
      ++unopenable;
      ADD_FAILURE() << "does not open after the cut: " << error;
      continue;
    }
    const std::string check = integrity(path);
    if (check != "ok") {
      ++corrupt;
      ADD_FAILURE() << "integrity check: " << check;
    }
    if (!run.opened) continue;  // nothing was acknowledged: any state of the new database will do
    const auto found = storage->findAccount(run.account);
    if (!found) {
      ++lost;
      ADD_FAILURE() << "the acknowledged account is gone";
      continue;
    }
    const auto status = storage->findStatus(run.account);
    const std::uint32_t kept = status ? status->reportedAt : 0;
    if (kept < run.acknowledged) {
      ++lost;
      ADD_FAILURE() << "holds unit " << kept << " of " << run.acknowledged << " acknowledged";
    }
    if (kept > run.acknowledged + 1) ADD_FAILURE() << "holds unit " << kept << " beyond the one under way";
    if (kept == run.acknowledged + 1) ++withUnitUnderWay;
    // Each unit's ticket is there exactly when its status is: no unit is kept in part.
    for (std::uint32_t unit = 1; unit <= kUnits; ++unit) {
      const bool ticket = storage->findTicket(unit).has_value();
      if (ticket != (unit <= kept)) {
        ++torn;
        ADD_FAILURE() << "unit " << unit << "'s ticket " << (ticket ? "kept" : "lost") << " with unit " << kept;
      }
    }
    if (status) {
      EXPECT_DOUBLE_EQ(status->resources[1], 100.0 * kept);
    }
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(corrupt, 0);
  EXPECT_EQ(unopenable, 0);
  std::printf(
      "power cut at %ld steps: %d lost beyond the last acknowledged unit, %d torn, %d corrupt, "
      "%d not opening; %d kept the unit under way\n",
      steps, lost, torn, corrupt, unopenable, withUnitUnderWay);
}

}  // namespace
