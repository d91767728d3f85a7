// PostgresOperatorTable: the operator's settings rows in the game's PostgreSQL database, on a
// connection of its own that is re-established when it was lost. Several server processes and
// the operator's commands share the table.
#pragma once

#include "server/OperatorTable.h"

#include <memory>

struct pg_conn;

namespace server {

class PostgresOperatorTable : public OperatorTable {
public:
  // Connects and makes the table when it is missing.
  static std::unique_ptr<PostgresOperatorTable> open(const std::string& url, std::string& error);
  ~PostgresOperatorTable() override;
  PostgresOperatorTable(const PostgresOperatorTable&) = delete;
  PostgresOperatorTable& operator=(const PostgresOperatorTable&) = delete;

  bool write(const std::vector<std::pair<std::string, std::string>>& values, std::string& error) override;
  std::optional<std::map<std::string, std::string>> rows(std::string& error) override;
  std::optional<DatabaseCounts> counts(std::string& error) override;

private:
  explicit PostgresOperatorTable(pg_conn* conn) : conn_(conn) {}
  // Reconnects a lost connection; false with `error` when that fails.
  bool usable(std::string& error);
  bool run(const char* sql, std::string& error);

  pg_conn* conn_;
};

}  // namespace server
