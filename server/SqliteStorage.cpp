#include "server/SqliteStorage.h"

#include "server/HairCells.h"
#include "server/ItemsText.h"
#include "server/SqliteSchema.h"
#include "server/SqliteStatement.h"

#include <sqlite3.h>

#include <semaphore.h>

#include <algorithm>
#include <ctime>
#include <cerrno>
#include <cstring>
#include <thread>

namespace server {

namespace {

std::int64_t u(std::uint32_t value) {
  return static_cast<std::int64_t>(value);
}
std::uint32_t u32(std::int64_t value) {
  return static_cast<std::uint32_t>(value);
}

constexpr const char* kAccountColumns =
    "SELECT id, device_key, player_code, name, layout, capabilities, created_at FROM accounts ";

AccountRecord readAccount(const SqliteStatement& s) {
  AccountRecord a;
  a.id = u32(s.integer(0));
  a.deviceKey = s.text(1);
  a.playerCode = s.text(2);
  a.name = s.text(3);
  a.layout = static_cast<std::int32_t>(s.integer(4));
  a.capabilities = u32(s.integer(5));
  a.createdAt = u32(s.integer(6));
  return a;
}

ClanRecord readClan(const SqliteStatement& s) {
  ClanRecord c;
  c.id = u32(s.integer(0));
  c.name = s.text(1);
  c.shortForm = s.text(2);
  c.flag = static_cast<std::int32_t>(s.integer(3));
  c.slogan = s.text(4);
  c.sloganVersion = u32(s.integer(5));
  c.leaderId = u32(s.integer(6));
  c.code = s.text(7);
  c.createdAt = u32(s.integer(8));
  return c;
}

BattleRecord readBattle(const SqliteStatement& s) {
  BattleRecord b;
  b.id = static_cast<std::uint64_t>(s.integer(0));
  b.attackerId = u32(s.integer(1));
  b.targetId = u32(s.integer(2));
  b.time = u32(s.integer(3));
  b.lost = static_cast<std::int32_t>(s.integer(4));
  b.loot = s.real(5);
  b.kills = s.real(6);
  b.soldiers = s.real(7);
  b.delivered = s.integer(8) != 0;
  return b;
}

HairRecord readHair(const SqliteStatement& s) {
  HairRecord h;
  h.id = u32(s.integer(0));
  h.ownerId = u32(s.integer(1));
  h.level = static_cast<std::int32_t>(s.integer(2));
  h.width = static_cast<std::int32_t>(s.integer(3));
  h.height = static_cast<std::int32_t>(s.integer(4));
  h.x = static_cast<std::int32_t>(s.integer(5));
  h.y = static_cast<std::int32_t>(s.integer(6));
  h.cells = unpackCells(s.blob(7));
  h.createdAt = u32(s.integer(8));
  return h;
}

constexpr const char* kClanColumns =
    "SELECT id, name, short_form, flag, slogan, slogan_version, leader_id, code, created_at FROM clans ";
constexpr const char* kBattleColumns =
    "SELECT id, attacker_id, target_id, time, lost, loot, kills, soldiers, delivered FROM battles ";

// Clan ladders sum the points of present members; the slay ladder ranks players by kills.
// Ranks break ties by the smaller id, so every subject has one place.
constexpr const char* kVictoryLadder =
    "SELECT m.clan_id, SUM(s.victories) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = ?1 GROUP BY m.clan_id HAVING v > 0 "
    "ORDER BY v DESC, m.clan_id ASC LIMIT ?2";
constexpr const char* kRobLadder =
    "SELECT m.clan_id, SUM(s.rob) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = ?1 GROUP BY m.clan_id HAVING v > 0 "
    "ORDER BY v DESC, m.clan_id ASC LIMIT ?2";
constexpr const char* kSlayLadder =
    "SELECT account_id, kills FROM scores WHERE period = ?1 AND kills > 0 "
    "ORDER BY kills DESC, account_id ASC LIMIT ?2";

constexpr const char* kVictoryPosition =
    "WITH t AS (SELECT m.clan_id AS id, SUM(s.victories) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = ?1 GROUP BY m.clan_id) "
    "SELECT (SELECT COUNT(*) FROM t AS o WHERE o.v > me.v OR (o.v = me.v AND o.id < me.id)) + 1, me.v "
    "FROM t AS me WHERE me.id = ?2 AND me.v > 0";
constexpr const char* kRobPosition =
    "WITH t AS (SELECT m.clan_id AS id, SUM(s.rob) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = ?1 GROUP BY m.clan_id) "
    "SELECT (SELECT COUNT(*) FROM t AS o WHERE o.v > me.v OR (o.v = me.v AND o.id < me.id)) + 1, me.v "
    "FROM t AS me WHERE me.id = ?2 AND me.v > 0";
constexpr const char* kSlayPosition =
    "SELECT (SELECT COUNT(*) FROM scores o WHERE o.period = ?1 AND "
    "(o.kills > me.kills OR (o.kills = me.kills AND o.account_id < me.account_id))) + 1, me.kills "
    "FROM scores me WHERE me.period = ?1 AND me.account_id = ?2 AND me.kills > 0";

}  // namespace

thread_local SqliteStorage::Held SqliteStorage::held_;

// One caller's unit of work while it waits in the queue. Its caller sleeps on a semaphore of its
// own, posted once by the caller that ran its batch (done) or hands it the next one (lead). A
// semaphore may be posted after the queue's lock is let go and destroyed as soon as its waiter
// returns, so a woken caller does not wake up only to wait for the lock the waking one holds,
// and waking costs one futex call on each side.
struct SqliteStorage::Unit {
  const std::function<bool()>* body = nullptr;
  sem_t wake;
  bool done = false;       // run and committed, or failed
  bool committed = false;  // its changes are committed
  bool lead = false;       // its caller is to run the next batch
  Unit() { sem_init(&wake, 0, 0); }
  ~Unit() { sem_destroy(&wake); }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  void sleep() {
    while (sem_wait(&wake) != 0 && errno == EINTR) {}
  }
  void post() { sem_post(&wake); }
};

SqliteStorage::SqliteStorage(sqlite3* writer)
    : maxReaders_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 32)) {
  writer_.db = writer;
}

