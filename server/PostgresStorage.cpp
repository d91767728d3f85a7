#include "server/PostgresStorage.h"

#include "server/PostgresSchema.h"
#include "server/SqlPlaceholders.h"

#include <libpq-fe.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace server {

// Statement parameters, all sent as text except byte strings, which go as binary.
class PostgresStorage::Params {
public:
  Params() = default;
  explicit Params(const SqlParams& params) {
    for (std::size_t i = 0; i < params.count(); ++i) {
      const SqlParams::Value& v = params[i];
      switch (v.kind) {
        case SqlParams::Kind::Integer:
          add(v.integer);
          break;
        case SqlParams::Kind::Real:
          add(v.real);
          break;
        case SqlParams::Kind::Text:
          push(std::string(v.bytes), 0);
          break;
        case SqlParams::Kind::Blob:
          push(std::string(v.bytes), 1);
          break;
      }
    }
  }
  Params& add(std::int64_t v) { return push(std::to_string(v), 0); }
  Params& add(std::uint32_t v) { return add(static_cast<std::int64_t>(v)); }
  Params& add(std::int32_t v) { return add(static_cast<std::int64_t>(v)); }
  Params& add(double v) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;  // shortest exact form
    return push(std::string(buffer, end), 0);
  }
  Params& add(const std::string& text) { return push(text, 0); }
  Params& bytes(const std::string& b) { return push(b, 1); }

  int count() const { return static_cast<int>(values_.size()); }
  // The pointers lead into this object's strings, so it must outlive the send call, and nothing
  // may be added in between: push() can move the strings.
  std::vector<const char*> values() const {
    std::vector<const char*> out;
    for (const std::string& v : values_) out.push_back(v.c_str());
    return out;
  }
  std::vector<int> lengths() const {
    std::vector<int> out;
    for (const std::string& v : values_) out.push_back(static_cast<int>(v.size()));
    return out;
  }
  const std::vector<int>& formats() const { return formats_; }

private:
  // Values and formats grow together, which keeps values(), lengths() and formats() at count()
  // entries, as libpq expects.
  Params& push(std::string value, int format) {
    values_.push_back(std::move(value));
    formats_.push_back(format);
    return *this;
  }
  std::vector<std::string> values_;
  std::vector<int> formats_;
};

void PostgresStorage::ResultDeleter::operator()(pg_result* r) const {
  PQclear(r);
}

namespace {

using Params = PostgresStorage::Params;

// Upper limit of tries in run() and transaction(), the first one included.
constexpr int kAttempts = 40;

std::int64_t integer(const PGresult* r, int row, int col) {
  return std::strtoll(PQgetvalue(r, row, col), nullptr, 10);
}
double real(const PGresult* r, int row, int col) {
  return std::strtod(PQgetvalue(r, row, col), nullptr);
}
std::string text(const PGresult* r, int row, int col) {
  return std::string(PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col)));
}
std::string bytea(const PGresult* r, int row, int col) {
  std::size_t length = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col)), &length);
  if (!raw) return {};
  std::string out(reinterpret_cast<const char*>(raw), length);
  PQfreemem(raw);
  return out;
}

// The refusal of a check sent for a read taken as empty (see expectNoRows): the rows were there.
bool wrongGuess(const PGresult* r) {
  // 22012 is division by zero, which the checks provoke on purpose: 1 / COUNT(*) fails when no row
  // matches the guess, and 1 / (id - id) fails as soon as a row exists.
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return state && std::strcmp(state, "22012") == 0;
}

// A collision with another unit of work: running the unit again may succeed.
bool collision(const PGresult* r) {
  // 40001 is a serialization failure and 40P01 a deadlock. The result can be null when the
  // connection broke, which does not count as a collision.
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

void pause(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  // The range grows until the tenth attempt: attempt 0 sleeps 200 to 699 microseconds, attempt 3
  // (most = 7) 200 to 3699, attempt 10 and later (most = 21) 200 to 10699. The random part keeps
  // units that collided from meeting again in step.
  const int most = 1 + std::min(attempt, 10) * 2;
  std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % (most * 500)));
}

