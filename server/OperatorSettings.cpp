#include "server/OperatorSettings.h"

#include <sqlite3.h>

#include <sstream>

namespace server {

namespace {

// A prepared statement finalized on every path out.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
};

std::optional<long long> wholeNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == text.size()) return value;
  } catch (...) {
  }
  return std::nullopt;
}

// Builds values from the table's rows; a row that does not parse is left out.
OperatorValues parse(const std::map<std::string, std::string>& rows) {
  OperatorValues v;
  for (const auto& [name, text] : rows) {
    if (name == "clientVersion") {
      if (auto n = wholeNumber(text)) v.clientVersion = static_cast<int>(*n);
    } else if (name == "maintenance") {
      if (text == "1" || text == "0") v.maintenance = text == "1";
    } else if (name == "maintenanceTitle") {
      v.maintenanceTitle = text;
    } else if (name == "maintenanceMessage") {
      v.maintenanceMessage = text;
    } else if (name == "exchangeRates") {
      std::istringstream in(text);
      std::array<double, 3> rates{};
      if (in >> rates[0] >> rates[1] >> rates[2] && rates[0] > 0 && rates[1] > 0 && rates[2] > 0)
        v.exchangeRates = rates;
    } else if (name == "recheckAt") {
      if (auto n = wholeNumber(text); n && *n >= 0) v.recheckAt = static_cast<std::uint32_t>(*n);
    }
  }
  return v;
}

} // namespace

VersionSettings OperatorValues::over(VersionSettings base) const {
  if (clientVersion) base.clientVersion = *clientVersion;
  if (maintenance) base.maintenance = *maintenance;
  if (maintenanceTitle) base.maintenanceTitle = *maintenanceTitle;
  if (maintenanceMessage) base.maintenanceMessage = *maintenanceMessage;
  return base;
}

GameSettings OperatorValues::over(GameSettings base) const {
  if (exchangeRates) base.exchangeRates = *exchangeRates;
  return base;
}

std::unique_ptr<OperatorSettings> OperatorSettings::open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    error = "cannot open " + path + " (" + (db ? sqlite3_errmsg(db) : "out of memory") + ")";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  if (sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS operator_settings(name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                   nullptr, nullptr, &message) != SQLITE_OK) {
    error = std::string("cannot make the operator settings table (") + (message ? message : sqlite3_errmsg(db)) + ")";
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<OperatorSettings> settings(new OperatorSettings(db));
  settings->refresh();
  return settings;
}

OperatorSettings::OperatorSettings(sqlite3* db) : db_(db) {}

OperatorSettings::~OperatorSettings() { sqlite3_close(db_); }

bool OperatorSettings::set(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) {
  std::lock_guard lock(mutex_);
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  for (const auto& [name, value] : values) {
    Statement s(db_, "INSERT INTO operator_settings(name, value) VALUES(?1, ?2) "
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
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

std::optional<OperatorValues> OperatorSettings::read(std::string& error) {
  std::lock_guard lock(mutex_);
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
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return std::nullopt;
  }
  return parse(rows);
}

std::optional<DatabaseCounts> OperatorSettings::counts(std::string& error) {
  std::lock_guard lock(mutex_);
  DatabaseCounts counts;
  const std::pair<const char*, std::uint64_t*> queries[] = {{"SELECT count(*) FROM accounts WHERE practice = 0", &counts.accounts},
                                                           {"SELECT count(*) FROM clans", &counts.clans},
                                                           {"SELECT count(*) FROM battles", &counts.battles}};
  for (const auto& [sql, out] : queries) {
    Statement s(db_, sql);
    if (!s.stmt || sqlite3_step(s.stmt) != SQLITE_ROW) {
      error = sqlite3_errmsg(db_);
      return std::nullopt;
    }
    *out = static_cast<std::uint64_t>(sqlite3_column_int64(s.stmt, 0));
  }
  return counts;
}

bool OperatorSettings::refresh() {
  std::string error;
  auto values = read(error);
  if (!values) return false;
  std::lock_guard lock(mutex_);
  if (values->recheckAt != cached_.recheckAt) told_.clear();
  cached_ = std::move(*values);
  return true;
}

OperatorValues OperatorSettings::current() const {
  std::lock_guard lock(mutex_);
  return cached_;
}

std::uint32_t OperatorSettings::recheckDue(const std::string& clientKey, std::uint32_t now) const {
  std::lock_guard lock(mutex_);
  const std::uint32_t at = cached_.recheckAt;
  if (at == 0 || (now > at && now - at > kRecheckOpenSeconds)) return 0;
  const auto it = told_.find(clientKey);
  return it != told_.end() && it->second == at ? 0 : at;
}

void OperatorSettings::markToldToRecheck(const std::string& clientKey, std::uint32_t recheckAt) {
  std::lock_guard lock(mutex_);
  if (recheckAt == cached_.recheckAt) told_[clientKey] = recheckAt;
}

} // namespace server
