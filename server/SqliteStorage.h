// SqliteStorage: the game's storage (SqlStorage, whose queries it runs) on one SQLite file in
// write-ahead-log mode, with full synchronous commits so that a committed change survives a
// killed process or a power cut. Opening checks the file and brings its schema up to date; a
// file that is not a database, is damaged, or carries a newer schema than this build knows is
// refused and left untouched. Every statement is prepared once per connection, with parameters;
// none is built from input. Several processes may share the file (SQLite's own locking, with a
// busy time-out).
//
// One writing connection and a pool of reading ones. Units of work (transaction()) queue for the
// writer in batches of up to kMaxUnitsPerBatch; the caller of a batch's first unit runs the batch's
// units one after another on its own thread, each inside a savepoint, in one transaction with one
// commit (group commit), wakes the batch's other callers together and hands the lead to the first
// caller of the next batch. A unit's
// transaction() returns only once the commit holding it is durable (synchronous=FULL), so no
// caller answers a change that a killed process or a power cut could lose, while many units share
// one disk sync. A unit that fails rolls back to its own savepoint and leaves the others in the
// batch alone; a failed commit fails every unit it held. Unit bodies may therefore run on another
// caller's thread (the caller waits meanwhile) and must not rely on thread-local state. Reads
// called outside a unit go to one of the reading connections (one per thread reading at the time,
// at most maxReaders() of them; a read that finds them all busy waits for one) and see committed
// data only; writes called outside a unit commit alone. A ticket with an account that findTicket
// read outside a unit is kept (TicketCache) and handed out again without a read; the unit it is
// for confirms it on the writer (confirmTicket), which also finds another process's change.
#pragma once

#include "server/SqlStorage.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace server {

class SqliteStatement;

class SqliteStorage : public SqlStorage {
public:
  // None on failure, with `error` saying why.
  static std::unique_ptr<SqliteStorage> open(const std::string& path, std::string& error);
  ~SqliteStorage() override;

  int schemaVersion();

  bool transaction(const std::function<bool()>& body) override;

public:
  // Units committed together at most; a batch commits early when no other unit waits.
  static constexpr std::size_t kMaxUnitsPerBatch = 64;
  // Batches committed and units they held so far (for tests and the log).
  struct CommitCounters {
    std::atomic<std::uint64_t> batches{0}, units{0};
  };
  const CommitCounters& commitCounters() const { return commitCounters_; }
  // Reading connections open at most: one per processor (reads are short and use no disk wait
  // worth more), at least 4 and at most 32.
  std::size_t maxReaders() const { return maxReaders_; }
  // Reading connections open now.
  std::size_t readersOpen();

protected:
  bool query(Access access, const char* sql, const SqlParams& params, SqlRowVisitor row) override;
  bool write(const char* sql, const SqlParams& params) override;
  long changed(const char* sql, const SqlParams& params) override;
  bool insideUnit() override;

private:
  // One SQLite connection with its cache of prepared statements, keyed by the address of the
  // constant SQL text.
  struct Connection {
    sqlite3* db = nullptr;
    std::map<const char*, std::unique_ptr<SqliteStatement>> statements;
    std::vector<SqliteStatement*> used;
    ~Connection();
    SqliteStatement& statement(const char* sql);
    bool run(const char* sql);  // a cached statement without parameters or rows
    void resetUsed();
  };
  // What one thread holds: the storage whose writer lock it holds, the one whose reading connection
  // it holds (and that connection), and the connection its storage calls use.
  struct Held {
    const SqliteStorage* writer = nullptr;
    const SqliteStorage* reader = nullptr;
    Connection* readerConnection = nullptr;
    Connection* connection = nullptr;
  };
  static thread_local Held held_;
  struct Unit;
  // Held by every public method: picks the connection (the writer inside a unit or for a write,
  // the reader for a read outside one), takes its lock unless this thread holds it already, and on
  // the way out resets the statements used outside a unit, so no half-read statement keeps an old
  // read snapshot open (which would make a later write fail against other processes' commits).
  class Use {
  public:
    Use(SqliteStorage& storage, Access access = Access::Write);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    void release();

  private:
    SqliteStorage& storage_;
    Connection* connection_ = nullptr;
    std::unique_lock<std::mutex> lock_;  // the writer's, when this Use took it
    Connection* reader_ = nullptr;       // the reading connection this Use took
    bool released_ = false;
    Held previous_;
  };
  explicit SqliteStorage(sqlite3* writer);
  bool prepareDatabase(std::string& error);
  // A reading connection for this thread's use (opened on first need), or none when the file
  // cannot be opened again; given back after use.
  Connection* takeReader();
  void giveBackReader(Connection* reader);
  bool exec(const char* sql);
  // The cached prepared statement for this SQL text on this thread's connection, reset for use
  // and with `params` bound; sql must be a constant.
  SqliteStatement& statement(const char* sql, const SqlParams& params);
  // Records a failed statement (the open unit, if any, will roll back).
  bool fail(SqliteStatement& stmt);
  bool finish(SqliteStatement& stmt);  // run to the end; fail() on error
  bool refuseOverflow();               // records a statement given too many parameters
  // Group commit, on the writer with its lock held: runs the units one after another, each in a
  // savepoint, in one transaction, and commits it; marks the units whose changes it committed.
  void runBatch(const std::vector<Unit*>& units);
  // One unit in its savepoint; `transactionLost` when its failure rolled back the transaction.
  bool runUnit(const std::function<bool()>& body, bool& transactionLost);

  Connection writer_;
  std::mutex writerMutex_;
  std::string path_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  std::vector<Connection*> idleReaders_;
  std::condition_variable readerReturned_;  // a reading connection went idle (readersMutex_)
  std::size_t readersOpening_ = 0;          // counted against the cap while opening (readersMutex_)
  std::size_t maxReaders_;
  std::mutex queueMutex_;
  std::deque<std::vector<Unit*>> batches_;  // batches waiting for the writer, oldest first (queueMutex_)
  std::uint32_t nextBatch_ = 2;             // number of the next batch opened (queueMutex_)
  bool leading_ = false;                    // a caller is running a batch, or has been handed the next (queueMutex_)
  // The number of the last batch of each parity that has finished. The other callers of a batch
  // wait on its word, so the batch's leader wakes them all with one notify; batches of the other
  // parity (the one that filled up meanwhile) are left asleep. Numbers 0 and 1 count as done.
  std::atomic<std::uint32_t> finished_[2] = {0, 1};
  int transactionDepth_ = 0;        // writer lock held
  bool transactionFailed_ = false;  // writer lock held
  CommitCounters commitCounters_;
};

}  // namespace server
