/*
 * Keeps a parsed copy of the operator's rows in memory, so that requests are answered without
 * touching the database. refresh() reads and parses the table first and takes the cache's lock
 * only to swap the result in; set() writes the table alone, so its values show in current() after
 * the next refresh. A re-check runs from recheckDue() to the reply and then to
 * markToldToRecheck(), all keyed by the stamp in recheckAt.
 */
#include "server/OperatorSettings.h"

#include "server/PostgresOperatorTable.h"
#include "server/SqliteOperatorTable.h"

#include <sstream>

namespace server {

namespace {

// The whole text must be used up, so "12a" gives nothing; stoll throws on empty or overflowing
// text, which ends the same way.
std::optional<long long> wholeNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == text.size()) return value;
  } catch (...) {}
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
      // The rates count only as a set: "1 0 3" leaves all three at their configured values.
      if (in >> rates[0] >> rates[1] >> rates[2] && rates[0] > 0 && rates[1] > 0 && rates[2] > 0)
        v.exchangeRates = rates;
    } else if (name == "recheckAt") {
      if (auto n = wholeNumber(text); n && *n >= 0) v.recheckAt = static_cast<std::uint32_t>(*n);
    }
  }
  return v;
}

}  // namespace

// The base is a copy, so the caller's configured settings stay intact and show again once a value
// is absent.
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

bool OperatorSettings::isPostgres(const std::string& location) {
  return location.rfind("postgresql:", 0) == 0 || location.rfind("postgres:", 0) == 0;
}

std::unique_ptr<OperatorSettings> OperatorSettings::open(const std::string& location, std::string& error) {
  std::unique_ptr<OperatorTable> table;
  if (isPostgres(location))
    table = PostgresOperatorTable::open(location, error);
  else
    table = SqliteOperatorTable::open(location, error);
  if (!table) return nullptr;
  std::unique_ptr<OperatorSettings> settings(new OperatorSettings(std::move(table)));
  // A failed first read does not fail the opening: the cache keeps its empty defaults until a
  // later refresh succeeds.
  settings->refresh();
  return settings;
}

OperatorSettings::OperatorSettings(std::unique_ptr<OperatorTable> table) : table_(std::move(table)) {}

OperatorSettings::~OperatorSettings() = default;

bool OperatorSettings::set(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) {
  std::lock_guard lock(tableMutex_);
  return table_->write(values, error);
}

std::optional<OperatorValues> OperatorSettings::read(std::string& error) {
  std::lock_guard lock(tableMutex_);
  auto rows = table_->rows(error);
  if (!rows) return std::nullopt;
  return parse(*rows);
}

std::optional<DatabaseCounts> OperatorSettings::counts(std::string& error) {
  std::lock_guard lock(tableMutex_);
  return table_->counts(error);
}

bool OperatorSettings::refresh() {
  std::string error;
  auto values = read(error);
  if (!values) return false;
  std::lock_guard lock(mutex_);
  // A new stamp starts a new round in which every client is due again. The comparison must come
  // before the cache is overwritten.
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
  // The test now > at keeps the unsigned difference from wrapping when the stamp is ahead of this
  // clock. With at = 1000 the request is open up to now = 87400 and closed from 87401.
  if (at == 0 || (now > at && now - at > kRecheckOpenSeconds)) return 0;
  const auto it = told_.find(clientKey);
  return it != told_.end() && it->second == at ? 0 : at;
}

void OperatorSettings::markToldToRecheck(const std::string& clientKey, std::uint32_t recheckAt) {
  std::lock_guard lock(mutex_);
  // A refresh may have brought a newer stamp since recheckDue(); an old mark written then could
  // replace the newer one and have the client told twice.
  if (recheckAt == cached_.recheckAt) told_[clientKey] = recheckAt;
}

}  // namespace server
