#include "server/SqliteStorage.h"

#include "server/SqliteSchema.h"
#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>

namespace {

using namespace server;

class SqliteStorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    db = SqliteStorage::open(dir.file("game.db"), error);
    ASSERT_TRUE(db) << error;
  }

  AccountRecord account(const std::string& key) {
    auto a = db->createAccount(key, "CODE" + std::to_string(1000 + nextCode++), 1, 1000);
    EXPECT_TRUE(a) << db->lastError();
    return a.value_or(AccountRecord{});
  }

  servertest::ScratchDir dir;
  std::unique_ptr<SqliteStorage> db;
  int nextCode = 0;
};

TEST_F(SqliteStorageTest, NewFileIsMigratedToTheLatestSchemaInWalMode) {
  EXPECT_EQ(db->schemaVersion(), SqliteSchema::latestVersion());
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("game.db").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

TEST(SqliteStorageFile, ANonDatabaseFileIsRefusedAndLeftUntouched) {
  servertest::ScratchDir dir;
  std::string garbage(8192, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  const std::string path = dir.write("game.db", garbage);
  std::string error;
  auto db = SqliteStorage::open(path, error);
  EXPECT_FALSE(db);
  EXPECT_NE(error.find("not a usable database"), std::string::npos) << error;
  EXPECT_EQ(servertest::ScratchDir::read(path), garbage);
}

TEST(SqliteStorageFile, ADamagedDatabaseIsRefusedAndLeftUntouched) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  {
    std::string error;
    auto db = SqliteStorage::open(path, error);
    ASSERT_TRUE(db) << error;
    for (int i = 0; i < 200; ++i)
      db->createAccount("device-" + std::to_string(i), "CODE" + std::to_string(1000 + i), 1, 1);
  }
  // Overwrite the middle of the file (table and index pages) but keep the valid header.
  std::string bytes = servertest::ScratchDir::read(path);
  ASSERT_GT(bytes.size(), 3u * 4096);
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
  dir.write("game.db", bytes);
  std::string error;
  auto db = SqliteStorage::open(path, error);
  EXPECT_FALSE(db);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(servertest::ScratchDir::read(path), bytes);
}

TEST(SqliteStorageFile, ASchemaNewerThanThisBuildIsRefused) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  {
    std::string error;
    ASSERT_TRUE(SqliteStorage::open(path, error)) << error;
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  const std::string bump = "PRAGMA user_version=" + std::to_string(SqliteSchema::latestVersion() + 1);
  ASSERT_EQ(sqlite3_exec(raw, bump.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  std::string error;
  EXPECT_FALSE(SqliteStorage::open(path, error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(SqliteStorageFile, AnUnreachablePathIsAnError) {
  std::string error;
  EXPECT_FALSE(SqliteStorage::open("/nonexistent-dir/for/sure/game.db", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace

namespace {

// A file left at schema version 1 by an earlier build is brought up to date with its data.
TEST(SqliteStorageFile, AnOlderSchemaIsMigratedAndKeepsItsRows) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, server::SqliteSchema::migrations()[0], nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw,
                         "PRAGMA user_version=1; INSERT INTO accounts(device_key, player_code, layout, created_at) "
                         "VALUES('old-device', 'OLDCODE1', 1, 5); INSERT INTO replies(packet_key, reply, stored_at) "
                         "VALUES(x'01', x'02', 7);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  std::string error;
  auto db = server::SqliteStorage::open(path, error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->schemaVersion(), server::SqliteSchema::latestVersion());
  EXPECT_TRUE(db->findAccountByDeviceKey("old-device"));
  EXPECT_EQ(db->findReply(std::string("\x01", 1)).value_or(""), "\x02");
  EXPECT_TRUE(db->putReply("new", 3, "r", 8));
  EXPECT_TRUE(db->putReply("newer", 3, "s", 9));
  // The stored replies' keys stay unique, and they go by age as before.
  EXPECT_FALSE(db->putReply("new", 4, "t", 9));
  EXPECT_TRUE(db->findReply(std::string("\x01", 1)));
  EXPECT_TRUE(db->removeRepliesBefore(9));
  EXPECT_FALSE(db->findReply(std::string("\x01", 1)));
  EXPECT_FALSE(db->findReply("new"));
  EXPECT_EQ(db->findReply("newer").value_or(""), "s");
}

}  // namespace

namespace {

// Two connections on one file, as two server processes have: a read on one never keeps an old
// snapshot that would make its next write fail after the other committed.
TEST(SqliteStorageFile, TwoConnectionsTakeTurnsWritingAfterReads) {
  servertest::ScratchDir dir;
  std::string error;
  auto one = server::SqliteStorage::open(dir.file("shared.db"), error);
  auto two = server::SqliteStorage::open(dir.file("shared.db"), error);
  ASSERT_TRUE(one && two) << error;
  const auto a = one->createAccount("device-a", "CODEAAAA", 1, 1);
  ASSERT_TRUE(a);
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(one->findAccount(a->id));  // a read that returned its row
    ASSERT_TRUE(two->createAccount("device-b" + std::to_string(round), "CODEB00" + std::to_string(round), 1, 1))
        << two->lastError();
    EXPECT_TRUE(one->transaction([&] { return one->setAccountName(a->id, "round " + std::to_string(round)); }))
        << one->lastError();
    EXPECT_TRUE(two->findAccountByDeviceKey("device-b" + std::to_string(round)));
    EXPECT_EQ(two->findAccount(a->id)->name, "round " + std::to_string(round));
  }
}

}  // namespace
