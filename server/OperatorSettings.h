// OperatorSettings: the settings an operator changes while servers run (client version,
// maintenance notice, exchange rates, a request that running clients re-check their version),
// kept in the database's operator_settings table so every process on that database sees them.
// The command line writes them; a running server re-reads them every second or so (refresh())
// and lays them over its configured values. It also remembers, per process, which clients were
// already told to re-check. On the game's SQLite file or its PostgreSQL database; thread-safe.
#pragma once

#include "server/OperatorTable.h"
#include "server/ServerConfig.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace server {

// What the operator set; absent values leave the configured ones in force.
struct OperatorValues {
  std::optional<int> clientVersion;
  std::optional<bool> maintenance;
  std::optional<std::string> maintenanceTitle;
  std::optional<std::string> maintenanceMessage;
  std::optional<std::array<double, 3>> exchangeRates;
  std::uint32_t recheckAt = 0;  // when clients were last asked to re-check their version; 0 never

  VersionSettings over(VersionSettings base) const;
  GameSettings over(GameSettings base) const;
};

class OperatorSettings {
public:
  // A re-check request reaches the clients that post within this time after it.
  static constexpr std::uint32_t kRecheckOpenSeconds = 24 * 3600;

  // Opens the database the game's storage uses (a postgresql:// address, or an SQLite file that
  // must exist) and makes the settings table when it is missing.
  static std::unique_ptr<OperatorSettings> open(const std::string& location, std::string& error);
  // Whether a database location names a PostgreSQL database rather than an SQLite file.
  static bool isPostgres(const std::string& location);
  ~OperatorSettings();
  OperatorSettings(const OperatorSettings&) = delete;
  OperatorSettings& operator=(const OperatorSettings&) = delete;

  // Writes the named values together (names as in the table: "clientVersion", "maintenance",
  // "maintenanceTitle", "maintenanceMessage", "exchangeRates", "recheckAt").
  bool set(const std::vector<std::pair<std::string, std::string>>& values, std::string& error);
  std::optional<OperatorValues> read(std::string& error);
  std::optional<DatabaseCounts> counts(std::string& error);

  // Re-reads the table into the cached values; on a failed read the last values stay.
  bool refresh();
  OperatorValues current() const;

  // Whether the client (an account or ticket key) should be told now to re-check its version:
  // a re-check was asked at most kRecheckOpenSeconds before `now` and this process has not told
  // that client since. markToldToRecheck records that the reply carrying it went out.
  std::uint32_t recheckDue(const std::string& clientKey, std::uint32_t now) const;
  void markToldToRecheck(const std::string& clientKey, std::uint32_t recheckAt);

private:
  explicit OperatorSettings(std::unique_ptr<OperatorTable> table);

  // The table's connection has a lock of its own: a slow database (a PostgreSQL server far away
  // or reconnecting) holds up the next refresh, never the requests reading the cached values.
  std::mutex tableMutex_;
  std::unique_ptr<OperatorTable> table_;
  mutable std::mutex mutex_;
  OperatorValues cached_;
  std::unordered_map<std::string, std::uint32_t> told_;  // client key -> re-check it was told of
};

}  // namespace server
