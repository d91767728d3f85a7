#include "server/PostgresStorage.h"

#include "server/HairCells.h"
#include "server/ItemsText.h"
#include "server/PostgresSchema.h"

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

constexpr int kAttempts = 40;

std::uint32_t u32(std::int64_t value) {
  return static_cast<std::uint32_t>(value);
}

std::int64_t integer(const PGresult* r, int row, int col) {
  return std::strtoll(PQgetvalue(r, row, col), nullptr, 10);
}
std::int32_t i32(const PGresult* r, int row, int col) {
  return static_cast<std::int32_t>(integer(r, row, col));
}
std::uint32_t u32(const PGresult* r, int row, int col) {
  return u32(integer(r, row, col));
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
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return state && std::strcmp(state, "22012") == 0;
}

// A collision with another unit of work: running the unit again may succeed.
bool collision(const PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

void pause(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  const int most = 1 + std::min(attempt, 10) * 2;
  std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % (most * 500)));
}

void quiet(void*, const char*) {}  // notices (such as "table exists") are not errors

constexpr const char* kAccountColumns =
    "SELECT id, device_key, player_code, name, layout, capabilities, created_at FROM accounts ";
constexpr const char* kClanColumns =
    "SELECT id, name, short_form, flag, slogan, slogan_version, leader_id, code, created_at FROM clans ";
constexpr const char* kBattleColumns =
    "SELECT id, attacker_id, target_id, time, lost, loot, kills, soldiers, delivered FROM battles ";
constexpr const char* kHairColumns = "SELECT id, owner_id, level, width, height, x, y, cells, created_at FROM hairs ";

AccountRecord readAccount(const PGresult* r, int i) {
  AccountRecord a;
  a.id = u32(r, i, 0);
  a.deviceKey = text(r, i, 1);
  a.playerCode = text(r, i, 2);
  a.name = text(r, i, 3);
  a.layout = i32(r, i, 4);
  a.capabilities = u32(r, i, 5);
  a.createdAt = u32(r, i, 6);
  return a;
}

ClanRecord readClan(const PGresult* r, int i) {
  ClanRecord c;
  c.id = u32(r, i, 0);
  c.name = text(r, i, 1);
  c.shortForm = text(r, i, 2);
  c.flag = i32(r, i, 3);
  c.slogan = text(r, i, 4);
  c.sloganVersion = u32(r, i, 5);
  c.leaderId = u32(r, i, 6);
  c.code = text(r, i, 7);
  c.createdAt = u32(r, i, 8);
  return c;
}

BattleRecord readBattle(const PGresult* r, int i) {
  BattleRecord b;
  b.id = static_cast<std::uint64_t>(integer(r, i, 0));
  b.attackerId = u32(r, i, 1);
  b.targetId = u32(r, i, 2);
  b.time = u32(r, i, 3);
  b.lost = i32(r, i, 4);
  b.loot = real(r, i, 5);
  b.kills = real(r, i, 6);
  b.soldiers = real(r, i, 7);
  b.delivered = integer(r, i, 8) != 0;
  return b;
}

HairRecord readHair(const PGresult* r, int i) {
  HairRecord h;
  h.id = u32(r, i, 0);
  h.ownerId = u32(r, i, 1);
  h.level = i32(r, i, 2);
  h.width = i32(r, i, 3);
  h.height = i32(r, i, 4);
  h.x = i32(r, i, 5);
  h.y = i32(r, i, 6);
  h.cells = unpackCells(bytea(r, i, 7));
  h.createdAt = u32(r, i, 8);
  return h;
}

// Clan ladders sum the points of present members; the slay ladder ranks players by kills.
// Ranks break ties by the smaller id, so every subject has one place.
constexpr const char* kVictoryLadder =
    "SELECT m.clan_id, SUM(s.victories) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = $1 GROUP BY m.clan_id HAVING SUM(s.victories) > 0 "
    "ORDER BY v DESC, m.clan_id ASC LIMIT $2";
constexpr const char* kRobLadder =
    "SELECT m.clan_id, SUM(s.rob) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = $1 GROUP BY m.clan_id HAVING SUM(s.rob) > 0 "
    "ORDER BY v DESC, m.clan_id ASC LIMIT $2";
constexpr const char* kSlayLadder =
    "SELECT account_id, kills FROM scores WHERE period = $1 AND kills > 0 "
    "ORDER BY kills DESC, account_id ASC LIMIT $2";

constexpr const char* kVictoryPosition =
    "WITH t AS (SELECT m.clan_id AS id, SUM(s.victories) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = $1 GROUP BY m.clan_id) "
    "SELECT (SELECT COUNT(*) FROM t AS o WHERE o.v > me.v OR (o.v = me.v AND o.id < me.id)) + 1, me.v "
    "FROM t AS me WHERE me.id = $2 AND me.v > 0";
