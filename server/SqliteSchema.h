// SqliteSchema: the database schema as an ordered list of migrations. Migration i (1-based)
// brings a database from user_version i−1 to i; each runs in its own transaction, so a database is
// always at one whole version. Append new migrations; never edit a released one.
#pragma once

#include <vector>

namespace server {

class SqliteSchema {
public:
  static const std::vector<const char*>& migrations();
  static int latestVersion() { return static_cast<int>(migrations().size()); }
};

}  // namespace server
