// PostgresStorage: the game's storage (SqlStorage, whose queries it runs, with its ?N placeholders
// written as $N) on a PostgreSQL database reached through libpq, with the same tables and
// behaviour as SqliteStorage. Opening brings the schema up to date (one process at a time, under an
// advisory lock) and refuses a schema newer than this build knows. Every statement is sent with
// parameters; none is built from input. Every unit of work runs SERIALIZABLE, so that several
// server processes sharing the database never double-book or lose an update: a unit that collides
// with another process's (serialization failure or deadlock) is rolled back and run again from the
// start, a bounded number of times. A pool of connections (one per thread using the storage at
// the time, up to kMaxConnections), each with its statements prepared once; a dropped connection
// is re-established before the next unit. Inside a unit the connection pipelines its statements:
// BEGIN travels with the first statement, and writes whose only answer is success travel with
// the next statement that returns rows, or with COMMIT, so a unit takes a few round trips rather
// than one per statement; such a write reports success at once and its failure fails the unit
// where it is read (a unit on PostgreSQL cannot go on after a failed statement anyway). Reads
// that nearly always find nothing (a stored reply, attacks waiting for a player) are taken as
// empty and travel the same way, as checks the database refuses when there are rows; a unit
// that guessed wrong is rolled back and run again reading them first. A player's status is
// guessed the same way, as the value this process last committed for it (PostgresStatusCache),
// checked by the database. A ticket looked up outside a unit may come from what the process kept
// of it (TicketCache); the unit it is for confirms it (confirmTicket) with its first
// statements and fails, changing nothing, when the ticket is no longer as kept. A status report thus takes one round
// trip: BEGIN, the checks of the ticket, the reply, the last status and the attacks, the writes and COMMIT together.
#pragma once

#include "server/PostgresStatusCache.h"
#include "server/SqlStorage.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

class PostgresStorage : public SqlStorage {
public:
  // `url` is a libpq connection string or URI (postgresql://...). None on failure, with `error`
  // saying why.
  static std::unique_ptr<PostgresStorage> open(const std::string& url, std::string& error);
  ~PostgresStorage() override;
  // The address to show in logs: user, host, port and database, never the password.
  static std::string describe(const std::string& url);

  int schemaVersion();

  bool transaction(const std::function<bool()>& body) override;

  // Statement parameters (defined beside the statements).
  class Params;

  static constexpr std::size_t kMaxConnections = 16;

protected:
  bool query(Access access, const char* sql, const SqlParams& params, SqlRowVisitor row) override;
  bool write(const char* sql, const SqlParams& params) override;
  long changed(const char* sql, const SqlParams& params) override;
  bool insideUnit() override;
  bool guessNoReply(const std::string& key) override;
  bool guessNoAttacksOn(std::uint32_t targetId) override;
  std::optional<PlayerStatus> guessStatus(std::uint32_t accountId) override;
  std::optional<bool> confirmTicketLater(const TicketRecord& ticket) override;
  void statusRead(std::uint32_t accountId, const std::optional<PlayerStatus>& status) override;
  void statusWritten(const PlayerStatus& status) override;

private:
  struct ResultDeleter {
    void operator()(pg_result* r) const;
  };
  using Result = std::unique_ptr<pg_result, ResultDeleter>;
  // One connection and the state of the unit open on it.
  struct Session {
    pg_conn* conn = nullptr;
    int depth = 0;
    bool failed = false;
    bool collided = false;                        // the open unit failed on a collision and may be run again
    std::map<const char*, std::string> prepared;  // statement name per SQL text (a constant)
    // Inside a unit the connection is in pipeline mode: BEGIN goes out with the unit's first
    // statement, and writes whose only answer is success go out with the next statement that
    // needs its rows (or with COMMIT) instead of waiting for a round trip of their own.
    // An `Expected` read is one whose answer is guessed before it comes (no stored reply to the
    // packet at hand, no attacks waiting for a player, the player's status as this process last
    // wrote it), so the unit goes on without waiting for it. What is sent is a check the
    // database refuses when the guess is wrong, so that nothing after it in the same pipeline
    // (COMMIT included) is run then.
    enum class Sent { Begin, Prepare, Deferred, Wanted, Expected };
    struct Pending {
      Sent kind;
      const char* sql;
      std::uint32_t subject = 0;  // a guessed status: whose; a kept ticket: its number
    };
    bool piped = false;                 // in pipeline mode
    bool beginQueued = false;           // the unit's BEGIN is still to be sent
    std::vector<Pending> pending;       // sent, answers not yet read
    bool guess = true;                  // this run of the unit may take Expected reads as empty
    bool guessWrong = false;            // an Expected read was refused: the unit runs again, reading it
    std::vector<PlayerStatus> written;  // statuses the open unit wrote, for the cache at commit
    bool ticketRefused = false;         // a confirmed ticket's check was refused: the unit fails
    ~Session();
  };
  // What one thread holds: the storage whose session it uses, and that session.
  struct Held {
    const PostgresStorage* storage = nullptr;
    Session* session = nullptr;
  };
  static thread_local Held held_;
  // Held by every public method: the session this thread holds already, or one from the pool
  // for the length of the call.
  class Lease {
  public:
    explicit Lease(PostgresStorage& storage);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

  private:
    PostgresStorage& storage_;
    Held previous_;
    Session* taken_ = nullptr;
  };

  explicit PostgresStorage(std::string url);
  Session& session() const { return *held_.session; }
  // A connected session (or one whose connection failed, for connected() to retry); waits while
  // kMaxConnections are in use.
  Session* takeSession();
  void giveBack(Session* session);
  bool setUpSession(Session& session);
  bool prepareDatabase(std::string& error);
  bool connected();
  // Runs one statement. Outside a unit it is its own unit, retried on a collision. A failure is
  // recorded (the open unit, if any, will roll back) and returns none.
  // Inside a unit a `deferrable` statement's success is only known at the next statement that
  // returns rows, or at the commit; until then it counts as done (its failure fails the unit).
  Result run(const char* sql, const Params& params, bool deferrable = false);
  Result runOnce(const char* sql, const Params& params, bool deferrable);
  // Pipeline steps inside a unit: queue a statement (and its preparation, and the unit's BEGIN);
  // then read every answer sent so far, returning the rows of the one wanted.
  bool queue(Session& s, const char* sql, const Params& params, Session::Sent kind);
  bool queuePrepared(Session& s, const char* sql, const Params& params, Session::Sent kind);
  // Inside a unit that may guess: queues `check` as an Expected read and returns true (the guess
  // is taken). Otherwise returns false and the caller runs the read itself. `check` fails with a
  // division by zero when the guess is wrong: for "no rows", the read with 1 / (c - c) per row
  // found, c a NOT NULL column (the planner cannot fold it away, and no row means no division);
  // for a given row, 1 / COUNT(*) over the rows equal to it.
  bool guessed(const char* check, const Params& params, std::uint32_t subject = 0);
  // Queues the check that a ticket is stored as given (confirmTicket inside a unit).
  bool queueTicketCheck(Session& s, const TicketRecord& ticket);
  Result readAnswers(Session& s);
  // Sends COMMIT or ROLLBACK for the unit (when anything was sent) and leaves pipeline mode.
  bool endUnit(Session& s, bool commit);
  bool command(const char* sql);  // no parameters, no rows
  bool refuseOverflow();          // records a statement given too many parameters

  std::string url_;
  PostgresStatusCache statuses_;
  std::mutex poolMutex_;
  std::condition_variable idle_;
  std::vector<std::unique_ptr<Session>> sessions_;
  std::vector<Session*> idleSessions_;
};

}  // namespace server
