/*
 * Reads and upserts operator settings as name/value rows in an existing SQLite database, and
 * counts the accounts, clans and battles stored there. open() makes the connection and the table,
 * and the object then owns that connection until its destructor closes it. Failures show in the
 * return value, with SQLite's message in the error string; write() copies that message before
 * rolling back, because the rollback would replace it. Statements are prepared for one use and
 * finalized when they leave scope.
 */
#include "server/SqliteOperatorTable.h"

#include <sqlite3.h>

namespace server {

namespace {

// A prepared statement finalized on every path out.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  // A failed prepare leaves stmt null, which callers test before using it; finalizing null does
  // nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

std::unique_ptr<SqliteOperatorTable> SqliteOperatorTable::open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails: it carries the message and still
    // has to be closed.
    error = "cannot open " + path + " (" + (db ? sqlite3_errmsg(db) : "out of memory") + ")";
    sqlite3_close(db);
    return nullptr;
  }
  // While another connection holds the lock, calls retry for up to 5 seconds before failing as
  // busy.
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS operator_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                   nullptr, nullptr, &message) != SQLITE_OK) {
    error = std::string("cannot make the operator settings table (") + (message ? message : sqlite3_errmsg(db)) + ")";
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<SqliteOperatorTable>(new SqliteOperatorTable(db));
}

SqliteOperatorTable::~SqliteOperatorTable() {
  sqlite3_close(db_);
}

bool SqliteOperatorTable::write(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) {
  // Takes the write lock before any row changes. The pairs are stored together or not at all, and
  // a name given twice keeps its last value.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  for (const auto& [name, value] : values) {
    Statement s(db_,
                "INSERT INTO operator_settings(name, value) VALUES(?1, ?2) "
                "ON CONFLICT(name) DO UPDATE SET value = excluded.value");
    if (!s.stmt || sqlite3_bind_text(s.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_bind_text(s.stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_DONE) {
      error = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    // A commit refused as busy leaves the transaction open, which would make the next BEGIN fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

std::optional<std::map<std::string, std::string>> SqliteOperatorTable::rows(std::string& error) {
  Statement s(db_, "SELECT name, value FROM operator_settings");
  if (!s.stmt) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  std::map<std::string, std::string> rows;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    rows[reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
  }
  // The loop also ends on an error, so only SQLITE_DONE shows that the map is complete.
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  return rows;
}

std::optional<DatabaseCounts> SqliteOperatorTable::counts(std::string& error) {
  DatabaseCounts counts;
  const std::pair<const char*, std::uint64_t*> queries[] = {
      {"SELECT count(*) FROM accounts WHERE practice = 0", &counts.accounts},
      {"SELECT count(*) FROM clans", &counts.clans},
      {"SELECT count(*) FROM battles", &counts.battles}};
  for (const auto& [sql, out] : queries) {
    Statement s(db_, sql);
    // count(*) gives one row even for an empty table, so no row means an error.
    if (!s.stmt || sqlite3_step(s.stmt) != SQLITE_ROW) {
      error = sqlite3_errmsg(db_);
      return std::nullopt;
    }
    *out = static_cast<std::uint64_t>(sqlite3_column_int64(s.stmt, 0));
  }
  return counts;
}

}  // namespace server
