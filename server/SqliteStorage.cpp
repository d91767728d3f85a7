#include "server/SqliteStorage.h"

#include "server/SqliteSchema.h"
#include "server/SqliteStatement.h"

#include <sqlite3.h>

#include <linux/futex.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <cerrno>
#include <cstring>
#include <thread>

namespace server {

// What this thread holds at the moment. There is one such record per thread for all storages,
// which is why the checks compare it with a storage's address instead of testing for null.
thread_local SqliteStorage::Held SqliteStorage::held_;

namespace {

// A batch's callers sleep on its word straight in the kernel: std::atomic's wait first spins and
// yields the processor a few times, which costs more than the sleep when the batch takes a disk
// sync and the machine is busy.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

std::uint32_t* futexWord(std::atomic<std::uint32_t>& word) {
  return reinterpret_cast<std::uint32_t*>(&word);
}

// Sleeps while the word still holds `seen` (returns at once when it no longer does, or on a
// signal; the caller checks again).
void sleepWhile(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  syscall(SYS_futex, futexWord(word), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

void wakeAll(std::atomic<std::uint32_t>& word) {
  syscall(SYS_futex, futexWord(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

// One caller's unit of work while it waits in its batch. The caller of a batch's first unit
// sleeps on a semaphore of its own until it is handed the lead (or finds no batch running); the
// other callers sleep on their batch's word in finished_. A semaphore may be posted after the
// queue's lock is let go and destroyed as soon as its waiter returns, so a woken caller does not
// wake up only to wait for the lock the waking one holds.
struct SqliteStorage::Unit {
  const std::function<bool()>* body = nullptr;
  sem_t wake;
  std::uint32_t batch = 0;  // the number of the batch it belongs to
  bool committed = false;   // its changes are committed
  Unit() { sem_init(&wake, 0, 0); }
  ~Unit() { sem_destroy(&wake); }
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  void sleep() {
    while (sem_wait(&wake) != 0 && errno == EINTR) {}
  }
  void post() { sem_post(&wake); }
};

// The number of processors sets the pool's limit within 4 to 32: 8 processors give 8 readers, 64
// give 32, and an unknown count, reported as 0, gives 4.
SqliteStorage::SqliteStorage(sqlite3* writer)
    : maxReaders_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 32)) {
  writer_.db = writer;
}

SqliteStorage::Connection::~Connection() {
  // sqlite3_close refuses to close a connection that still has unfinalized statements, so the
  // cached ones go first.
  statements.clear();
  if (db) sqlite3_close(db);
}

// Prepares the SQL on first use and hands out the cached statement afterwards, cleared of its last
// bindings. Asking for the same SQL again resets the one statement, so a caller must be finished
// with its rows before anything it calls uses the same text.
SqliteStatement& SqliteStorage::Connection::statement(const char* sql) {
  auto& slot = statements[sql];
  if (!slot) slot = std::make_unique<SqliteStatement>(db, sql);
  slot->reset();
  used.push_back(slot.get());
  return *slot;
}

// For fixed SQL without parameters or wanted rows, such as the savepoint commands. It resets the
// statement at once, so it does not enter the used list.
bool SqliteStorage::Connection::run(const char* sql) {
  auto& slot = statements[sql];
  if (!slot) slot = std::make_unique<SqliteStatement>(db, sql);
  const bool ok = slot->run();
  slot->reset();
  return ok;
}

// A statement left in the middle of its rows keeps its read transaction open, and with it an old
// view of the file. Resetting ends that and also drops the bound values.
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

// Undoes the constructor once; later calls, the destructor's included, do nothing. The order
// matters: statements are reset while the connection is still this thread's own, and the writer's
// mutex is let go last.
void SqliteStorage::Use::release() {
  if (released_) return;
  released_ = true;
  // Only the Use that locked the writer resets its statements. A nested one leaves them alone,
  // because the methods around it may still be reading rows.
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
  // SQLite usually hands back a connection even when opening fails. It carries the message and
  // must still be closed; closing a null one does nothing.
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
  // Readers open the file by this path. It is set once the schema is ready; until then the work
  // runs on the writer alone.
  storage->path_ = path;
  return storage;
}

// Runs SQL text on the writer. Unlike a prepared statement, which covers one command, sqlite3_exec
// goes through all commands in the text, which the migrations need.
bool SqliteStorage::exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(writer_.db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    setError(message ? message : sqlite3_errmsg(writer_.db));
    // SQLite allocated the message, so SQLite's own function frees it, after setError() has taken
    // its copy.
    sqlite3_free(message);
    return false;
  }
  return true;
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
  // A checkpoint copies each page changed since the last one into the file once, however often it
  // changed; the hot pages (status rows, stored replies) change in nearly every commit, so checking
  // the log back in every 8000 pages (about 32 MB) instead of SQLite's 1000 copies them far fewer
  // times per commit.
  if (!exec("PRAGMA synchronous=FULL") || !exec("PRAGMA foreign_keys=ON") || !exec("PRAGMA wal_autocheckpoint=8000")) {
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

// The statement is declared after the Use, so it is finalized before the writer is released. The
// result is -1 when the version cannot be read.
int SqliteStorage::schemaVersion() {
  Use use(*this);
  SqliteStatement s(writer_.db, "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.integer(0)) : -1;
}

SqliteStatement& SqliteStorage::statement(const char* sql, const SqlParams& params) {
  SqliteStatement& s = held_.connection->statement(sql);
  for (std::size_t i = 0; i < params.count(); ++i) {
    const SqlParams::Value& v = params[i];
    const int index = static_cast<int>(i) + 1;
    switch (v.kind) {
      case SqlParams::Kind::Integer:
        s.bind(index, v.integer);
        break;
      case SqlParams::Kind::Real:
        s.bind(index, v.real);
        break;
      case SqlParams::Kind::Text:
        s.bind(index, v.bytes);
        break;
      case SqlParams::Kind::Blob:
        s.bindBlob(index, v.bytes);
        break;
    }
  }
  return s;
}

// Records the connection's message and returns false, so callers can return the result directly.
// Inside a unit it also marks the unit as failed: even when the body ignores the false and returns
// true, the unit is rolled back.
bool SqliteStorage::fail(SqliteStatement&) {
  setError(sqlite3_errmsg(held_.connection->db));
  if (held_.writer == this && transactionDepth_ > 0) transactionFailed_ = true;
  return false;
}

bool SqliteStorage::finish(SqliteStatement& stmt) {
  return stmt.run() ? true : fail(stmt);
}

// Runs one unit inside the batch's open transaction, under a savepoint, so that undoing it leaves
// the units before it in place. transactionLost tells runBatch() that the whole transaction is
// gone, not just this unit.
bool SqliteStorage::runUnit(const std::function<bool()>& body, bool& transactionLost) {
  transactionLost = false;
  if (!writer_.run("SAVEPOINT unit")) {
    setError(sqlite3_errmsg(writer_.db));
    transactionLost = sqlite3_get_autocommit(writer_.db) != 0;
    return false;
  }
  // While the depth is 1, a transaction() call made by the body joins this unit instead of
  // starting another.
  transactionDepth_ = 1;
  transactionFailed_ = false;
  const bool ok = body();
  transactionDepth_ = 0;
  // Ends statements the body left open, before the savepoint is released or rolled back.
  writer_.resetUsed();
  if (ok && !transactionFailed_ && writer_.run("RELEASE unit")) return true;
  // A body that returned false gets this general reason. One that returned true despite a failed
  // statement keeps that statement's message.
  std::string reason = ok ? lastError() : "the change was refused";
  // Autocommit being on means that no transaction is open any more. While one is, ROLLBACK TO
  // undoes the unit but leaves its savepoint in place, which is why a RELEASE follows it.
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
  // Units queue in batches; the caller of each batch's first unit runs it when the batch before
  // it is done, and the batch's other callers sleep until it is committed.
  Unit unit;
  unit.body = &body;
  std::unique_lock<std::mutex> lock(queueMutex_);
  const bool opens = !leading_ || batches_.empty() || batches_.back().size() >= kMaxUnitsPerBatch;
  if (opens) {
    batches_.emplace_back();
    unit.batch = nextBatch_++;
  } else {
    unit.batch = batches_.back().front()->batch;
  }
  batches_.back().push_back(&unit);
  if (!opens) {
    lock.unlock();
    // Woken once with the rest of the batch; a later batch of the same parity finishing while
    // this caller was still waking counts too, since it finishes only after this one.
    std::atomic<std::uint32_t>& word = finished_[unit.batch & 1];
    for (std::uint32_t seen = word.load(std::memory_order_acquire); static_cast<std::int32_t>(seen - unit.batch) < 0;
         seen = word.load(std::memory_order_acquire)) {
      sleepWhile(word, seen);
    }
    // Set before the batch's number was stored, by the only caller that touches it then.
    return unit.committed;
  }
  if (leading_) {
    lock.unlock();
    unit.sleep();  // handed the lead: this batch is now the oldest
    lock.lock();
  }
  leading_ = true;
  std::vector<Unit*> batch = std::move(batches_.front());
  batches_.pop_front();
  lock.unlock();
  {
    Use use(*this, Access::Write);
    runBatch(batch);
  }
  // Units left the queue with their batch: only this caller touches them until the batch's
  // number is stored, after which their callers may return and destroy them.
  const bool committed = unit.committed;
  Unit* next = nullptr;
  lock.lock();
  leading_ = !batches_.empty();
  if (leading_) next = batches_.front().front();
  lock.unlock();
  // The next batch's caller is woken first, so the writer goes on while the others wake (a batch
  // of the same parity opened meanwhile may be woken for nothing and sleep again). One wake
  // reaches the whole batch; a batch of one has nobody to wake.
  // Once it runs, the batch after the next one (of this parity) could in principle finish before
  // this store, so the word only ever moves forward.
  if (next) next->post();
  std::atomic<std::uint32_t>& word = finished_[unit.batch & 1];
  std::uint32_t seen = word.load(std::memory_order_relaxed);
  while (static_cast<std::int32_t>(seen - unit.batch) < 0 &&
         !word.compare_exchange_weak(seen, unit.batch, std::memory_order_release, std::memory_order_relaxed)) {}
  if (batch.size() > 1) wakeAll(word);
  return committed;
}

namespace {

// A row of a statement being stepped.
class Row final : public SqlRow {
public:
  explicit Row(const SqliteStatement& s) : s_(s) {}
  std::int64_t integer(int column) const override { return s_.integer(column); }
  double real(int column) const override { return s_.real(column); }
  std::string text(int column) const override { return s_.text(column); }
  std::string blob(int column) const override { return s_.blob(column); }

private:
  const SqliteStatement& s_;
};

}  // namespace

bool SqliteStorage::refuseOverflow() {
  setError("a statement with more parameters than SqlParams holds");
  if (held_.writer == this && transactionDepth_ > 0) transactionFailed_ = true;
  return false;
}

bool SqliteStorage::query(Access access, const char* sql, const SqlParams& params, SqlRowVisitor row) {
  Use use(*this, access);
  if (params.overflowed()) return refuseOverflow();
  auto& s = statement(sql, params);
  const Row current(s);
  // A write runs to its end even when no more of its rows are wanted: outside a unit its end is
  // its commit, whose failure must not pass unseen.
  bool wanted = true;
  while (s.step()) {
    if (wanted) wanted = row(current);
    if (!wanted && access == Access::Read) break;
  }
  return s.failed() || !s.valid() ? fail(s) : true;
}

bool SqliteStorage::write(const char* sql, const SqlParams& params) {
  Use use(*this);
  if (params.overflowed()) return refuseOverflow();
  return finish(statement(sql, params));
}

long SqliteStorage::changed(const char* sql, const SqlParams& params) {
  Use use(*this);
  if (params.overflowed()) return refuseOverflow() ? 0 : -1;
  if (!finish(statement(sql, params))) return -1;
  return sqlite3_changes(writer_.db);
}

bool SqliteStorage::insideUnit() {
  return held_.writer == this;
}

}  // namespace server
