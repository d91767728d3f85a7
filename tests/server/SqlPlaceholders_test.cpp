#include "server/SqlPlaceholders.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlPlaceholders, NumberedPlaceholdersAreWrittenTheWayPostgresqlNumbersThem) {
  struct Case {
    const char* sql;
    const char* postgres;
  };
  const Case cases[] = {
      {"SELECT 1", "SELECT 1"},
      {"SELECT a FROM t WHERE id = ?1", "SELECT a FROM t WHERE id = $1"},
      {"UPDATE t SET a = ?2, b = ?12 WHERE id = ?1", "UPDATE t SET a = $2, b = $12 WHERE id = $1"},
      {"VALUES(?1,?2)", "VALUES($1,$2)"},
      // Already in PostgreSQL's form, or a question mark that numbers nothing: left as it is.
      {"SELECT 1 / COUNT(*) FROM t WHERE a = $1", "SELECT 1 / COUNT(*) FROM t WHERE a = $1"},
      {"SELECT ? , ?x, a?", "SELECT ? , ?x, a?"},
      {"?", "?"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(server::postgresPlaceholders(c.sql), c.postgres) << c.sql;
}

}  // namespace
