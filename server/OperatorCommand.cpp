#include "server/OperatorCommand.h"

#include "server/OperatorSettings.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <ctime>

namespace server {

int OperatorCommand::run(const OperatorRequest& request, const std::string& database, std::string& out,
                         std::string& err) {
  // A PostgreSQL address may carry a password: messages name the database without it.
  const bool postgres = OperatorSettings::isPostgres(database);
  const std::string where = postgres ? PostgresStorage::describe(database) : database;

  // Opening the storage first refuses databases that are not a usable game database and makes
  // the schema of a new one, so the counts and settings below always have their tables.
  std::string error;
  std::unique_ptr<Storage> storage;
  if (postgres)
    storage = PostgresStorage::open(database, error);
  else
    storage = SqliteStorage::open(database, error);
  if (!storage) return err = where + ": " + error + "\n", 1;
  if (request.command == "refusals") {
    // One line per account: id, refused reports, the time of the last one, its reason.
    for (const ReportCheckRecord& r : storage->mostRefused(request.refusalRows)) {
      out += std::to_string(r.accountId) + " " + std::to_string(r.refusals) + " " + std::to_string(r.lastRefusedAt) +
             " " + r.lastReason + "\n";
    }
    return 0;
  }
  auto settings = OperatorSettings::open(database, error);
  if (!settings) return err = where + ": " + error + "\n", 1;
  if (request.command == "stats") {
    const auto counts = settings->counts(error);
    if (!counts) return err = where + ": " + error + "\n", 1;
    out = "accounts " + std::to_string(counts->accounts) + "\nclans " + std::to_string(counts->clans) + "\nbattles " +
          std::to_string(counts->battles) + "\n";
    return 0;
  }
  std::vector<std::pair<std::string, std::string>> values = request.values;
  if (request.asksRecheck)
    values.emplace_back("recheckAt", std::to_string(static_cast<std::uint32_t>(std::time(nullptr))));
  if (!settings->set(values, error)) return err = where + ": " + error + "\n", 1;
  for (const auto& [name, value] : values) out += name + " = " + value + "\n";
  return 0;
}

}  // namespace server