constexpr const char* kRobPosition =
    "WITH t AS (SELECT m.clan_id AS id, SUM(s.rob) AS v FROM clan_members m JOIN scores s "
    "ON s.account_id = m.account_id AND s.period = $1 GROUP BY m.clan_id) "
    "SELECT (SELECT COUNT(*) FROM t AS o WHERE o.v > me.v OR (o.v = me.v AND o.id < me.id)) + 1, me.v "
    "FROM t AS me WHERE me.id = $2 AND me.v > 0";
constexpr const char* kSlayPosition =
    "SELECT (SELECT COUNT(*) FROM scores o WHERE o.period = $1 AND "
    "(o.kills > me.kills OR (o.kills = me.kills AND o.account_id < me.account_id))) + 1, me.kills "
    "FROM scores me WHERE me.period = $1 AND me.account_id = $2 AND me.kills > 0";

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
constexpr const char* kTicketCheck =
    "SELECT 1 / COUNT(*) FROM tickets WHERE ticket = $1 AND account_id = $2 AND device_key = $3 AND expires_at = $4";

// Any fixed number serves, as long as every server process migrating this database uses it.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7348215)";

}  // namespace

thread_local PostgresStorage::Held PostgresStorage::held_;

PostgresStorage::PostgresStorage(std::string url) : url_(std::move(url)) {}

PostgresStorage::~PostgresStorage() = default;

PostgresStorage::Session::~Session() {
  PQfinish(conn);
}

PostgresStorage::Lease::Lease(PostgresStorage& storage) : storage_(storage), previous_(held_) {
  if (held_.storage == &storage) return;
  taken_ = storage.takeSession();
  held_ = {&storage, taken_};
}