void quiet(void*, const char*) {}  // notices (such as "table exists") are not errors

// Transaction statements, prepared once per connection like the others (a server parses an
// unnamed statement again every time).
constexpr const char* kBegin = "BEGIN ISOLATION LEVEL SERIALIZABLE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";

// Checks of guessed reads (see guessed()): a player's status as this process last wrote it, and
// a ticket as kept by the ticket cache.
constexpr const char* kStatusCheck =
    "SELECT 1 / COUNT(*) FROM player_status WHERE account_id = $1 AND reported_at = $2 AND received_at = $3 AND "
    "r0 = $4 AND r1 = $5 AND r2 = $6 AND r3 = $7 AND r4 = $8 AND r5 = $9 AND r6 = $10 AND r7 = $11 AND r8 = $12 AND "
    "j0 = $13 AND j1 = $14 AND j2 = $15 AND j3 = $16 AND j4 = $17";
// A row counts only when account, device key and expiry all equal the kept copy; otherwise
// COUNT(*) is 0 and the division fails. When it passes, the result is 1 and readAnswers() drops
// it.
constexpr const char* kTicketCheck =
    "SELECT 1 / COUNT(*) FROM tickets WHERE ticket = $1 AND account_id = $2 AND device_key = $3 AND expires_at = $4";

// Any fixed number serves, as long as every server process migrating this database uses it.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7348215)";

}  // namespace

// The session this thread holds at the moment. Methods that call each other on the same storage
// find it here, so their statements land in the same open unit.
thread_local PostgresStorage::Held PostgresStorage::held_;

PostgresStorage::PostgresStorage(std::string url) : url_(std::move(url)) {}

PostgresStorage::~PostgresStorage() = default;

PostgresStorage::Session::~Session() {
  PQfinish(conn);
}

// A nested lease on the same storage takes nothing and uses the outer session. That lets a record
// method be called inside transaction(), and keeps a thread from waiting for a second connection
// while it holds one. A lease on another storage takes a session there and remembers the outer one
// in previous_.
PostgresStorage::Lease::Lease(PostgresStorage& storage) : storage_(storage), previous_(held_) {
  if (held_.storage == &storage) return;
  taken_ = storage.takeSession();
  held_ = {&storage, taken_};
}

PostgresStorage::Lease::~Lease() {
  // Put back before the session returns to the pool, so this thread no longer points to it when
  // another thread may pick it up. A nested lease took none and gives none back.
  held_ = previous_;
  if (taken_) storage_.giveBack(taken_);
}

bool PostgresStorage::setUpSession(Session& session) {
  session.prepared.clear();  // a new server session knows no prepared statements
  session.piped = false;
  session.pending.clear();
  if (PQstatus(session.conn) != CONNECTION_OK) return false;
  PQsetNoticeProcessor(session.conn, quiet, nullptr);
  // Every unit runs SERIALIZABLE, including single statements outside an explicit one.
  for (const char* sql : {"SET default_transaction_isolation = 'serializable'", "SET client_min_messages = warning"}) {
    Result r(PQexec(session.conn, sql));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
      setError(PQerrorMessage(session.conn));
      return false;
    }
  }
  return true;
}

// Prefers an idle session and opens a new one only while fewer than kMaxConnections exist;
// otherwise the thread sleeps until giveBack(). A broken session keeps its place in sessions_ and
// is repaired there by connected().
PostgresStorage::Session* PostgresStorage::takeSession() {
  Session* session = nullptr;
  {
    std::unique_lock<std::mutex> lock(poolMutex_);
    idle_.wait(lock, [&] { return !idleSessions_.empty() || sessions_.size() < kMaxConnections; });
    if (!idleSessions_.empty()) {
      // Last returned, first reused: a light load stays on few sessions, which have their
      // statements prepared already.
      session = idleSessions_.back();
      idleSessions_.pop_back();
      return session;
    }
    // Listed under the lock, so the new session counts against the limit before the slow
    // connecting begins.
    sessions_.push_back(std::make_unique<Session>());
    session = sessions_.back().get();
  }
  // Connecting happens outside the pool's lock; no other thread sees this session until it is
  // given back. A failed connection is retried by connected() before its first use.
  session->conn = PQconnectdb(url_.c_str());
  setUpSession(*session);
  return session;
}