SqliteStorage::Connection::~Connection() {
  statements.clear();
  if (db) sqlite3_close(db);
}

SqliteStatement& SqliteStorage::Connection::statement(const char* sql) {
  auto& slot = statements[sql];
  if (!slot) slot = std::make_unique<SqliteStatement>(db, sql);
  slot->reset();
  used.push_back(slot.get());
  return *slot;
}

bool SqliteStorage::Connection::run(const char* sql) {
  auto& slot = statements[sql];
  if (!slot) slot = std::make_unique<SqliteStatement>(db, sql);
  const bool ok = slot->run();
  slot->reset();
  return ok;
}

void SqliteStorage::Connection::resetUsed() {
  for (SqliteStatement* stmt : used) stmt->reset();
  used.clear();
}

SqliteStorage::Use::Use(SqliteStorage& s, Access access) : storage_(s), previous_(held_) {
  if (held_.writer == &s) {
    connection_ = &s.writer_;
  } else if (access == Access::Read && held_.reader == &s) {
    connection_ = held_.readerConnection;
  } else if (access == Access::Read && (reader_ = s.takeReader())) {
    held_.reader = &s;
    held_.readerConnection = reader_;
    connection_ = reader_;
  } else {
    // Writes, and reads when no reading connection could be opened, go to the writer.
    lock_ = std::unique_lock<std::mutex>(s.writerMutex_);
    held_.writer = &s;
    connection_ = &s.writer_;
  }
  held_.connection = connection_;
}

void SqliteStorage::Use::release() {
  if (released_) return;
  released_ = true;
  if (lock_.owns_lock() && storage_.transactionDepth_ == 0) connection_->resetUsed();
  if (reader_) {
    reader_->resetUsed();
    storage_.giveBackReader(reader_);
  }
  held_ = previous_;
  if (lock_.owns_lock()) lock_.unlock();
}

SqliteStorage::Connection* SqliteStorage::takeReader() {
  std::unique_lock<std::mutex> lock(readersMutex_);
  // A thread holds at most one reading connection and gives it back before it waits on anything
  // else of this storage, so waiting here for one to come back cannot wait on itself.
  readerReturned_.wait(lock, [&] { return !idleReaders_.empty() || readers_.size() + readersOpening_ < maxReaders_; });
  if (!idleReaders_.empty()) {
    Connection* reader = idleReaders_.back();
    idleReaders_.pop_back();
    return reader;
  }
  ++readersOpening_;
  lock.unlock();
  auto reader = std::make_unique<Connection>();
  bool ok =
      sqlite3_open_v2(path_.c_str(), &reader->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(reader->db, 5000);
    sqlite3_extended_result_codes(reader->db, 1);
    // Each reader keeps a small page cache of its own; the file's pages are cached by the system.
    ok = reader->run("PRAGMA query_only=1") && reader->run("PRAGMA cache_size=-1024");
  }
  lock.lock();
  --readersOpening_;
  if (!ok) {
    // Another waiting reader may try in its place.
    lock.unlock();
    readerReturned_.notify_one();
    return nullptr;
  }
  readers_.push_back(std::move(reader));
  return readers_.back().get();
}

void SqliteStorage::giveBackReader(Connection* reader) {
  {
    std::lock_guard<std::mutex> lock(readersMutex_);
    idleReaders_.push_back(reader);
  }
  readerReturned_.notify_one();
}

std::size_t SqliteStorage::readersOpen() {
  std::lock_guard<std::mutex> lock(readersMutex_);
  return readers_.size();
}

SqliteStorage::Use::~Use() {
  release();
}

SqliteStorage::~SqliteStorage() {
  // The readers close first: the last connection to close folds the log into the file.
  readers_.clear();
}

std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::string& path, std::string& error) {
  // SQLite counts every allocation in process-wide statistics under one global lock, which the
  // reading connections and the writer then all take for each statement; nothing reads those
  // numbers. This can only be changed before SQLite's first use in the process: where something
  // opened a database earlier, the call is refused and the counting stays.
  static const bool noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)noMemoryStatistics;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    error = "cannot open database \"" + path + "\": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteStorage> storage(new SqliteStorage(db));
  if (!storage->prepareDatabase(error)) {
    error = "database \"" + path + "\": " + error;
    return nullptr;
  }
  storage->path_ = path;
  return storage;
}

bool SqliteStorage::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(writer_.db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    setError(message ? message : sqlite3_errmsg(writer_.db));
    sqlite3_free(message);
    return false;
  }
  return true;
}

void SqliteStorage::setError(const std::string& error) {
  std::lock_guard<std::mutex> lock(errorMutex_);
  lastError_ = error;
}