PostgresStorage::Lease::~Lease() {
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

PostgresStorage::Session* PostgresStorage::takeSession() {
  Session* session = nullptr;
  {
    std::unique_lock<std::mutex> lock(poolMutex_);
    idle_.wait(lock, [&] { return !idleSessions_.empty() || sessions_.size() < kMaxConnections; });
    if (!idleSessions_.empty()) {
      session = idleSessions_.back();
      idleSessions_.pop_back();
      return session;
    }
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
  idle_.notify_one();
}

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

void PostgresStorage::setError(std::string error) {
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  std::lock_guard<std::mutex> lock(errorMutex_);
  lastError_ = std::move(error);
}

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

bool PostgresStorage::prepareDatabase(std::string& error) {
  Lease lease(*this);
  if (PQstatus(session().conn) != CONNECTION_OK) {
    error = std::string("cannot connect to the PostgreSQL database: ") +
            (session().conn ? PQerrorMessage(session().conn) : "out of memory");
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return false;
  }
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
  if (version > PostgresSchema::latestVersion()) {
    error = "schema version " + std::to_string(version) + " is newer than this server knows (" +
            std::to_string(PostgresSchema::latestVersion()) + ")";
    command("ROLLBACK");
    return false;
  }
  for (int v = version; v < static_cast<int>(migrations.size()); ++v) {
    const std::string setVersion = "UPDATE schema_info SET version = " + std::to_string(v + 1);
    if (!command(migrations[static_cast<std::size_t>(v)]) || !command(setVersion.c_str())) {
      error = "migration to schema version " + std::to_string(v + 1) + " failed: " + lastError();
      command("ROLLBACK");
      return false;
    }
  }
  if (!command("COMMIT")) {
    error = "migration failed: " + lastError();
    return false;
  }
  return true;
}

int PostgresStorage::schemaVersion() {
  Lease lease(*this);
  Result r(PQexec(session().conn, "SELECT version FROM schema_info"));
  if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return -1;
  return static_cast<int>(integer(r.get(), 0, 0));
}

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
    if (PQsendPrepare(s.conn, name.c_str(), sql, params.count(), nullptr) != 1) return false;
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

bool PostgresStorage::guessed(const char* check, const Params& params, std::uint32_t subject) {
  Session& s = session();
  if (s.depth == 0 || !s.guess || s.failed) return false;
  if (queue(s, check, params, Session::Sent::Expected)) {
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
    r.reset(PQprepare(s.conn, name.c_str(), sql, params.count(), nullptr));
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

PostgresStorage::Result PostgresStorage::run(const char* sql, const Params& params, bool deferrable) {
  Session& s = session();
  if (s.depth > 0) return runOnce(sql, params, deferrable);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!connected()) return nullptr;
    s.collided = false;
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

bool PostgresStorage::ok(const char* sql, const Params& params) {
  return run(sql, params, true) != nullptr;
}

long PostgresStorage::changed(const char* sql, const Params& params) {
  Result r = run(sql, params);
  if (!r) return -1;
  return std::strtol(PQcmdTuples(r.get()), nullptr, 10);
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

std::string PostgresStorage::lastError() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return lastError_;
}

// Accounts.

std::optional<AccountRecord> PostgresStorage::createAccount(const std::string& deviceKey, const std::string& playerCode,
                                                            std::int32_t layout, std::uint32_t now) {
  Lease lease(*this);
  // A taken device key or player code is an answer, not a failure: the open unit stays good.
  Result r =
      run("INSERT INTO accounts(device_key, player_code, layout, created_at) VALUES($1, $2, $3, $4) "
          "ON CONFLICT DO NOTHING RETURNING id, device_key, player_code, name, layout, capabilities, created_at",
          Params().add(deviceKey).add(playerCode).add(layout).add(now));
  if (!r || PQntuples(r.get()) != 1) return std::nullopt;
  return readAccount(r.get(), 0);
}

std::optional<AccountRecord> PostgresStorage::findAccount(std::uint32_t id) {
  Lease lease(*this);
  static const std::string sql = std::string(kAccountColumns) + "WHERE id = $1";
  Result r = run(sql.c_str(), Params().add(id));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return readAccount(r.get(), 0);
}

std::optional<AccountRecord> PostgresStorage::findAccountByDeviceKey(const std::string& deviceKey) {
  Lease lease(*this);
  static const std::string sql = std::string(kAccountColumns) + "WHERE device_key = $1";
  Result r = run(sql.c_str(), Params().add(deviceKey));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return readAccount(r.get(), 0);
}

bool PostgresStorage::setAccountName(std::uint32_t id, const std::string& name) {
  Lease lease(*this);
  return changed("UPDATE accounts SET name = $2 WHERE id = $1", Params().add(id).add(name)) == 1;
}

bool PostgresStorage::setCapabilities(std::uint32_t id, std::uint32_t bits) {
  Lease lease(*this);
  return changed("UPDATE accounts SET capabilities = $2 WHERE id = $1", Params().add(id).add(bits)) == 1;
}

// Tickets.

bool PostgresStorage::putTicket(const TicketRecord& t) {
  Lease lease(*this);
  tickets_.forget(t.ticket);
  return ok(
      "INSERT INTO tickets(ticket, account_id, device_key, expires_at) VALUES($1, $2, $3, $4) "
      "ON CONFLICT(ticket) DO UPDATE SET account_id = $2, device_key = $3, expires_at = $4",
      Params().add(t.ticket).add(t.accountId).add(t.deviceKey).add(t.expiresAt));
}

std::optional<TicketRecord> PostgresStorage::findTicket(std::uint32_t ticket) {
  return lookUpTicket(ticket, nullptr);
}

std::optional<TicketRecord> PostgresStorage::findTicketFor(std::uint32_t ticket, std::uint32_t accountId) {
  return lookUpTicket(ticket, &accountId);
}

std::optional<TicketRecord> PostgresStorage::lookUpTicket(std::uint32_t ticket, const std::uint32_t* accountId) {
  Lease lease(*this);
  const bool outside = session().depth == 0;
  if (outside) {
    // A kept ticket is handed out at once; the unit of work it is for confirms it (confirmTicket)
    // with its first statements, and fails if the ticket is no longer as kept.
    auto kept = tickets_.find(ticket, static_cast<std::uint32_t>(std::time(nullptr)));
    if (kept && (!accountId || kept->accountId == *accountId)) return kept;
  }
  Result r =
      run("SELECT ticket, account_id, device_key, expires_at FROM tickets WHERE ticket = $1", Params().add(ticket));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  const TicketRecord found{u32(r.get(), 0, 0), u32(r.get(), 0, 1), text(r.get(), 0, 2), u32(r.get(), 0, 3)};
  if (outside) tickets_.keep(found);
  return found;
}

bool PostgresStorage::confirmTicket(const TicketRecord& ticket) {
  Lease lease(*this);
  Session& s = session();
  if (s.depth == 0) {
    // Outside a unit there is nothing to fail: compare with the stored ticket now.
    Result r =
        run("SELECT account_id, device_key, expires_at FROM tickets WHERE ticket = $1", Params().add(ticket.ticket));
    return r && PQntuples(r.get()) == 1 && u32(r.get(), 0, 0) == ticket.accountId &&
           text(r.get(), 0, 1) == ticket.deviceKey && u32(r.get(), 0, 2) == ticket.expiresAt;
  }
  // Sent with the unit's other statements; refused by the database when the ticket changed, which
  // fails the unit (see readAnswers) without another round trip when it did not.
  return queueTicketCheck(s, ticket);
}

bool PostgresStorage::removeTicketsExpiredBefore(std::uint32_t now) {
  Lease lease(*this);
  return ok("DELETE FROM tickets WHERE expires_at < $1", Params().add(now));
}

// Handled packets.

std::optional<std::string> PostgresStorage::findReply(const std::string& key) {
  Lease lease(*this);
  // Inside a unit a stored reply is nearly always absent (only a packet sent again has one), so
  // the unit goes on as if there were none and the statements that follow share the round trip.
  if (guessed("SELECT 1 / (stored_at - stored_at) FROM replies WHERE packet_key = $1", Params().bytes(key)))
    return std::nullopt;
  Result r = run("SELECT reply FROM replies WHERE packet_key = $1", Params().bytes(key));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return bytea(r.get(), 0, 0);
}

bool PostgresStorage::putReply(const std::string& key, std::uint32_t ticket, const std::string& reply,
                               std::uint32_t now) {
  Lease lease(*this);
  return ok("INSERT INTO replies(packet_key, reply, stored_at, ticket) VALUES($1, $2, $3, $4)",
            Params().bytes(key).bytes(reply).add(now).add(ticket));
}

bool PostgresStorage::removeRepliesBefore(std::uint32_t time) {
  Lease lease(*this);
  return ok("DELETE FROM replies WHERE stored_at < $1", Params().add(time));
}

// Status and items.

bool PostgresStorage::putStatus(const PlayerStatus& p) {
  Lease lease(*this);
  Params params;
  params.add(p.accountId).add(p.reportedAt).add(p.receivedAt);
  for (double v : p.resources) params.add(v);
  for (double v : p.jobs) params.add(v);
  const bool done =
      ok("INSERT INTO player_status(account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, r7, r8, "
         "j0, j1, j2, j3, j4) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17) "
         "ON CONFLICT(account_id) DO UPDATE SET reported_at = $2, received_at = $3, r0 = $4, r1 = $5, r2 = $6, "
         "r3 = $7, r4 = $8, r5 = $9, r6 = $10, r7 = $11, r8 = $12, j0 = $13, j1 = $14, j2 = $15, j3 = $16, "
         "j4 = $17",
         params);
  // What a committed unit wrote is the next guess of this player's status.
  if (done && session().depth > 0)
    session().written.push_back(p);
  else if (done)
    statuses_.committed(p);
  return done;
}

std::optional<PlayerStatus> PostgresStorage::findStatus(std::uint32_t accountId) {
  Lease lease(*this);
  Session& s = session();
  // Inside a unit the status is guessed, when this process knows it (the open unit wrote it, or
  // the last one that committed), and the database checks the guess: only a row equal to it
  // in every column lets the unit through. The statements after the look-up share its round trip.
  if (s.depth > 0 && s.guess && !s.failed) {
    std::optional<PlayerStatus> guess;
    for (auto w = s.written.rbegin(); w != s.written.rend() && !guess; ++w) {
      if (w->accountId == accountId) guess = *w;
    }
    if (!guess) guess = statuses_.guess(accountId);
    if (guess) {
      Params params;
      params.add(guess->accountId).add(guess->reportedAt).add(guess->receivedAt);
      for (double v : guess->resources) params.add(v);
      for (double v : guess->jobs) params.add(v);
      if (guessed(kStatusCheck, params, accountId)) return guess;
    }
  }
  Result r =
      run("SELECT account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, r7, r8, j0, j1, j2, j3, j4 "
          "FROM player_status WHERE account_id = $1",
          Params().add(accountId));
  if (!r) return std::nullopt;
  std::optional<PlayerStatus> found;
  if (PQntuples(r.get()) > 0) {
    PlayerStatus p;
    p.accountId = u32(r.get(), 0, 0);
    p.reportedAt = u32(r.get(), 0, 1);
    p.receivedAt = u32(r.get(), 0, 2);
    for (int i = 0; i < 9; ++i) p.resources[static_cast<std::size_t>(i)] = real(r.get(), 0, 3 + i);
    for (int i = 0; i < 5; ++i) p.jobs[static_cast<std::size_t>(i)] = real(r.get(), 0, 12 + i);
    found = p;
  }
  statuses_.read(accountId, found);
  return found;
}

bool PostgresStorage::putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) {
  Lease lease(*this);
  return transaction([&] {
    if (!ok("DELETE FROM player_items WHERE account_id = $1", Params().add(accountId))) return false;
    for (const ItemAmount& item : items) {
      if (!ok("INSERT INTO player_items(account_id, item_id, amount) VALUES($1, $2, $3) "
              "ON CONFLICT(account_id, item_id) DO UPDATE SET amount = $3",
              Params().add(accountId).add(item.itemId).add(item.amount)))
        return false;
    }
    return true;
  });
}

std::vector<ItemAmount> PostgresStorage::items(std::uint32_t accountId) {
  Lease lease(*this);
  std::vector<ItemAmount> out;
  Result r =
      run("SELECT item_id, amount FROM player_items WHERE account_id = $1 ORDER BY item_id", Params().add(accountId));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back({i32(r.get(), i, 0), real(r.get(), i, 1)});
  return out;
}

std::vector<std::uint32_t> PostgresStorage::randomOpponents(std::uint32_t excludeId, std::size_t count) {
  Lease lease(*this);
  std::vector<std::uint32_t> out;
  Result r =
      run("SELECT s.account_id FROM player_status s JOIN accounts a ON a.id = s.account_id "
          "WHERE s.account_id <> $1 ORDER BY a.practice, random() LIMIT $2",
          Params().add(excludeId).add(static_cast<std::int64_t>(count)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(u32(r.get(), i, 0));
  return out;
}

// Clans.

std::optional<std::uint32_t> PostgresStorage::createClan(const ClanRecord& c) {
  Lease lease(*this);
  Result r =
      run("INSERT INTO clans(name, short_form, flag, slogan, slogan_version, leader_id, code, created_at) "
          "VALUES($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT DO NOTHING RETURNING id",
          Params()
              .add(c.name)
              .add(c.shortForm)
              .add(c.flag)
              .add(c.slogan)
              .add(c.sloganVersion)
              .add(c.leaderId)
              .add(c.code)
              .add(c.createdAt));
  if (!r || PQntuples(r.get()) != 1) return std::nullopt;
  return u32(r.get(), 0, 0);
}

std::optional<ClanRecord> PostgresStorage::findClan(std::uint32_t id) {
  Lease lease(*this);
  static const std::string sql = std::string(kClanColumns) + "WHERE id = $1";
  Result r = run(sql.c_str(), Params().add(id));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return readClan(r.get(), 0);
}

std::optional<ClanRecord> PostgresStorage::findClanByCode(const std::string& code) {
  Lease lease(*this);
  static const std::string sql = std::string(kClanColumns) + "WHERE code = $1";
  Result r = run(sql.c_str(), Params().add(code));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return readClan(r.get(), 0);
}

bool PostgresStorage::clanNameTaken(const std::string& name) {
  Lease lease(*this);
  Result r = run("SELECT 1 FROM clans WHERE name = $1", Params().add(name));
  return r && PQntuples(r.get()) > 0;
}

bool PostgresStorage::setClanSlogan(std::uint32_t id, const std::string& slogan, std::uint32_t version) {
  Lease lease(*this);
  return changed("UPDATE clans SET slogan = $2, slogan_version = $3 WHERE id = $1",
                 Params().add(id).add(slogan).add(version)) == 1;
}

bool PostgresStorage::setClanLeader(std::uint32_t id, std::uint32_t leaderId) {
  Lease lease(*this);
  return changed("UPDATE clans SET leader_id = $2 WHERE id = $1", Params().add(id).add(leaderId)) == 1;
}

bool PostgresStorage::removeClan(std::uint32_t id) {
  Lease lease(*this);
  return transaction([&] {
    return ok("DELETE FROM clan_members WHERE clan_id = $1", Params().add(id)) &&
           ok("DELETE FROM clans WHERE id = $1", Params().add(id));
  });
}

std::vector<ClanRecord> PostgresStorage::openClans(std::size_t maxMembers, std::size_t limit) {
  Lease lease(*this);
  std::vector<ClanRecord> out;
  static const std::string sql = std::string(kClanColumns) +
                                 "WHERE (SELECT COUNT(*) FROM clan_members m WHERE m.clan_id = clans.id) < $1 "
                                 "ORDER BY id DESC LIMIT $2";
  Result r =
      run(sql.c_str(), Params().add(static_cast<std::int64_t>(maxMembers)).add(static_cast<std::int64_t>(limit)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(readClan(r.get(), i));
  return out;
}

// Members.

bool PostgresStorage::addMember(std::uint32_t clanId, std::uint32_t accountId, std::uint32_t now) {
  Lease lease(*this);
  return ok("INSERT INTO clan_members(account_id, clan_id, joined_at) VALUES($1, $2, $3)",
            Params().add(accountId).add(clanId).add(now));
}

bool PostgresStorage::removeMember(std::uint32_t accountId) {
  Lease lease(*this);
  return changed("DELETE FROM clan_members WHERE account_id = $1", Params().add(accountId)) == 1;
}

std::optional<std::uint32_t> PostgresStorage::clanOf(std::uint32_t accountId) {
  Lease lease(*this);
  Result r = run("SELECT clan_id FROM clan_members WHERE account_id = $1", Params().add(accountId));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return u32(r.get(), 0, 0);
}

std::vector<std::uint32_t> PostgresStorage::members(std::uint32_t clanId) {
  Lease lease(*this);
  std::vector<std::uint32_t> out;
  Result r = run("SELECT account_id FROM clan_members WHERE clan_id = $1 ORDER BY id", Params().add(clanId));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(u32(r.get(), i, 0));
  return out;
}

// Ladders.

bool PostgresStorage::addScore(std::uint32_t accountId, std::uint32_t period, const PlayerScore& p) {
  Lease lease(*this);
  return ok(
      "INSERT INTO scores(account_id, period, victories, rob, kills) VALUES($1, $2, $3, $4, $5) "
      "ON CONFLICT(account_id, period) DO UPDATE SET victories = scores.victories + $3, "
      "rob = scores.rob + $4, kills = scores.kills + $5",
      Params().add(accountId).add(period).add(p.victories).add(p.rob).add(p.kills));
}

PlayerScore PostgresStorage::score(std::uint32_t accountId, std::uint32_t period) {
  Lease lease(*this);
  Result r = run("SELECT victories, rob, kills FROM scores WHERE account_id = $1 AND period = $2",
                 Params().add(accountId).add(period));
  if (!r || PQntuples(r.get()) == 0) return {};
  return {real(r.get(), 0, 0), real(r.get(), 0, 1), real(r.get(), 0, 2)};
}

PlayerScore PostgresStorage::clanScore(std::uint32_t clanId, std::uint32_t period) {
  Lease lease(*this);
  Result r =
      run("SELECT COALESCE(SUM(s.victories), 0), COALESCE(SUM(s.rob), 0), COALESCE(SUM(s.kills), 0) "
          "FROM clan_members m JOIN scores s ON s.account_id = m.account_id AND s.period = $2 "
          "WHERE m.clan_id = $1",
          Params().add(clanId).add(period));
  if (!r || PQntuples(r.get()) == 0) return {};
  return {real(r.get(), 0, 0), real(r.get(), 0, 1), real(r.get(), 0, 2)};
}

std::vector<LadderRow> PostgresStorage::ladder(Ladder which, std::uint32_t period, std::size_t limit) {
  Lease lease(*this);
  const char* sql = which == Ladder::Victory ? kVictoryLadder : which == Ladder::Rob ? kRobLadder : kSlayLadder;
  std::vector<LadderRow> out;
  Result r = run(sql, Params().add(period).add(static_cast<std::int64_t>(limit)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back({u32(r.get(), i, 0), real(r.get(), i, 1)});
  return out;
}

std::optional<LadderPosition> PostgresStorage::position(Ladder which, std::uint32_t period, std::uint32_t id) {
  Lease lease(*this);
  const char* sql = which == Ladder::Victory ? kVictoryPosition : which == Ladder::Rob ? kRobPosition : kSlayPosition;
  Result r = run(sql, Params().add(period).add(id));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return LadderPosition{u32(r.get(), 0, 0), real(r.get(), 0, 1)};
}

bool PostgresStorage::claimPeriodClosing(std::uint32_t period) {
  Lease lease(*this);
  return changed("INSERT INTO period_closings(period) VALUES($1) ON CONFLICT DO NOTHING", Params().add(period)) == 1;
}

bool PostgresStorage::addRankGift(const RankGiftRecord& g) {
  Lease lease(*this);
  return ok("INSERT INTO rank_gifts(account_id, ladder, rank, amount, period) VALUES($1, $2, $3, $4, $5)",
            Params().add(g.accountId).add(static_cast<std::int32_t>(g.ladder)).add(g.rank).add(g.amount).add(g.period));
}

std::vector<RankGiftRecord> PostgresStorage::pendingRankGifts(std::uint32_t accountId) {
  Lease lease(*this);
  std::vector<RankGiftRecord> out;
  Result r =
      run("SELECT id, account_id, ladder, rank, amount, period FROM rank_gifts WHERE account_id = $1 ORDER BY id",
          Params().add(accountId));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) {
    RankGiftRecord g;
    g.id = static_cast<std::uint64_t>(integer(r.get(), i, 0));
    g.accountId = u32(r.get(), i, 1);
    g.ladder = static_cast<Ladder>(integer(r.get(), i, 2));
    g.rank = u32(r.get(), i, 3);
    g.amount = i32(r.get(), i, 4);
    g.period = u32(r.get(), i, 5);
    out.push_back(g);
  }
  return out;
}

bool PostgresStorage::removeRankGift(std::uint64_t giftId) {
  Lease lease(*this);
  return changed("DELETE FROM rank_gifts WHERE id = $1", Params().add(static_cast<std::int64_t>(giftId))) == 1;
}

// Status checks.

namespace {

ReportCheckRecord reportCheckAt(const PGresult* r, int i) {
  ReportCheckRecord c;
  c.accountId = u32(r, i, 0);
  c.state = text(r, i, 1);
  c.refusals = static_cast<std::uint64_t>(integer(r, i, 2));
  c.lastReason = text(r, i, 3);
  c.lastRefusedAt = u32(r, i, 4);
  return c;
}

}  // namespace

std::optional<ReportCheckRecord> PostgresStorage::findReportCheck(std::uint32_t accountId) {
  Lease lease(*this);
  Result r =
      run("SELECT account_id, state, refusals, last_reason, last_refused_at FROM report_checks "
          "WHERE account_id = $1",
          Params().add(accountId));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return reportCheckAt(r.get(), 0);
}

bool PostgresStorage::putReportCheck(const ReportCheckRecord& c) {
  Lease lease(*this);
  return ok(
      "INSERT INTO report_checks(account_id, state, refusals, last_reason, last_refused_at) "
      "VALUES($1, $2, $3, $4, $5) ON CONFLICT(account_id) DO UPDATE SET state = $2, refusals = $3, "
      "last_reason = $4, last_refused_at = $5",
      Params()
          .add(c.accountId)
          .add(c.state)
          .add(static_cast<std::int64_t>(c.refusals))
          .add(c.lastReason)
          .add(c.lastRefusedAt));
}

std::vector<ReportCheckRecord> PostgresStorage::mostRefused(std::size_t limit) {
  Lease lease(*this);
  std::vector<ReportCheckRecord> out;
  Result r =
      run("SELECT account_id, state, refusals, last_reason, last_refused_at FROM report_checks "
          "WHERE refusals > 0 ORDER BY refusals DESC, account_id LIMIT $1",
          Params().add(static_cast<std::int64_t>(limit)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(reportCheckAt(r.get(), i));
  return out;
}

// War.

bool PostgresStorage::putWarOffer(const WarOffer& o) {
  Lease lease(*this);
  return ok(
      "INSERT INTO war_offers(attacker_id, target_id, offered_at, soldiers, items) VALUES($1, $2, $3, $4, $5) "
      "ON CONFLICT(attacker_id, target_id) DO UPDATE SET offered_at = $3, soldiers = $4, items = $5",
      Params().add(o.attackerId).add(o.targetId).add(o.offeredAt).add(o.soldiers).add(itemsText(o.items)));
}

std::optional<WarOffer> PostgresStorage::findWarOffer(std::uint32_t attackerId, std::uint32_t targetId) {
  Lease lease(*this);
  Result r = run("SELECT offered_at, soldiers, items FROM war_offers WHERE attacker_id = $1 AND target_id = $2",
                 Params().add(attackerId).add(targetId));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return WarOffer{attackerId, targetId, u32(r.get(), 0, 0), real(r.get(), 0, 1), itemsFromText(text(r.get(), 0, 2))};
}

bool PostgresStorage::putBattleGrant(const BattleGrant& g) {
  Lease lease(*this);
  return ok(
      "INSERT INTO battle_grants(attacker_id, target_id, granted_at) VALUES($1, $2, $3) "
      "ON CONFLICT(attacker_id) DO UPDATE SET target_id = $2, granted_at = $3",
      Params().add(g.attackerId).add(g.targetId).add(g.grantedAt));
}

std::optional<BattleGrant> PostgresStorage::findBattleGrant(std::uint32_t attackerId) {
  Lease lease(*this);
  Result r = run("SELECT attacker_id, target_id, granted_at FROM battle_grants WHERE attacker_id = $1",
                 Params().add(attackerId));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return BattleGrant{u32(r.get(), 0, 0), u32(r.get(), 0, 1), u32(r.get(), 0, 2)};
}

bool PostgresStorage::removeBattleGrant(std::uint32_t attackerId) {
  Lease lease(*this);
  return ok("DELETE FROM battle_grants WHERE attacker_id = $1", Params().add(attackerId));
}

std::optional<std::uint64_t> PostgresStorage::addBattle(const BattleRecord& b) {
  Lease lease(*this);
  std::optional<std::uint64_t> id;
  const bool done = transaction([&] {
    id.reset();
    Result r =
        run("INSERT INTO battles(attacker_id, target_id, time, lost, loot, kills, soldiers, delivered) "
            "VALUES($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
            Params()
                .add(b.attackerId)
                .add(b.targetId)
                .add(b.time)
                .add(b.lost)
                .add(b.loot)
                .add(b.kills)
                .add(b.soldiers)
                .add(std::int64_t{b.delivered ? 1 : 0}));
    if (!r || PQntuples(r.get()) != 1) return false;
    const std::int64_t battleId = integer(r.get(), 0, 0);
    for (const ItemAmount& item : b.items) {
      if (!ok("INSERT INTO battle_items(battle_id, item_id, amount) VALUES($1, $2, $3) "
              "ON CONFLICT(battle_id, item_id) DO UPDATE SET amount = $3",
              Params().add(battleId).add(item.itemId).add(item.amount)))
        return false;
    }
    id = static_cast<std::uint64_t>(battleId);
    return true;
  });
  if (!done) return std::nullopt;
  return id;
}

std::vector<ItemAmount> PostgresStorage::battleItems(std::uint64_t battleId) {
  std::vector<ItemAmount> out;
  Result r = run("SELECT item_id, amount FROM battle_items WHERE battle_id = $1 ORDER BY item_id",
                 Params().add(static_cast<std::int64_t>(battleId)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back({i32(r.get(), i, 0), real(r.get(), i, 1)});
  return out;
}

std::vector<BattleRecord> PostgresStorage::undeliveredAttacksOn(std::uint32_t targetId) {
  Lease lease(*this);
  std::vector<BattleRecord> out;
  // Attacks waiting for a player are rare next to the reports that ask for them: inside a unit
  // there are taken to be none, so the statements after the look-up (often COMMIT) share its
  // round trip.
  if (guessed("SELECT 1 / (id - id) FROM battles WHERE target_id = $1 AND delivered = 0", Params().add(targetId)))
    return out;
  static const std::string sql = std::string(kBattleColumns) + "WHERE target_id = $1 AND delivered = 0 ORDER BY id";
  Result r = run(sql.c_str(), Params().add(targetId));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(readBattle(r.get(), i));
  for (BattleRecord& b : out) b.items = battleItems(b.id);
  return out;
}

bool PostgresStorage::markDelivered(std::uint64_t battleId) {
  Lease lease(*this);
  return changed("UPDATE battles SET delivered = 1 WHERE id = $1", Params().add(static_cast<std::int64_t>(battleId))) ==
         1;
}

std::optional<BattleRecord> PostgresStorage::lastBattleBy(std::uint32_t attackerId) {
  Lease lease(*this);
  static const std::string sql = std::string(kBattleColumns) + "WHERE attacker_id = $1 ORDER BY id DESC LIMIT 1";
  Result r = run(sql.c_str(), Params().add(attackerId));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  BattleRecord b = readBattle(r.get(), 0);
  b.items = battleItems(b.id);
  return b;
}

// Hairs.

std::optional<std::uint32_t> PostgresStorage::addHair(const HairRecord& h) {
  Lease lease(*this);
  Result r =
      run("INSERT INTO hairs(owner_id, level, width, height, x, y, cells, created_at) "
          "VALUES($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
          Params()
              .add(h.ownerId)
              .add(h.level)
              .add(h.width)
              .add(h.height)
              .add(h.x)
              .add(h.y)
              .bytes(packCells(h.cells))
              .add(h.createdAt));
  if (!r || PQntuples(r.get()) != 1) return std::nullopt;
  return u32(r.get(), 0, 0);
}

std::optional<HairRecord> PostgresStorage::findHair(std::uint32_t id) {
  Lease lease(*this);
  static const std::string sql = std::string(kHairColumns) + "WHERE id = $1";
  Result r = run(sql.c_str(), Params().add(id));
  if (!r || PQntuples(r.get()) == 0) return std::nullopt;
  return readHair(r.get(), 0);
}

std::vector<HairRecord> PostgresStorage::hairsOf(std::uint32_t ownerId, std::size_t limit) {
  Lease lease(*this);
  std::vector<HairRecord> out;
  static const std::string sql = std::string(kHairColumns) + "WHERE owner_id = $1 ORDER BY id DESC LIMIT $2";
  Result r = run(sql.c_str(), Params().add(ownerId).add(static_cast<std::int64_t>(limit)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(readHair(r.get(), i));
  return out;
}

std::vector<HairRecord> PostgresStorage::tradeHairs(std::uint32_t excludeOwner, std::size_t limit) {
  Lease lease(*this);
  std::vector<HairRecord> out;
  static const std::string sql = std::string(kHairColumns) +
                                 "h WHERE owner_id <> $1 AND id = (SELECT MAX(id) FROM hairs n WHERE n.owner_id = "
                                 "h.owner_id) ORDER BY id DESC LIMIT $2";
  Result r = run(sql.c_str(), Params().add(excludeOwner).add(static_cast<std::int64_t>(limit)));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) out.push_back(readHair(r.get(), i));
  return out;
}

// Trades.

bool PostgresStorage::addTrade(const TradeRecord& t) {
  Lease lease(*this);
  return ok(
      "INSERT INTO trades(account_id, time, type, count, source_type, source_count) VALUES($1, $2, $3, $4, $5, $6)",
      Params().add(t.accountId).add(t.time).add(t.type).add(t.count).add(t.sourceType).add(t.sourceCount));
}

std::vector<TradeRecord> PostgresStorage::trades(std::uint32_t accountId) {
  Lease lease(*this);
  std::vector<TradeRecord> out;
  Result r =
      run("SELECT account_id, time, type, count, source_type, source_count FROM trades WHERE account_id = $1 "
          "ORDER BY id",
          Params().add(accountId));
  for (int i = 0; r && i < PQntuples(r.get()); ++i) {
    TradeRecord t;
    t.accountId = u32(r.get(), i, 0);
    t.time = u32(r.get(), i, 1);
    t.type = i32(r.get(), i, 2);
    t.count = real(r.get(), i, 3);
    t.sourceType = i32(r.get(), i, 4);
    t.sourceCount = real(r.get(), i, 5);
    out.push_back(t);
  }
  return out;
}

}  // namespace server
