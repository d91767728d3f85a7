// OperatorTable: where the operator's settings rows (name, value) live in one game database, for
// OperatorSettings: the SQLite file or the PostgreSQL database the game's storage uses. Each
// implementation makes the table when it is missing and counts the database's players, clans and
// battles for the operator. Not thread-safe; OperatorSettings serialises the calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

// Players' accounts (not the world's practice villages), clans and reported battles.
struct DatabaseCounts {
  std::uint64_t accounts = 0, clans = 0, battles = 0;
};

class OperatorTable {
public:
  virtual ~OperatorTable() = default;
  // Writes the values together (all or none).
  virtual bool write(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) = 0;
  virtual std::optional<std::map<std::string, std::string>> rows(std::string& error) = 0;
  virtual std::optional<DatabaseCounts> counts(std::string& error) = 0;
};

}  // namespace server
