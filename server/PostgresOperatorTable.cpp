/*
 * Keeps name and value pairs in one PostgreSQL table and counts rows of the game's tables, over a
 * single libpq connection that the object owns. open() connects and creates the table; after that
 * each public call passes usable() first, then sends its statements and waits for each answer.
 * Failures come back as false, null or nullopt, with the reason in `error`. The connection has no
 * lock around it, so two threads must not use one object at the same time.
 */
#include "server/PostgresOperatorTable.h"

#include <libpq-fe.h>

namespace server {

namespace {

// The lock the schema's migrations hold: making the table waits for them, and two processes
// starting together do not both try to make it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7348215)";

// Frees the result at the end of the scope. libpq may return null when it runs out of memory:
// PQclear accepts that, and ok() counts it as a failure.
struct Result {
  PGresult* r;
  explicit Result(PGresult* result) : r(result) {}
  ~Result() { PQclear(r); }
  bool ok() const {
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
};

std::string messageOf(PGconn* conn) {
  std::string text = conn ? PQerrorMessage(conn) : "out of memory";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

std::unique_ptr<PostgresOperatorTable> PostgresOperatorTable::open(const std::string& url, std::string& error) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    error = "cannot connect to the PostgreSQL database: " + messageOf(conn);
    PQfinish(conn);
    return nullptr;
  }
  // From here the object owns the connection: an early return closes it, which also ends an open
  // transaction and releases the lock.
  std::unique_ptr<PostgresOperatorTable> table(new PostgresOperatorTable(conn));
  if (!table->run("BEGIN", error) || !table->run(kSchemaLock, error) ||
      !table->run("CREATE TABLE IF NOT EXISTS operator_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)", error) ||
      !table->run("COMMIT", error)) {
    error = "cannot make the operator settings table (" + error + ")";
    return nullptr;
  }
  return table;
}

PostgresOperatorTable::~PostgresOperatorTable() {
  PQfinish(conn_);
}

bool PostgresOperatorTable::usable(std::string& error) {
  if (PQstatus(conn_) == CONNECTION_OK) return true;
  // A reset starts a new server session and loses any open transaction, so this may run only
  // before BEGIN.
  PQreset(conn_);
  if (PQstatus(conn_) == CONNECTION_OK) return true;
  error = "lost the PostgreSQL connection: " + messageOf(conn_);
  return false;
}

bool PostgresOperatorTable::run(const char* sql, std::string& error) {
  Result r(PQexec(conn_, sql));
  if (r.ok()) return true;
  error = messageOf(conn_);
  return false;
}

// Stores all the pairs or none. Each pair is its own statement, so when a name occurs twice the
// later value wins.
bool PostgresOperatorTable::write(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) {
  if (!usable(error) || !run("BEGIN", error)) return false;
  for (const auto& [name, value] : values) {
    const char* params[] = {name.c_str(), value.c_str()};
    Result r(PQexecParams(conn_,
                          "INSERT INTO operator_settings(name, value) VALUES($1, $2) "
                          "ON CONFLICT(name) DO UPDATE SET value = EXCLUDED.value",
                          2, nullptr, params, nullptr, nullptr, 0));
    if (!r.ok()) {
      // The reason is taken before ROLLBACK, whose own outcome replaces the connection's message.
      error = messageOf(conn_);
      std::string ignored;
      run("ROLLBACK", ignored);
      return false;
    }
  }
  if (!run("COMMIT", error)) {
    std::string ignored;
    run("ROLLBACK", ignored);
    return false;
  }
  return true;
}

std::optional<std::map<std::string, std::string>> PostgresOperatorTable::rows(std::string& error) {
  if (!usable(error)) return std::nullopt;
  Result r(PQexec(conn_, "SELECT name, value FROM operator_settings"));
  if (!r.ok()) {
    error = messageOf(conn_);
    return std::nullopt;
  }
  std::map<std::string, std::string> rows;
  // The name is the primary key, so no row overwrites another. An empty table gives an empty map,
  // which differs from the nullopt of a failure.
  for (int row = 0; row < PQntuples(r.r); ++row) rows[PQgetvalue(r.r, row, 0)] = PQgetvalue(r.r, row, 1);
  return rows;
}

std::optional<DatabaseCounts> PostgresOperatorTable::counts(std::string& error) {
  if (!usable(error)) return std::nullopt;
  DatabaseCounts counts;
  // Each count is a separate statement, so the three can reflect slightly different moments. The
  // tables must already exist, as open() makes only operator_settings.
  const std::pair<const char*, std::uint64_t*> queries[] = {
      {"SELECT count(*) FROM accounts WHERE practice = 0", &counts.accounts},
      {"SELECT count(*) FROM clans", &counts.clans},
      {"SELECT count(*) FROM battles", &counts.battles}};
  for (const auto& [sql, out] : queries) {
    Result r(PQexec(conn_, sql));
    if (!r.ok() || PQntuples(r.r) != 1) {
      error = messageOf(conn_);
      return std::nullopt;
    }
    *out = std::stoull(PQgetvalue(r.r, 0, 0));
  }
  return counts;
}

}  // namespace server
