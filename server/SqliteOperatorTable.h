// SqliteOperatorTable: the operator's settings rows in the game's SQLite file, on a connection of
// its own.
#pragma once

#include "server/OperatorTable.h"

#include <memory>

struct sqlite3;

namespace server {

class SqliteOperatorTable : public OperatorTable {
public:
  // Opens the file (which must exist) and makes the table when it is missing.
  static std::unique_ptr<SqliteOperatorTable> open(const std::string& path, std::string& error);
  ~SqliteOperatorTable() override;
  SqliteOperatorTable(const SqliteOperatorTable&) = delete;
  SqliteOperatorTable& operator=(const SqliteOperatorTable&) = delete;

  bool write(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) override;
  std::optional<std::map<std::string, std::string>> rows(std::string& error) override;
  std::optional<DatabaseCounts> counts(std::string& error) override;

private:
  explicit SqliteOperatorTable(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

}  // namespace server
