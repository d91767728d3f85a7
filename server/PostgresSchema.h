// PostgresSchema: the PostgreSQL form of the game database's schema, as an ordered list of
// migrations with the same tables, columns, keys and versions as the SQLite schema. Migration i
// (1-based) brings a database from version i−1 to i; the version is kept in schema_info. Append
// new migrations; never edit a released one.
#pragma once

#include <vector>

namespace server {

class PostgresSchema {
public:
  static const std::vector<const char*>& migrations();
  static int latestVersion() { return static_cast<int>(migrations().size()); }
};

}  // namespace server