void PostgresStorage::giveBack(Session* session) {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    idleSessions_.push_back(session);
  }
  // One session came free, so waking one waiter is enough.
  idle_.notify_one();
}

// Returns null with `error` filled when the database cannot be reached or migrated. A text
// beginning with "cannot connect" names PostgreSQL itself and gets no prefix.
std::unique_ptr<PostgresStorage> PostgresStorage::open(const std::string& url, std::string& error) {
  std::unique_ptr<PostgresStorage> storage(new PostgresStorage(url));
  if (!storage->prepareDatabase(error)) {
    if (error.rfind("cannot connect", 0) != 0) error = "PostgreSQL database: " + error;
    return nullptr;
  }
  return storage;
}

std::string PostgresStorage::describe(const std::string& url) {
  char* failure = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &failure);
  if (!options) {
    PQfreemem(failure);
    return "a PostgreSQL database (an address that does not parse)";
  }
  std::string user, host, port, database;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string key = o->keyword;
    if (key == "user")
      user = o->val;
    else if (key == "host" || (key == "hostaddr" && host.empty()))
      host = o->val;
    else if (key == "port")
      port = o->val;
    else if (key == "dbname")
      database = o->val;
  }
  PQconninfoFree(options);
  return "postgresql://" + (user.empty() ? "" : user + "@") + host + (port.empty() ? "" : ":" + port) + "/" + database;
}

// Sends plain SQL, unprepared, for the steps of the migration. PQexec accepts several statements
// in one string, which a prepared statement cannot hold. Tuples count as success because
// kMigrationLock is a SELECT.
bool PostgresStorage::command(const char* sql) {
  Session& s = session();
  Result r(PQexec(s.conn, sql));
  const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return true;
  setError(PQerrorMessage(s.conn));
  if (collision(r.get())) s.collided = true;
  return false;
}

bool PostgresStorage::connected() {
  Session& s = session();
  if (PQstatus(s.conn) == CONNECTION_OK) return true;
  if (!s.conn)
    s.conn = PQconnectdb(url_.c_str());
  else
    PQreset(s.conn);
  if (PQstatus(s.conn) != CONNECTION_OK) {
    setError(std::string("lost the PostgreSQL connection: ") + (s.conn ? PQerrorMessage(s.conn) : "out of memory"));
    return false;
  }
  return setUpSession(s);
}

// Works in one transaction, so a failing migration takes the earlier ones of the same start back
// with it.
bool PostgresStorage::prepareDatabase(std::string& error) {
  Lease lease(*this);
  if (PQstatus(session().conn) != CONNECTION_OK) {
    error = std::string("cannot connect to the PostgreSQL database: ") +
            (session().conn ? PQerrorMessage(session().conn) : "out of memory");
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return false;
  }
  // READ COMMITTED gives each statement a fresh view. Under the session's serializable default the
  // view would date from before the wait for the lock, and a process that waited would read the
  // old version and migrate a second time.
  const auto& migrations = PostgresSchema::migrations();
  // One process migrates at a time; the others wait on the lock and then find the work done.
  if (!command("BEGIN ISOLATION LEVEL READ COMMITTED") || !command(kMigrationLock) ||
      !command("CREATE TABLE IF NOT EXISTS schema_info(version BIGINT NOT NULL)")) {
    error = "cannot start migration: " + lastError();
    command("ROLLBACK");
    return false;
  }
  Result r(PQexec(session().conn, "SELECT version FROM schema_info"));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
    error = std::string("cannot read the schema version: ") + PQerrorMessage(session().conn);
    command("ROLLBACK");
    return false;
  }
  // An empty table means a database that was never migrated: it starts at 0, with a row for the
  // UPDATE below to change.
  int version = 0;
  if (PQntuples(r.get()) == 0) {
    if (!command("INSERT INTO schema_info(version) VALUES(0)")) {
      error = lastError();
      command("ROLLBACK");
      return false;
    }
  } else {
    version = static_cast<int>(integer(r.get(), 0, 0));
  }
  // A newer server has migrated this database, and its tables may not fit the SQL here, so the
  // start is refused.
  if (version > PostgresSchema::latestVersion()) {
    error = "schema version " + std::to_string(version) + " is newer than this server knows (" +
            std::to_string(PostgresSchema::latestVersion()) + ")";
    command("ROLLBACK");
    return false;
  }
  // Entry v leads from version v to v + 1. With version 3 and five migrations, entries 3 and 4 run
  // and the version ends at 5; at version 5 the loop does nothing.
  for (int v = version; v < static_cast<int>(migrations.size()); ++v) {
    const std::string setVersion = "UPDATE schema_info SET version = " + std::to_string(v + 1);
    if (!command(migrations[static_cast<std::size_t>(v)]) || !command(setVersion.c_str())) {
      error = "migration to schema version " + std::to_string(v + 1) + " failed: " + lastError();
      command("ROLLBACK");
      return false;
    }
  }
  // Makes the steps visible together and releases the advisory lock, which lasts as long as the
  // transaction.
  if (!command("COMMIT")) {
    error = "migration failed: " + lastError();
    return false;
  }
  return true;
}

