/*
 * Ties the backend parameter to a readable test name, a fresh database location and an opened
 * storage. The location's text alone carries the backend from newDatabase to openStorage.
 */
#include "server/support/Backends.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"
#include "server/support/PgCluster.h"

namespace servertest {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

std::string newDatabase(Backend backend, const ScratchDir& dir, std::string& why) {
  if (backend == Backend::Sqlite) {
    // Counted across the whole process, so two databases in one scratch folder become game1.db and
    // game2.db.
    static int count = 0;
    return dir.file("game" + std::to_string(++count) + ".db");
  }
  PgCluster* cluster = PgCluster::shared(why);
  return cluster ? cluster->newDatabase(why) : std::string();
}

std::unique_ptr<server::Storage> openStorage(const std::string& location, std::string& error) {
  if (location.rfind("postgresql:", 0) == 0) return server::PostgresStorage::open(location, error);
  return server::SqliteStorage::open(location, error);
}

}  // namespace servertest