bool SqliteStorage::prepareDatabase(std::string& error) {
  Use use(*this);
  sqlite3_busy_timeout(writer_.db, 5000);
  sqlite3_extended_result_codes(writer_.db, 1);
  // The first read of the file tells a database from anything else; nothing has been written yet.
  int version = 0;
  {
    SqliteStatement s(writer_.db, "PRAGMA user_version");
    if (!s.valid() || !s.step()) {
      error = std::string("not a usable database (") + sqlite3_errmsg(writer_.db) + ")";
      return false;
    }
    version = static_cast<int>(s.integer(0));
  }
  if (version > SqliteSchema::latestVersion()) {
    error = "schema version " + std::to_string(version) + " is newer than this server knows (" +
            std::to_string(SqliteSchema::latestVersion()) + ")";
    return false;
  }
  {
    SqliteStatement s(writer_.db, "PRAGMA quick_check");
    if (!s.valid() || !s.step() || s.text(0) != "ok") {
      error = "the database is damaged (" +
              (s.valid() && !s.failed() ? s.text(0) : std::string(sqlite3_errmsg(writer_.db))) + ")";
      return false;
    }
  }
  {
    SqliteStatement s(writer_.db, "PRAGMA journal_mode=WAL");
    if (!s.valid() || !s.step() || s.text(0) != "wal") {
      error = std::string("cannot switch to write-ahead logging (") + sqlite3_errmsg(writer_.db) + ")";
      return false;
    }
  }
  if (!exec("PRAGMA synchronous=FULL") || !exec("PRAGMA foreign_keys=ON")) {
    error = lastError();
    return false;
  }
  const auto& migrations = SqliteSchema::migrations();
  for (int v = version; v < static_cast<int>(migrations.size()); ++v) {
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(v + 1);
    if (!exec("BEGIN IMMEDIATE")) {
      error = "cannot start migration: " + lastError();
      return false;
    }
    // Another process may have migrated while this one waited for the lock.
    int current = 0;
    {
      SqliteStatement s(writer_.db, "PRAGMA user_version");
      current = s.step() ? static_cast<int>(s.integer(0)) : -1;
    }
    if (current > v) {
      exec("COMMIT");
      v = current - 1;
      continue;
    }
    if (!exec(migrations[v]) || !exec(setVersion.c_str())) {
      error = "migration to schema version " + std::to_string(v + 1) + " failed: " + lastError();
      exec("ROLLBACK");
      return false;
    }
    if (!exec("COMMIT")) {
      error = "migration to schema version " + std::to_string(v + 1) + " failed: " + lastError();
      exec("ROLLBACK");
      return false;
    }
  }
  return true;
}

int SqliteStorage::schemaVersion() {
  Use use(*this);
  SqliteStatement s(writer_.db, "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.integer(0)) : -1;
}

SqliteStatement& SqliteStorage::statement(const char* sql) {
  return held_.connection->statement(sql);
}

bool SqliteStorage::fail(SqliteStatement&) {
  setError(sqlite3_errmsg(held_.connection->db));
  if (held_.writer == this && transactionDepth_ > 0) transactionFailed_ = true;
  return false;
}

bool SqliteStorage::finish(SqliteStatement& stmt) {
  return stmt.run() ? true : fail(stmt);
}

bool SqliteStorage::runUnit(const std::function<bool()>& body, bool& transactionLost) {
  transactionLost = false;
  if (!writer_.run("SAVEPOINT unit")) {
    setError(sqlite3_errmsg(writer_.db));
    transactionLost = sqlite3_get_autocommit(writer_.db) != 0;
    return false;
  }
  transactionDepth_ = 1;
  transactionFailed_ = false;
  const bool ok = body();
  transactionDepth_ = 0;
  writer_.resetUsed();
  if (ok && !transactionFailed_ && writer_.run("RELEASE unit")) return true;
  std::string reason = ok ? lastError() : "the change was refused";
  if (sqlite3_get_autocommit(writer_.db)) {
    // Some errors (a full disk, an I/O error) roll back the whole transaction, and with it
    // every unit run in it so far.
    transactionLost = true;
  } else if (!writer_.run("ROLLBACK TO unit") || !writer_.run("RELEASE unit")) {
    reason = sqlite3_errmsg(writer_.db);
    writer_.run("ROLLBACK");
    transactionLost = true;
  }
  setError(reason);
  return false;
}

void SqliteStorage::runBatch(const std::vector<Unit*>& units) {
  // Units that succeeded in the transaction open now; they share its commit.
  std::vector<Unit*> pending;
  bool open = false;
  for (Unit* unit : units) {
    if (!open) {
      if (!writer_.run("BEGIN IMMEDIATE")) {
        setError(sqlite3_errmsg(writer_.db));
        continue;  // this unit fails; the next tries again
      }
      open = true;
    }
    bool lost = false;
    if (runUnit(*unit->body, lost)) pending.push_back(unit);
    if (lost) {
      pending.clear();  // rolled back with the transaction: they stay failed
      open = false;
    }
  }
  if (open) {
    if (writer_.run("COMMIT")) {
      for (Unit* unit : pending) unit->committed = true;
      ++commitCounters_.batches;
      commitCounters_.units += pending.size();
    } else {
      setError(sqlite3_errmsg(writer_.db));
      if (!sqlite3_get_autocommit(writer_.db)) writer_.run("ROLLBACK");
    }
  }
}

bool SqliteStorage::transaction(const std::function<bool()>& body) {
  if (held_.writer == this) {
    if (transactionDepth_ > 0) {
      // Nested: part of the outer unit.
      const bool ok = body();
      if (!ok) transactionFailed_ = true;
      return ok && !transactionFailed_;
    }
    // Inside a write outside any unit: this unit commits alone.
    Unit unit;
    unit.body = &body;
    runBatch({&unit});
    return unit.committed;
  }
  // Units queue; one caller at a time takes every unit queued so far and runs them one after
  // another on its own thread, in one transaction with one commit, and hands the next batch to
  // the caller of the first unit still queued. The others sleep until their batch is committed.
  Unit unit;
  unit.body = &body;
  std::unique_lock<std::mutex> lock(queueMutex_);
  queue_.push_back(&unit);
  if (leading_) {
    lock.unlock();
    unit.sleep();
    // Set before the post that woke this caller, by the only caller that touches it then.
    if (unit.done) return unit.committed;
    lock.lock();
  }
  leading_ = true;
  std::vector<Unit*> batch;
  while (!queue_.empty() && batch.size() < kMaxUnitsPerBatch) {
    batch.push_back(queue_.front());
    queue_.pop_front();
  }
  lock.unlock();
  {
    Use use(*this, Access::Write);
    runBatch(batch);
  }
  // The next batch's caller is woken first, so the writer goes on while the others wake. Units
  // left the queue with their batch: only this caller touches them until it posts them.
  Unit* next = nullptr;
  lock.lock();
  leading_ = !queue_.empty();
  if (leading_) {
    next = queue_.front();
    next->lead = true;
  }
  lock.unlock();
  if (next) next->post();
  const bool committed = unit.committed;
  for (Unit* u : batch) {
    if (u == &unit) continue;
    u->done = true;
    u->post();
  }
  return committed;
}

std::string SqliteStorage::lastError() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return lastError_;
}