// -1 stands for a failed query as well as for a table without exactly one row.
int PostgresStorage::schemaVersion() {
  Lease lease(*this);
  Result r(PQexec(session().conn, "SELECT version FROM schema_info"));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return -1;
  return static_cast<int>(integer(r.get(), 0, 0));
}

// Sends without waiting. The first statement of a unit switches to pipeline mode and puts BEGIN in
// front, so opening a unit costs no round trip, and a unit that sends nothing does not reach the
// database. A null `sql` stops after that.
bool PostgresStorage::queue(Session& s, const char* sql, const Params& params, Session::Sent kind) {
  if (!s.piped) {
    if (PQenterPipelineMode(s.conn) != 1) return false;
    s.piped = true;
  }
  if (s.beginQueued) {
    s.beginQueued = false;
    if (!queuePrepared(s, kBegin, Params(), Session::Sent::Begin)) return false;
  }
  if (!sql) return true;
  return queuePrepared(s, sql, params, kind);
}

bool PostgresStorage::queuePrepared(Session& s, const char* sql, const Params& params, Session::Sent kind) {
  auto found = s.prepared.find(sql);
  if (found == s.prepared.end()) {
    // Counted as prepared from here on; a failed preparation is forgotten when its answer is read.
    const std::string name = "t" + std::to_string(s.prepared.size());
    if (PQsendPrepare(s.conn, name.c_str(), postgresPlaceholders(sql).c_str(), params.count(), nullptr) != 1)
      return false;
    s.pending.push_back({Session::Sent::Prepare, sql});
    found = s.prepared.emplace(sql, name).first;
  }
  const auto values = params.values();
  const auto lengths = params.lengths();
  if (PQsendQueryPrepared(s.conn, found->second.c_str(), params.count(), values.data(), lengths.data(),
                          params.formats().data(), 0) != 1)
    return false;
  s.pending.push_back({kind, sql});
  return true;
}

// True tells the caller to go on with its guess; the check travels with later statements. False
// means read for real: outside a unit, in a run with guessing switched off, or in a failed unit.
// True also comes back when the check could not be sent, since the unit is then marked failed and
// cannot commit whatever the caller returns.
bool PostgresStorage::guessed(const char* check, const Params& params, std::uint32_t subject) {
  Session& s = session();
  if (s.depth == 0 || !s.guess || s.failed) return false;
  if (queue(s, check, params, Session::Sent::Expected)) {
    // The check is the entry queued last. Its subject, an account or ticket number, tells
    // readAnswers() which cached value to drop or distrust.
    s.pending.back().subject = subject;
  } else {
    setError(PQerrorMessage(s.conn));
    s.failed = true;
    s.pending.clear();
  }
  return true;
}

