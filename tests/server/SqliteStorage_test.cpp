/*
 * Opens database files in different states through SqliteStorage and checks what it accepts,
 * refuses, migrates and reads back: new, foreign, damaged, older, present and newer files, and one
 * shared by two connections. Where a file needs a special state, the test makes it with raw
 * sqlite3 calls or plain byte writes, then hands the path to SqliteStorage::open. A raw connection
 * that prepares a file is closed before the storage opens it, so the storage meets the file as a
 * fresh process would. Refusals are judged by the empty result and the error text, and for the
 * foreign and damaged files also by the bytes left on disk.
 */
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
  // A fatal failure here makes GoogleTest skip the test body, so the bodies may use db without
  // checking it for null.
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

  // Declared before db because members are destroyed in reverse order: the connection closes
  // first, and only then does the directory object go.
  servertest::ScratchDir dir;
  std::unique_ptr<SqliteStorage> db;
  int nextCode = 0;
};

TEST_F(SqliteStorageTest, NewFileIsMigratedToTheLatestSchemaInWalMode) {
  EXPECT_EQ(db->schemaVersion(), SqliteSchema::latestVersion());
  sqlite3* raw = nullptr;
  // WAL mode is recorded in the database file itself, so a second, plain connection reports it
  // too; asking through the storage's own connection would not show that it was persisted.
  ASSERT_EQ(sqlite3_open(dir.file("game.db").c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The column text belongs to the statement, so it is compared before this call. The statement
  // must be finalized before the close, or sqlite3_close answers SQLITE_BUSY and leaves the
  // connection open.
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
}

TEST(SqliteStorageFile, ANonDatabaseFileIsRefusedAndLeftUntouched) {
  servertest::ScratchDir dir;
  std::string garbage(8192, '\0');
  // The pattern starts 7, 138, 13, so it cannot match SQLite's header text. The file must not be
  // empty either: SQLite takes an empty file for a new database and would simply fill it.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  const std::string path = dir.write("game.db", garbage);
  std::string error;
  auto db = SqliteStorage::open(path, error);
  EXPECT_FALSE(db);
  EXPECT_NE(error.find("not a usable database"), std::string::npos) << error;
  // Comparing the whole file catches an open that writes something, such as a journal mode or a
  // schema, before it finds out that the file is foreign.
  EXPECT_EQ(servertest::ScratchDir::read(path), garbage);
}

TEST(SqliteStorageFile, ADamagedDatabaseIsRefusedAndLeftUntouched) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  {
    // The inner scope closes the storage before the file is read. Closing the last connection
    // normally moves the write-ahead log into the main file, so the rows are in the bytes damaged
    // below and not in a log beside them.
    std::string error;
    auto db = SqliteStorage::open(path, error);
    ASSERT_TRUE(db) << error;
    for (int i = 0; i < 200; ++i)
      db->createAccount("device-" + std::to_string(i), "CODE" + std::to_string(1000 + i), 1, 1);
  }
  // Overwrite the middle of the file (table and index pages) but keep the valid header.
  std::string bytes = servertest::ScratchDir::read(path);
  // With more than 12288 bytes in the file, more than 8192 are overwritten below.
  ASSERT_GT(bytes.size(), 3u * 4096);
  // The damage runs from byte 4096 to the very end. The first 4096 bytes still look like a
  // database, so the header alone does not give the file away.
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
    // The returned storage is a temporary: the file is created, migrated and closed again within
    // this statement, before the raw connection changes it.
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
  // SQLite creates a missing file but not a missing directory, so the open fails at once.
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
  // Only the first migration is run, and user_version is set to 1 by hand next, so opening the
  // storage has to apply the remaining ones over existing rows.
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
  // The limit is exclusive: the replies stored at 7 and 8 go, the one stored at 9 stays.
  EXPECT_TRUE(db->removeRepliesBefore(9));
  EXPECT_FALSE(db->findReply(std::string("\x01", 1)));
  // This also shows that the refused second put changed nothing: had it replaced the row, its time
  // would be 9 and it would have outlived the removal.
  EXPECT_FALSE(db->findReply("new"));
  EXPECT_EQ(db->findReply("newer").value_or(""), "s");
}

// A file of the present schema whose rows were written before this build (by plain SQL, as the
// earlier storage wrote them, replaced rows included): every kind of row reads back, and changes
// over them replace what they should and keep the rest.
TEST(SqliteStorageFile, AFileOfThePresentSchemaOpensWithItsRowsAndTakesChangesOverThem) {
  servertest::ScratchDir dir;
  const std::string path = dir.file("game.db");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  // All migrations run in order and the latest version is set by hand, so the rows below are
  // already in the present schema when the storage opens the file.
  for (const char* migration : server::SqliteSchema::migrations())
    ASSERT_EQ(sqlite3_exec(raw, migration, nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string version = "PRAGMA user_version=" + std::to_string(server::SqliteSchema::latestVersion());
  ASSERT_EQ(sqlite3_exec(raw, version.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  char* message = nullptr;
  ASSERT_EQ(
      sqlite3_exec(raw,
                   "INSERT INTO accounts(id, device_key, player_code, name, layout, capabilities, created_at) "
                   "VALUES(10, 'dev-a', 'CODEAAAA', 'Alder', 2, 5, 100), (11, 'dev-b', 'CODEBBBB', '', 1, 0, 101);"
                   "INSERT INTO tickets VALUES(77, 10, 'dev-a', 5000);"
                   "INSERT INTO replies(packet_key, reply, stored_at, ticket) VALUES(x'0102', x'00ff', 40, 77);"
                   "INSERT INTO player_status VALUES(10, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5);"
                   "INSERT OR REPLACE INTO player_items VALUES(10, 3, 1.5);"
                   "INSERT OR REPLACE INTO player_items VALUES(10, 3, 2.5);"
                   "INSERT INTO clans(id, name, short_form, flag, slogan, slogan_version, leader_id, code, "
                   "created_at) VALUES(4, 'Oaks', 'OAK', 3, 'Grow', 1, 10, 'CLANCODE', 90);"
                   "INSERT INTO clan_members(account_id, clan_id, joined_at) VALUES(10, 4, 91), (11, 4, 92);"
                   "INSERT INTO scores VALUES(10, 7, 2, 30, 1), (11, 7, 1, 0, 4);"
                   "INSERT INTO rank_gifts(account_id, ladder, rank, amount, period) VALUES(10, 1, 2, 50, 6);"
                   "INSERT OR REPLACE INTO battle_grants VALUES(10, 11, 300);"
                   "INSERT INTO battles(attacker_id, target_id, time, lost, loot, kills, soldiers) "
                   "VALUES(10, 11, 301, 0, 12.5, 3, 20);"
                   "INSERT OR REPLACE INTO battle_items VALUES(1, 2, 4);"
                   "INSERT INTO hairs(owner_id, level, width, height, x, y, cells, created_at) "
                   "VALUES(10, 2, 1, 2, 0, 0, x'0700000008000000', 302);"
                   "INSERT INTO trades(account_id, time, type, count, source_type, source_count) "
                   "VALUES(10, 303, 1, 2, 3, 4);"
                   "INSERT OR REPLACE INTO report_checks VALUES(10, 'state', 2, 'too fast', 304);"
                   "INSERT OR REPLACE INTO war_offers VALUES(10, 11, 305, 20, '');",
                   nullptr, nullptr, &message),
      SQLITE_OK)
      << (message ? message : "");
  sqlite3_close(raw);

  std::string error;
  auto db = server::SqliteStorage::open(path, error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->schemaVersion(), server::SqliteSchema::latestVersion());
  const auto account = db->findAccountByDeviceKey("dev-a");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->id, 10u);
  EXPECT_EQ(account->name, "Alder");
  EXPECT_EQ(account->capabilities, 5u);
  EXPECT_EQ(db->findTicket(77).value_or(server::TicketRecord{}).accountId, 10u);
  // The explicit lengths matter for binary data: without one, the literal beginning with a zero
  // byte would become an empty string.
  EXPECT_EQ(db->findReply(std::string("\x01\x02", 2)).value_or(""), std::string("\x00\xff", 2));
  EXPECT_EQ(db->findStatus(10).value_or(server::PlayerStatus{}).resources[8], 9);
  // Item 3 was inserted twice, as 1.5 and then 2.5; the second insert replaced the first, so one
  // entry remains.
  EXPECT_EQ(db->items(10), (std::vector<server::ItemAmount>{{3, 2.5}}));
  EXPECT_EQ(db->clanOf(11).value_or(0), 4u);
  EXPECT_EQ(db->members(4), (std::vector<std::uint32_t>{10, 11}));
  EXPECT_EQ(db->findClanByCode("CLANCODE").value_or(server::ClanRecord{}).name, "Oaks");
  EXPECT_EQ(db->clanScore(4, 7).rob, 30);
  // Account 11 leads this ladder with 4 against 1 in the last score column, though account 10 is
  // ahead in the other two.
  EXPECT_EQ(db->position(server::Ladder::Slay, 7, 11).value_or(server::LadderPosition{}).rank, 1u);
  EXPECT_EQ(db->pendingRankGifts(10).size(), 1u);
  EXPECT_EQ(db->findBattleGrant(10).value_or(server::BattleGrant{}).targetId, 11u);
  const auto attacks = db->undeliveredAttacksOn(11);
  ASSERT_EQ(attacks.size(), 1u);
  EXPECT_EQ(attacks[0].items, (std::vector<server::ItemAmount>{{2, 4}}));
  const auto hairs = db->hairsOf(10, 5);
  ASSERT_EQ(hairs.size(), 1u);
  EXPECT_EQ(hairs[0].id, 100001u);
  // The blob 07000000 08000000 is two 32-bit integers, low byte first, which gives 7 and 8.
  EXPECT_EQ(hairs[0].cells, (std::vector<std::int32_t>{7, 8}));
  EXPECT_EQ(db->trades(10).size(), 1u);
  EXPECT_EQ(db->findReportCheck(10).value_or(server::ReportCheckRecord{}).lastReason, "too fast");
  EXPECT_EQ(db->findWarOffer(10, 11).value_or(server::WarOffer{}).offeredAt, 305u);

  // Changes over the old rows: replaced where one row is kept per key, added to where points add.
  EXPECT_TRUE(db->putBattleGrant({10, 12, 400}));
  EXPECT_TRUE(db->putReportCheck({10, "later", 3, "again", 401}));
  EXPECT_TRUE(db->putWarOffer({10, 11, 402, 25, {}}));
  EXPECT_TRUE(db->putItems(10, {{3, 1}, {4, 2}}));
  // Points add up: 2 victories stored plus 1 gives the 3 expected below, where a replaced row
  // would give 1.
  EXPECT_TRUE(db->addScore(10, 7, {1, 0, 0}));
  EXPECT_TRUE(db->putTicket({77, 11, "dev-b", 6000}));
  EXPECT_EQ(db->findBattleGrant(10).value_or(server::BattleGrant{}).targetId, 12u);
  EXPECT_EQ(db->findReportCheck(10).value_or(server::ReportCheckRecord{}).refusals, 3u);
  EXPECT_EQ(db->findWarOffer(10, 11).value_or(server::WarOffer{}).soldiers, 25);
  EXPECT_EQ(db->items(10), (std::vector<server::ItemAmount>{{3, 1}, {4, 2}}));
  EXPECT_EQ(db->score(10, 7).victories, 3);
  EXPECT_EQ(db->findTicket(77).value_or(server::TicketRecord{}).accountId, 11u);
  // New rows take ids after the old ones.
  const auto newcomer = db->createAccount("dev-c", "CODECCCC", 1, 500);
  ASSERT_TRUE(newcomer) << db->lastError();
  EXPECT_GT(newcomer->id, 11u);
  // The player code is new, so the refusal comes from the device key, which account 10 already
  // holds.
  EXPECT_FALSE(db->createAccount("dev-a", "CODEDDDD", 1, 500));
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
    // In WAL mode a read left unfinished pins its snapshot. If this one did, the commit by the
    // other connection would make the snapshot stale and the write below would fail as busy, so
    // the read must be over once its row is returned.
    ASSERT_TRUE(one->findAccount(a->id));  // a read that returned its row
    ASSERT_TRUE(two->createAccount("device-b" + std::to_string(round), "CODEB00" + std::to_string(round), 1, 1))
        << two->lastError();
    EXPECT_TRUE(one->transaction([&] { return one->setAccountName(a->id, "round " + std::to_string(round)); }))
        << one->lastError();
    EXPECT_TRUE(two->findAccountByDeviceKey("device-b" + std::to_string(round)));
    // The name changes every round, so a stale read shows: in round 2 it would still say "round
    // 1".
    EXPECT_EQ(two->findAccount(a->id)->name, "round " + std::to_string(round));
  }
}

}  // namespace