// Accounts.

std::optional<AccountRecord> SqliteStorage::createAccount(const std::string& deviceKey, const std::string& playerCode,
                                                          std::int32_t layout, std::uint32_t now) {
  Use use(*this);
  auto& s = statement(
      "INSERT INTO accounts(device_key, player_code, layout, created_at) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT DO NOTHING");
  s.bind(1, deviceKey).bind(2, playerCode).bind(3, std::int64_t{layout}).bind(4, u(now));
  // A taken device key or player code is an answer, not a failure: the open transaction stays good.
  if (!finish(s) || sqlite3_changes(writer_.db) != 1) return std::nullopt;
  return findAccount(u32(sqlite3_last_insert_rowid(writer_.db)));
}

std::optional<AccountRecord> SqliteStorage::findAccount(std::uint32_t id) {
  Use use(*this, Access::Read);
  static const std::string sql = std::string(kAccountColumns) + "WHERE id = ?1";
  auto& s = statement(sql.c_str());
  s.bind(1, u(id));
  if (s.step()) return readAccount(s);
  if (s.failed()) fail(s);
  return std::nullopt;
}

std::optional<AccountRecord> SqliteStorage::findAccountByDeviceKey(const std::string& deviceKey) {
  Use use(*this, Access::Read);
  static const std::string sql = std::string(kAccountColumns) + "WHERE device_key = ?1";
  auto& s = statement(sql.c_str());
  s.bind(1, deviceKey);
  if (s.step()) return readAccount(s);
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::setAccountName(std::uint32_t id, const std::string& name) {
  Use use(*this);
  auto& s = statement("UPDATE accounts SET name = ?2 WHERE id = ?1");
  s.bind(1, u(id)).bind(2, name);
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

bool SqliteStorage::setCapabilities(std::uint32_t id, std::uint32_t bits) {
  Use use(*this);
  auto& s = statement("UPDATE accounts SET capabilities = ?2 WHERE id = ?1");
  s.bind(1, u(id)).bind(2, u(bits));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

// Tickets.

bool SqliteStorage::putTicket(const TicketRecord& t) {
  Use use(*this);
  tickets_.forget(t.ticket);
  auto& s = statement(
      "INSERT INTO tickets(ticket, account_id, device_key, expires_at) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(ticket) DO UPDATE SET account_id = ?2, device_key = ?3, expires_at = ?4");
  s.bind(1, u(t.ticket)).bind(2, u(t.accountId)).bind(3, t.deviceKey).bind(4, u(t.expiresAt));
  return finish(s);
}

std::optional<TicketRecord> SqliteStorage::findTicket(std::uint32_t ticket) {
  return lookUpTicket(ticket, nullptr);
}

std::optional<TicketRecord> SqliteStorage::findTicketFor(std::uint32_t ticket, std::uint32_t accountId) {
  return lookUpTicket(ticket, &accountId);
}

std::optional<TicketRecord> SqliteStorage::lookUpTicket(std::uint32_t ticket, const std::uint32_t* accountId) {
  // Outside a unit a kept ticket is handed out without a read; the unit it is for confirms it.
  const bool outside = held_.writer != this;
  if (outside) {
    auto kept = tickets_.find(ticket, static_cast<std::uint32_t>(std::time(nullptr)));
    if (kept && (!accountId || kept->accountId == *accountId)) return kept;
  }
  Use use(*this, Access::Read);
  auto& s = statement("SELECT ticket, account_id, device_key, expires_at FROM tickets WHERE ticket = ?1");
  s.bind(1, u(ticket));
  if (s.step()) {
    TicketRecord t;
    t.ticket = u32(s.integer(0));
    t.accountId = u32(s.integer(1));
    t.deviceKey = s.text(2);
    t.expiresAt = u32(s.integer(3));
    if (outside) tickets_.keep(t);
    return t;
  }
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::confirmTicket(const TicketRecord& t) {
  // Inside a unit this reads on the writer, under the write lock, so no other process can change
  // the ticket between this check and the unit's commit.
  Use use(*this, Access::Read);
  auto& s =
      statement("SELECT 1 FROM tickets WHERE ticket = ?1 AND account_id = ?2 AND device_key = ?3 AND expires_at = ?4");
  s.bind(1, u(t.ticket)).bind(2, u(t.accountId)).bind(3, t.deviceKey).bind(4, u(t.expiresAt));
  const bool same = s.step();
  if (s.failed()) return fail(s);
  if (!same) tickets_.forget(t.ticket);
  return same;
}

bool SqliteStorage::removeTicketsExpiredBefore(std::uint32_t now) {
  Use use(*this);
  auto& s = statement("DELETE FROM tickets WHERE expires_at < ?1");
  s.bind(1, u(now));
  return finish(s);
}

// Handled packets.

std::optional<std::string> SqliteStorage::findReply(const std::string& key) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT reply FROM replies WHERE packet_key = ?1");
  s.bindBlob(1, key);
  if (s.step()) return s.blob(0);
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::putReply(const std::string& key, std::uint32_t ticket, const std::string& reply,
                             std::uint32_t now) {
  Use use(*this);
  auto& s = statement("INSERT INTO replies(packet_key, reply, stored_at, ticket) VALUES(?1, ?2, ?3, ?4)");
  s.bindBlob(1, key).bindBlob(2, reply).bind(3, u(now)).bind(4, u(ticket));
  return finish(s);
}

bool SqliteStorage::removeRepliesBefore(std::uint32_t time) {
  Use use(*this);
  auto& s = statement("DELETE FROM replies WHERE stored_at < ?1");
  s.bind(1, u(time));
  return finish(s);
}

// Status and items.

bool SqliteStorage::putStatus(const PlayerStatus& p) {
  Use use(*this);
  // A player's row is changed in place once it exists (no delete and insert, and the account it
  // belongs to is not looked up again).
  auto& s = statement(
      "INSERT INTO player_status(account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, "
      "r7, r8, j0, j1, j2, j3, j4) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
      "?16, ?17) ON CONFLICT(account_id) DO UPDATE SET reported_at = ?2, received_at = ?3, r0 = ?4, r1 = ?5, "
      "r2 = ?6, r3 = ?7, r4 = ?8, r5 = ?9, r6 = ?10, r7 = ?11, r8 = ?12, j0 = ?13, j1 = ?14, j2 = ?15, "
      "j3 = ?16, j4 = ?17");
  s.bind(1, u(p.accountId)).bind(2, u(p.reportedAt)).bind(3, u(p.receivedAt));
  for (int i = 0; i < 9; ++i) s.bind(4 + i, p.resources[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 5; ++i) s.bind(13 + i, p.jobs[static_cast<std::size_t>(i)]);
  return finish(s);
}

std::optional<PlayerStatus> SqliteStorage::findStatus(std::uint32_t accountId) {
  Use use(*this, Access::Read);
  auto& s = statement(
      "SELECT account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, r7, r8, j0, j1, j2, j3, j4 "
      "FROM player_status WHERE account_id = ?1");
  s.bind(1, u(accountId));
  if (s.step()) {
    PlayerStatus p;
    p.accountId = u32(s.integer(0));
    p.reportedAt = u32(s.integer(1));
    p.receivedAt = u32(s.integer(2));
    for (int i = 0; i < 9; ++i) p.resources[static_cast<std::size_t>(i)] = s.real(3 + i);
    for (int i = 0; i < 5; ++i) p.jobs[static_cast<std::size_t>(i)] = s.real(12 + i);
    return p;
  }
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) {
  return transaction([&] {
    auto& clear = statement("DELETE FROM player_items WHERE account_id = ?1");
    clear.bind(1, u(accountId));
    if (!finish(clear)) return false;
    for (const ItemAmount& item : items) {
      auto& add = statement("INSERT OR REPLACE INTO player_items(account_id, item_id, amount) VALUES(?1, ?2, ?3)");
      add.bind(1, u(accountId)).bind(2, std::int64_t{item.itemId}).bind(3, item.amount);
      if (!finish(add)) return false;
    }
    return true;
  });
}

std::vector<ItemAmount> SqliteStorage::items(std::uint32_t accountId) {
  Use use(*this, Access::Read);
  std::vector<ItemAmount> out;
  auto& s = statement("SELECT item_id, amount FROM player_items WHERE account_id = ?1 ORDER BY item_id");
  s.bind(1, u(accountId));
  while (s.step()) out.push_back({static_cast<std::int32_t>(s.integer(0)), s.real(1)});
  if (s.failed()) fail(s);
  return out;
}

std::vector<std::uint32_t> SqliteStorage::randomOpponents(std::uint32_t excludeId, std::size_t count) {
  Use use(*this, Access::Read);
  std::vector<std::uint32_t> out;
  auto& s = statement(
      "SELECT s.account_id FROM player_status s JOIN accounts a ON a.id = s.account_id WHERE s.account_id <> ?1 "
      "ORDER BY a.practice, random() LIMIT ?2");
  s.bind(1, u(excludeId)).bind(2, static_cast<std::int64_t>(count));
  while (s.step()) out.push_back(u32(s.integer(0)));
  if (s.failed()) fail(s);
  return out;
}

// Clans.

std::optional<std::uint32_t> SqliteStorage::createClan(const ClanRecord& c) {
  Use use(*this);
  auto& s = statement(
      "INSERT INTO clans(name, short_form, flag, slogan, slogan_version, leader_id, code, created_at) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT DO NOTHING");
  s.bind(1, c.name).bind(2, c.shortForm).bind(3, std::int64_t{c.flag}).bind(4, c.slogan);
  s.bind(5, u(c.sloganVersion)).bind(6, u(c.leaderId)).bind(7, c.code).bind(8, u(c.createdAt));
  if (!finish(s) || sqlite3_changes(writer_.db) != 1) return std::nullopt;
  return u32(sqlite3_last_insert_rowid(writer_.db));
}

std::optional<ClanRecord> SqliteStorage::findClan(std::uint32_t id) {
  Use use(*this, Access::Read);
  static const std::string sql = std::string(kClanColumns) + "WHERE id = ?1";
  auto& s = statement(sql.c_str());
  s.bind(1, u(id));
  if (s.step()) return readClan(s);
  if (s.failed()) fail(s);
  return std::nullopt;
}

std::optional<ClanRecord> SqliteStorage::findClanByCode(const std::string& code) {
  Use use(*this, Access::Read);
  static const std::string sql = std::string(kClanColumns) + "WHERE code = ?1";
  auto& s = statement(sql.c_str());
  s.bind(1, code);
  if (s.step()) return readClan(s);
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::clanNameTaken(const std::string& name) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT 1 FROM clans WHERE name = ?1");
  s.bind(1, name);
  const bool found = s.step();
  if (s.failed()) fail(s);
  return found;
}

bool SqliteStorage::setClanSlogan(std::uint32_t id, const std::string& slogan, std::uint32_t version) {
  Use use(*this);
  auto& s = statement("UPDATE clans SET slogan = ?2, slogan_version = ?3 WHERE id = ?1");
  s.bind(1, u(id)).bind(2, slogan).bind(3, u(version));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

bool SqliteStorage::setClanLeader(std::uint32_t id, std::uint32_t leaderId) {
  Use use(*this);
  auto& s = statement("UPDATE clans SET leader_id = ?2 WHERE id = ?1");
  s.bind(1, u(id)).bind(2, u(leaderId));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

bool SqliteStorage::removeClan(std::uint32_t id) {
  return transaction([&] {
    auto& m = statement("DELETE FROM clan_members WHERE clan_id = ?1");
    m.bind(1, u(id));
    if (!finish(m)) return false;
    auto& c = statement("DELETE FROM clans WHERE id = ?1");
    c.bind(1, u(id));
    return finish(c);
  });
}

std::vector<ClanRecord> SqliteStorage::openClans(std::size_t maxMembers, std::size_t limit) {
  Use use(*this, Access::Read);
  std::vector<ClanRecord> out;
  static const std::string sql = std::string(kClanColumns) +
                                 "WHERE (SELECT COUNT(*) FROM clan_members m WHERE m.clan_id = clans.id) < ?1 "
                                 "ORDER BY id DESC LIMIT ?2";
  auto& s = statement(sql.c_str());
  s.bind(1, static_cast<std::int64_t>(maxMembers)).bind(2, static_cast<std::int64_t>(limit));
  while (s.step()) out.push_back(readClan(s));
  if (s.failed()) fail(s);
  return out;
}

// Members.

bool SqliteStorage::addMember(std::uint32_t clanId, std::uint32_t accountId, std::uint32_t now) {
  Use use(*this);
  auto& s = statement("INSERT INTO clan_members(account_id, clan_id, joined_at) VALUES(?1, ?2, ?3)");
  s.bind(1, u(accountId)).bind(2, u(clanId)).bind(3, u(now));
  return finish(s);
}

bool SqliteStorage::removeMember(std::uint32_t accountId) {
  Use use(*this);
  auto& s = statement("DELETE FROM clan_members WHERE account_id = ?1");
  s.bind(1, u(accountId));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

std::optional<std::uint32_t> SqliteStorage::clanOf(std::uint32_t accountId) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT clan_id FROM clan_members WHERE account_id = ?1");
  s.bind(1, u(accountId));
  if (s.step()) return u32(s.integer(0));
  if (s.failed()) fail(s);
  return std::nullopt;
}

std::vector<std::uint32_t> SqliteStorage::members(std::uint32_t clanId) {
  Use use(*this, Access::Read);
  std::vector<std::uint32_t> out;
  auto& s = statement("SELECT account_id FROM clan_members WHERE clan_id = ?1 ORDER BY id");
  s.bind(1, u(clanId));
  while (s.step()) out.push_back(u32(s.integer(0)));
  if (s.failed()) fail(s);
  return out;
}

// Ladders.

bool SqliteStorage::addScore(std::uint32_t accountId, std::uint32_t period, const PlayerScore& p) {
  Use use(*this);
  auto& s = statement(
      "INSERT INTO scores(account_id, period, victories, rob, kills) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(account_id, period) DO UPDATE SET victories = victories + ?3, rob = rob + ?4, "
      "kills = kills + ?5");
  s.bind(1, u(accountId)).bind(2, u(period)).bind(3, p.victories).bind(4, p.rob).bind(5, p.kills);
  return finish(s);
}

PlayerScore SqliteStorage::score(std::uint32_t accountId, std::uint32_t period) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT victories, rob, kills FROM scores WHERE account_id = ?1 AND period = ?2");
  s.bind(1, u(accountId)).bind(2, u(period));
  PlayerScore p;
  if (s.step()) p = {s.real(0), s.real(1), s.real(2)};
  if (s.failed()) fail(s);
  return p;
}

PlayerScore SqliteStorage::clanScore(std::uint32_t clanId, std::uint32_t period) {
  Use use(*this, Access::Read);
  auto& s = statement(
      "SELECT TOTAL(s.victories), TOTAL(s.rob), TOTAL(s.kills) FROM clan_members m JOIN scores s "
      "ON s.account_id = m.account_id AND s.period = ?2 WHERE m.clan_id = ?1");
  s.bind(1, u(clanId)).bind(2, u(period));
  PlayerScore p;
  if (s.step()) p = {s.real(0), s.real(1), s.real(2)};
  if (s.failed()) fail(s);
  return p;
}

std::vector<LadderRow> SqliteStorage::ladder(Ladder which, std::uint32_t period, std::size_t limit) {
  Use use(*this, Access::Read);
  const char* sql = which == Ladder::Victory ? kVictoryLadder : which == Ladder::Rob ? kRobLadder : kSlayLadder;
  std::vector<LadderRow> out;
  auto& s = statement(sql);
  s.bind(1, u(period)).bind(2, static_cast<std::int64_t>(limit));
  while (s.step()) out.push_back({u32(s.integer(0)), s.real(1)});
  if (s.failed()) fail(s);
  return out;
}

std::optional<LadderPosition> SqliteStorage::position(Ladder which, std::uint32_t period, std::uint32_t id) {
  Use use(*this, Access::Read);
  const char* sql = which == Ladder::Victory ? kVictoryPosition : which == Ladder::Rob ? kRobPosition : kSlayPosition;
  auto& s = statement(sql);
  s.bind(1, u(period)).bind(2, u(id));
  if (s.step()) return LadderPosition{u32(s.integer(0)), s.real(1)};
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::claimPeriodClosing(std::uint32_t period) {
  Use use(*this);
  auto& s = statement("INSERT INTO period_closings(period) VALUES(?1) ON CONFLICT DO NOTHING");
  s.bind(1, u(period));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

bool SqliteStorage::addRankGift(const RankGiftRecord& g) {
  Use use(*this);
  auto& s = statement("INSERT INTO rank_gifts(account_id, ladder, rank, amount, period) VALUES(?1, ?2, ?3, ?4, ?5)");
  s.bind(1, u(g.accountId)).bind(2, std::int64_t{static_cast<int>(g.ladder)}).bind(3, u(g.rank));
  s.bind(4, std::int64_t{g.amount}).bind(5, u(g.period));
  return finish(s);
}

std::vector<RankGiftRecord> SqliteStorage::pendingRankGifts(std::uint32_t accountId) {
  Use use(*this, Access::Read);
  std::vector<RankGiftRecord> out;
  auto& s = statement(
      "SELECT id, account_id, ladder, rank, amount, period FROM rank_gifts WHERE account_id = ?1 ORDER BY id");
  s.bind(1, u(accountId));
  while (s.step()) {
    RankGiftRecord g;
    g.id = static_cast<std::uint64_t>(s.integer(0));
    g.accountId = u32(s.integer(1));
    g.ladder = static_cast<Ladder>(s.integer(2));
    g.rank = u32(s.integer(3));
    g.amount = static_cast<std::int32_t>(s.integer(4));
    g.period = u32(s.integer(5));
    out.push_back(g);
  }
  if (s.failed()) fail(s);
  return out;
}

bool SqliteStorage::removeRankGift(std::uint64_t giftId) {
  Use use(*this);
  auto& s = statement("DELETE FROM rank_gifts WHERE id = ?1");
  s.bind(1, static_cast<std::int64_t>(giftId));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

// Status checks.

namespace {

ReportCheckRecord reportCheckAt(const SqliteStatement& s) {
  ReportCheckRecord c;
  c.accountId = u32(s.integer(0));
  c.state = s.text(1);
  c.refusals = static_cast<std::uint64_t>(s.integer(2));
  c.lastReason = s.text(3);
  c.lastRefusedAt = u32(s.integer(4));
  return c;
}

}  // namespace

std::optional<ReportCheckRecord> SqliteStorage::findReportCheck(std::uint32_t accountId) {
  Use use(*this, Access::Read);
  auto& s = statement(
      "SELECT account_id, state, refusals, last_reason, last_refused_at FROM report_checks "
      "WHERE account_id = ?1");
  s.bind(1, u(accountId));
  if (s.step()) return reportCheckAt(s);
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::putReportCheck(const ReportCheckRecord& c) {
  Use use(*this);
  auto& s = statement(
      "INSERT OR REPLACE INTO report_checks(account_id, state, refusals, last_reason, last_refused_at) "
      "VALUES(?1, ?2, ?3, ?4, ?5)");
  s.bind(1, u(c.accountId)).bind(2, c.state).bind(3, static_cast<std::int64_t>(c.refusals));
  s.bind(4, c.lastReason).bind(5, u(c.lastRefusedAt));
  return finish(s);
}

std::vector<ReportCheckRecord> SqliteStorage::mostRefused(std::size_t limit) {
  Use use(*this, Access::Read);
  std::vector<ReportCheckRecord> out;
  auto& s = statement(
      "SELECT account_id, state, refusals, last_reason, last_refused_at FROM report_checks "
      "WHERE refusals > 0 ORDER BY refusals DESC, account_id LIMIT ?1");
  s.bind(1, static_cast<std::int64_t>(limit));
  while (s.step()) out.push_back(reportCheckAt(s));
  if (s.failed()) fail(s);
  return out;
}

// War.

bool SqliteStorage::putWarOffer(const WarOffer& o) {
  Use use(*this);
  auto& s = statement(
      "INSERT OR REPLACE INTO war_offers(attacker_id, target_id, offered_at, soldiers, items) "
      "VALUES(?1, ?2, ?3, ?4, ?5)");
  s.bind(1, u(o.attackerId)).bind(2, u(o.targetId)).bind(3, u(o.offeredAt)).bind(4, o.soldiers);
  s.bind(5, itemsText(o.items));
  return finish(s);
}

std::optional<WarOffer> SqliteStorage::findWarOffer(std::uint32_t attackerId, std::uint32_t targetId) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT offered_at, soldiers, items FROM war_offers WHERE attacker_id = ?1 AND target_id = ?2");
  s.bind(1, u(attackerId)).bind(2, u(targetId));
  if (s.step()) return WarOffer{attackerId, targetId, u32(s.integer(0)), s.real(1), itemsFromText(s.text(2))};
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::putBattleGrant(const BattleGrant& g) {
  Use use(*this);
  auto& s = statement("INSERT OR REPLACE INTO battle_grants(attacker_id, target_id, granted_at) VALUES(?1, ?2, ?3)");
  s.bind(1, u(g.attackerId)).bind(2, u(g.targetId)).bind(3, u(g.grantedAt));
  return finish(s);
}

std::optional<BattleGrant> SqliteStorage::findBattleGrant(std::uint32_t attackerId) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT attacker_id, target_id, granted_at FROM battle_grants WHERE attacker_id = ?1");
  s.bind(1, u(attackerId));
  if (s.step()) return BattleGrant{u32(s.integer(0)), u32(s.integer(1)), u32(s.integer(2))};
  if (s.failed()) fail(s);
  return std::nullopt;
}

bool SqliteStorage::removeBattleGrant(std::uint32_t attackerId) {
  Use use(*this);
  auto& s = statement("DELETE FROM battle_grants WHERE attacker_id = ?1");
  s.bind(1, u(attackerId));
  return finish(s);
}

std::optional<std::uint64_t> SqliteStorage::addBattle(const BattleRecord& b) {
  std::optional<std::uint64_t> id;
  const bool ok = transaction([&] {
    auto& s = statement(
        "INSERT INTO battles(attacker_id, target_id, time, lost, loot, kills, soldiers, delivered) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.bind(1, u(b.attackerId)).bind(2, u(b.targetId)).bind(3, u(b.time)).bind(4, std::int64_t{b.lost});
    s.bind(5, b.loot).bind(6, b.kills).bind(7, b.soldiers).bind(8, std::int64_t{b.delivered ? 1 : 0});
    if (!finish(s)) return false;
    const auto battleId = sqlite3_last_insert_rowid(writer_.db);
    for (const ItemAmount& item : b.items) {
      auto& i = statement("INSERT OR REPLACE INTO battle_items(battle_id, item_id, amount) VALUES(?1, ?2, ?3)");
      i.bind(1, static_cast<std::int64_t>(battleId)).bind(2, std::int64_t{item.itemId}).bind(3, item.amount);
      if (!finish(i)) return false;
    }
    id = static_cast<std::uint64_t>(battleId);
    return true;
  });
  if (!ok) return std::nullopt;
  return id;
}

std::vector<ItemAmount> SqliteStorage::battleItems(std::uint64_t battleId) {
  std::vector<ItemAmount> out;
  auto& s = statement("SELECT item_id, amount FROM battle_items WHERE battle_id = ?1 ORDER BY item_id");
  s.bind(1, static_cast<std::int64_t>(battleId));
  while (s.step()) out.push_back({static_cast<std::int32_t>(s.integer(0)), s.real(1)});
  if (s.failed()) fail(s);
  return out;
}

std::vector<BattleRecord> SqliteStorage::undeliveredAttacksOn(std::uint32_t targetId) {
  Use use(*this, Access::Read);
  std::vector<BattleRecord> out;
  static const std::string sql = std::string(kBattleColumns) + "WHERE target_id = ?1 AND delivered = 0 ORDER BY id";
  auto& s = statement(sql.c_str());
  s.bind(1, u(targetId));
  while (s.step()) out.push_back(readBattle(s));
  if (s.failed()) fail(s);
  for (BattleRecord& b : out) b.items = battleItems(b.id);
  return out;
}

bool SqliteStorage::markDelivered(std::uint64_t battleId) {
  Use use(*this);
  auto& s = statement("UPDATE battles SET delivered = 1 WHERE id = ?1");
  s.bind(1, static_cast<std::int64_t>(battleId));
  return finish(s) && sqlite3_changes(writer_.db) == 1;
}

std::optional<BattleRecord> SqliteStorage::lastBattleBy(std::uint32_t attackerId) {
  Use use(*this, Access::Read);
  static const std::string sql = std::string(kBattleColumns) + "WHERE attacker_id = ?1 ORDER BY id DESC LIMIT 1";
  auto& s = statement(sql.c_str());
  s.bind(1, u(attackerId));
  if (!s.step()) {
    if (s.failed()) fail(s);
    return std::nullopt;
  }
  BattleRecord b = readBattle(s);
  b.items = battleItems(b.id);
  return b;
}

// Hairs.

std::optional<std::uint32_t> SqliteStorage::addHair(const HairRecord& h) {
  Use use(*this);
  auto& s = statement(
      "INSERT INTO hairs(owner_id, level, width, height, x, y, cells, created_at) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  s.bind(1, u(h.ownerId)).bind(2, std::int64_t{h.level}).bind(3, std::int64_t{h.width});
  s.bind(4, std::int64_t{h.height}).bind(5, std::int64_t{h.x}).bind(6, std::int64_t{h.y});
  s.bindBlob(7, packCells(h.cells)).bind(8, u(h.createdAt));
  if (!finish(s)) return std::nullopt;
  return u32(sqlite3_last_insert_rowid(writer_.db));
}

std::optional<HairRecord> SqliteStorage::findHair(std::uint32_t id) {
  Use use(*this, Access::Read);
  auto& s = statement("SELECT id, owner_id, level, width, height, x, y, cells, created_at FROM hairs WHERE id = ?1");
  s.bind(1, u(id));
  if (s.step()) return readHair(s);
  if (s.failed()) fail(s);
  return std::nullopt;
}

std::vector<HairRecord> SqliteStorage::hairsOf(std::uint32_t ownerId, std::size_t limit) {
  Use use(*this, Access::Read);
  std::vector<HairRecord> out;
  auto& s = statement(
      "SELECT id, owner_id, level, width, height, x, y, cells, created_at FROM hairs WHERE owner_id = ?1 "
      "ORDER BY id DESC LIMIT ?2");
  s.bind(1, u(ownerId)).bind(2, static_cast<std::int64_t>(limit));
  while (s.step()) out.push_back(readHair(s));
  if (s.failed()) fail(s);
  return out;
}

std::vector<HairRecord> SqliteStorage::tradeHairs(std::uint32_t excludeOwner, std::size_t limit) {
  Use use(*this, Access::Read);
  std::vector<HairRecord> out;
  auto& s = statement(
      "SELECT id, owner_id, level, width, height, x, y, cells, created_at FROM hairs h WHERE owner_id <> ?1 AND "
      "id = (SELECT MAX(id) FROM hairs n WHERE n.owner_id = h.owner_id) ORDER BY id DESC LIMIT ?2");
  s.bind(1, u(excludeOwner)).bind(2, static_cast<std::int64_t>(limit));
  while (s.step()) out.push_back(readHair(s));
  if (s.failed()) fail(s);
  return out;
}

// Trades.

bool SqliteStorage::addTrade(const TradeRecord& t) {
  Use use(*this);
  auto& s = statement(
      "INSERT INTO trades(account_id, time, type, count, source_type, source_count) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  s.bind(1, u(t.accountId)).bind(2, u(t.time)).bind(3, std::int64_t{t.type}).bind(4, t.count);
  s.bind(5, std::int64_t{t.sourceType}).bind(6, t.sourceCount);
  return finish(s);
}

std::vector<TradeRecord> SqliteStorage::trades(std::uint32_t accountId) {
  Use use(*this, Access::Read);
  std::vector<TradeRecord> out;
  auto& s = statement(
      "SELECT account_id, time, type, count, source_type, source_count FROM trades WHERE account_id = ?1 "
      "ORDER BY id");
  s.bind(1, u(accountId));
  while (s.step()) {
    TradeRecord t;
    t.accountId = u32(s.integer(0));
    t.time = u32(s.integer(1));
    t.type = static_cast<std::int32_t>(s.integer(2));
    t.count = s.real(3);
    t.sourceType = static_cast<std::int32_t>(s.integer(4));
    t.sourceCount = s.real(5);
    out.push_back(t);
  }
  if (s.failed()) fail(s);
  return out;
}

}  // namespace server