PostgresStorage::Result PostgresStorage::readAnswers(Session& s) {
  Result wanted;
  if (PQpipelineSync(s.conn) != 1) {
    s.pending.clear();
    return nullptr;
  }
  for (const Session::Pending& p : s.pending) {
    Result r(PQgetResult(s.conn));
    if (!r) {
      // The connection broke: no further answers will come.
      if (!s.failed) setError(PQerrorMessage(s.conn));
      s.failed = true;
      s.pending.clear();
      return nullptr;
    }
    while (Result extra{PQgetResult(s.conn)}) {}
    const ExecStatusType status = PQresultStatus(r.get());
    const bool good = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!good && p.kind == Session::Sent::Expected && wrongGuess(r.get())) {
      // The guess was wrong: the database refused the check, and with it everything sent after
      // it until the sync, COMMIT included. The unit is rolled back and run again reading first.
      // Not an error, so lastError() is left as it is.
      s.guessWrong = true;
      s.failed = true;
      if (p.sql == kStatusCheck) statuses_.refused(p.subject);
      if (p.sql == kTicketCheck) {
        tickets_.forget(p.subject);
        s.ticketRefused = true;
      }
    } else if (!good) {
      if (p.kind == Session::Sent::Prepare) s.prepared.erase(p.sql);
      // The first failure is the reason; what follows only says the unit is aborted.
      if (!s.failed) setError(PQresultErrorMessage(r.get()));
      if (collision(r.get())) s.collided = true;
      s.failed = true;
    } else if (p.kind == Session::Sent::Wanted) {
      wanted = std::move(r);
    }
  }
  s.pending.clear();
  Result sync(PQgetResult(s.conn));
  if (!sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) {
    if (!s.failed) setError(PQerrorMessage(s.conn));
    s.failed = true;
    return nullptr;
  }
  return s.failed ? nullptr : std::move(wanted);
}

bool PostgresStorage::endUnit(Session& s, bool commit) {
  s.beginQueued = false;
  if (!s.piped) return commit;  // nothing was sent: nothing to commit or roll back
  bool ok = PQstatus(s.conn) == CONNECTION_OK;
  if (ok) {
    ok = queuePrepared(s, commit ? kCommit : kRollback, Params(), Session::Sent::Wanted);
    if (ok) {
      ok = readAnswers(s) != nullptr;
    } else {
      s.pending.clear();
    }
  }
  if (PQexitPipelineMode(s.conn) == 1 || PQstatus(s.conn) != CONNECTION_OK) s.piped = false;
  // A statement that failed in the same round as the COMMIT or ROLLBACK makes the database skip
  // it, which leaves the failed transaction open: it is closed here (harmless when none is open).
  if (!ok && !s.piped && PQstatus(s.conn) == CONNECTION_OK) Result(PQexec(s.conn, "ROLLBACK"));
  return ok;
}

PostgresStorage::Result PostgresStorage::runOnce(const char* sql, const Params& params, bool deferrable) {
  Session& s = session();
  if (s.depth > 0) {
    // Once the unit failed, the database refuses every further statement of it.
    if (s.failed) return nullptr;
    const auto kind = deferrable ? Session::Sent::Deferred : Session::Sent::Wanted;
    if (!queue(s, sql, params, kind)) {
      setError(PQerrorMessage(s.conn));
      s.failed = true;
      s.pending.clear();
      return nullptr;
    }
    if (deferrable) return Result(PQmakeEmptyPGresult(s.conn, PGRES_COMMAND_OK));
    return readAnswers(s);
  }
  const auto values = params.values();
  const auto lengths = params.lengths();
  // Each statement is parsed and planned once per connection, then run by name.
  auto found = s.prepared.find(sql);
  Result r;
  if (found == s.prepared.end()) {
    const std::string name = "t" + std::to_string(s.prepared.size());
    r.reset(PQprepare(s.conn, name.c_str(), postgresPlaceholders(sql).c_str(), params.count(), nullptr));
    if (r && PQresultStatus(r.get()) == PGRES_COMMAND_OK) {
      found = s.prepared.emplace(sql, name).first;
      r.reset();
    }
  }
  if (found != s.prepared.end())
    r.reset(PQexecPrepared(s.conn, found->second.c_str(), params.count(), values.data(), lengths.data(),
                           params.formats().data(), 0));
  const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
  setError(PQerrorMessage(s.conn));
  if (collision(r.get())) s.collided = true;
  return nullptr;
}

// Inside a unit there is no retry: a collision spoils what the unit did so far, so transaction()
// has to repeat it as a whole. Outside, the statement is repeated here.
PostgresStorage::Result PostgresStorage::run(const char* sql, const Params& params, bool deferrable) {
  Session& s = session();
  if (s.depth > 0) return runOnce(sql, params, deferrable);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!connected()) return nullptr;
    s.collided = false;
    // Not deferrable outside a unit: no COMMIT follows that could bring the answer.
    Result r = runOnce(sql, params, false);
    if (r) return r;
    // A dropped connection (the database restarted, or ended this session) is opened again and
    // the statement, its own unit, sent again: it did not run.
    if (PQstatus(s.conn) == CONNECTION_BAD && attempt == 0) continue;
    if (!s.collided) return r;
    pause(attempt);
  }
  return nullptr;
}

bool PostgresStorage::transaction(const std::function<bool()>& body) {
  Lease lease(*this);
  Session& s = session();
  if (s.depth > 0) {
    // Nested: part of the outer unit.
    const bool done = body();
    if (!done) s.failed = true;
    return done && !s.failed;
  }
  bool reconnected = false;
  bool guess = true;
  bool wait = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (wait) pause(attempt);
    wait = true;
    if (!connected()) return false;
    s.collided = false;
    s.failed = false;
    s.guess = guess;
    s.guessWrong = false;
    s.written.clear();
    s.ticketRefused = false;
    s.beginQueued = true;
    s.depth = 1;
    const bool done = body();
    s.depth = 0;
    if (done && !s.failed) {
      if (endUnit(s, true)) {
        for (const PlayerStatus& p : s.written) statuses_.committed(p);
        s.written.clear();
        return true;
      }
      s.failed = false;
      if (s.ticketRefused) break;
      if (s.guessWrong) {
        // A read taken as empty had rows, so the COMMIT sent with it was refused.
        guess = false;
        wait = false;
        continue;
      }
      if (s.collided) continue;  // another process's unit came first: run this one again
      // A connection that dropped before the commit answered: the database discarded the unit.
      if (PQstatus(s.conn) == CONNECTION_BAD && !reconnected) {
        reconnected = true;
        continue;
      }
      return false;
    }
    const std::string reason = lastError();
    const bool failed = s.failed;
    s.failed = false;
    endUnit(s, false);
    s.failed = false;
    if (s.ticketRefused) break;
    if (s.guessWrong) {
      // A read taken as empty had rows: run again at once, every read waited for.
      guess = false;
      wait = false;
      continue;
    }
    // Run again after a collision, or once after the connection dropped before the commit
    // (the database discarded the unit).
    const bool again = s.collided || (PQstatus(s.conn) == CONNECTION_BAD && !reconnected);
    reconnected = reconnected || PQstatus(s.conn) == CONNECTION_BAD;
    if (again) continue;
    setError(failed ? reason : "the change was refused");
    return false;
  }
  if (s.ticketRefused) {
    // What the caller decided on the ticket no longer holds; it may send the packet again, and
    // the ticket is then read from the database.
    setError("the ticket changed since it was looked up");
    return false;
  }
  setError("gave up after " + std::to_string(kAttempts) + " collisions with other units of work: " + lastError());
  return false;
}

// Unlike guessed() this does not look at the guess flag: the ticket was chosen outside the unit,
// so a run that reads everything else for real still has to check it.
bool PostgresStorage::queueTicketCheck(Session& s, const TicketRecord& t) {
  if (s.failed) return false;
  if (!queue(s, kTicketCheck, Params().add(t.ticket).add(t.accountId).add(t.deviceKey).add(t.expiresAt),
             Session::Sent::Expected)) {
    setError(PQerrorMessage(s.conn));
    s.failed = true;
    s.pending.clear();
    return false;
  }
  s.pending.back().subject = t.ticket;
  return true;
}

namespace {

// A row of a result; values come as text (bytes in the escaped form of bytea).
class Row final : public SqlRow {
public:
  Row(const PGresult* r, int row) : r_(r), row_(row) {}
  std::int64_t integer(int column) const override { return server::integer(r_, row_, column); }
  double real(int column) const override { return server::real(r_, row_, column); }
  std::string text(int column) const override { return server::text(r_, row_, column); }
  std::string blob(int column) const override { return bytea(r_, row_, column); }

private:
  const PGresult* r_;
  int row_;
};

}  // namespace

bool PostgresStorage::refuseOverflow() {
  setError("a statement with more parameters than SqlParams holds");
  if (session().depth > 0) session().failed = true;
  return false;
}

bool PostgresStorage::query(Access, const char* sql, const SqlParams& params, SqlRowVisitor row) {
  Lease lease(*this);
  if (params.overflowed()) return refuseOverflow();
  Result r = run(sql, Params(params));
  if (!r) return false;
  for (int i = 0; i < PQntuples(r.get()) && row(Row(r.get(), i)); ++i) {}
  return true;
}

bool PostgresStorage::write(const char* sql, const SqlParams& params) {
  Lease lease(*this);
  if (params.overflowed()) return refuseOverflow();
  return run(sql, Params(params), true) != nullptr;
}

long PostgresStorage::changed(const char* sql, const SqlParams& params) {
  Lease lease(*this);
  if (params.overflowed()) return refuseOverflow() ? 0 : -1;
  Result r = run(sql, Params(params));
  if (!r) return -1;
  return std::strtol(PQcmdTuples(r.get()), nullptr, 10);
}

bool PostgresStorage::insideUnit() {
  return held_.storage == this && held_.session->depth > 0;
}

bool PostgresStorage::guessNoReply(const std::string& key) {
  // Inside a unit a stored reply is nearly always absent (only a packet sent again has one), so
  // the unit goes on as if there were none and the statements that follow share the round trip.
  return insideUnit() &&
         guessed("SELECT 1 / (stored_at - stored_at) FROM replies WHERE packet_key = $1", Params().bytes(key));
}

bool PostgresStorage::guessNoAttacksOn(std::uint32_t targetId) {
  // Attacks waiting for a player are rare next to the reports that ask for them: inside a unit
  // there are taken to be none, so the statements after the look-up (often COMMIT) share its
  // round trip.
  return insideUnit() &&
         guessed("SELECT 1 / (id - id) FROM battles WHERE target_id = $1 AND delivered = 0", Params().add(targetId));
}

std::optional<PlayerStatus> PostgresStorage::guessStatus(std::uint32_t accountId) {
  // Inside a unit the status is guessed, when this process knows it (the open unit wrote it, or
  // the last one that committed), and the database checks the guess: only a row equal to it
  // in every column lets the unit through. The statements after the look-up share its round trip.
  if (!insideUnit()) return std::nullopt;
  Session& s = session();
  if (!s.guess || s.failed) return std::nullopt;
  std::optional<PlayerStatus> guess;
  for (auto w = s.written.rbegin(); w != s.written.rend() && !guess; ++w) {
    if (w->accountId == accountId) guess = *w;
  }
  if (!guess) guess = statuses_.guess(accountId);
  if (!guess) return std::nullopt;
  Params params;
  params.add(guess->accountId).add(guess->reportedAt).add(guess->receivedAt);
  for (double v : guess->resources) params.add(v);
  for (double v : guess->jobs) params.add(v);
  if (!guessed(kStatusCheck, params, accountId)) return std::nullopt;
  return guess;
}

std::optional<bool> PostgresStorage::confirmTicketLater(const TicketRecord& ticket) {
  // Sent with the unit's other statements; refused by the database when the ticket changed, which
  // fails the unit (see readAnswers) without another round trip when it did not.
  if (!insideUnit()) return std::nullopt;
  return queueTicketCheck(session(), ticket);
}

void PostgresStorage::statusRead(std::uint32_t accountId, const std::optional<PlayerStatus>& status) {
  statuses_.read(accountId, status);
}

void PostgresStorage::statusWritten(const PlayerStatus& status) {
  // What a committed unit wrote is the next guess of this player's status.
  if (insideUnit())
    session().written.push_back(status);
  else
    statuses_.committed(status);
}

}  // namespace server
