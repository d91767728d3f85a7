#include "server/OperatorCommand.h"

#include "server/ConfigLoader.h"
#include "server/OperatorSettings.h"
#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <cmath>
#include <ctime>
#include <utility>

namespace server {

namespace {

const std::vector<std::string> kCommands = {"maintenance", "version", "recheck", "rates", "stats", "refusals"};
constexpr long long kDefaultRefusalRows = 20;

bool positiveWhole(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  value = std::stoll(text);
  return true;
}

bool positiveRate(const std::string& text, double& value) {
  try {
    std::size_t used = 0;
    value = std::stod(text, &used);
    return used == text.size() && std::isfinite(value) && value > 0;
  } catch (...) {
    return false;
  }
}

std::string now() {
  return std::to_string(static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace

bool OperatorCommand::isOperatorCommand(const std::string& word) {
  for (const auto& c : kCommands)
    if (c == word) return true;
  return false;
}

std::string OperatorCommand::usageText() {
  return "usage: tilvane-server serve [options]          serve (the default without a subcommand)\n"
         "       tilvane-server maintenance on [TITLE [MESSAGE]] [--db PATH | --config FILE]\n"
         "       tilvane-server maintenance off [--db PATH | --config FILE]\n"
         "       tilvane-server version N [--db PATH | --config FILE]   and ask clients to re-check\n"
         "       tilvane-server recheck [--db PATH | --config FILE]     ask clients to re-check\n"
         "       tilvane-server rates FOOD WATER PRODUCTION [--db PATH | --config FILE]  (1000 = even)\n"
         "       tilvane-server stats [--db PATH | --config FILE]       accounts, clans, battles\n"
         "       tilvane-server refusals [N] [--db PATH | --config FILE]  the N accounts (20) with the most\n"
         "                                                  refused reports, with the last reason\n"
         "Servers running on the same database pick the change up within about a second.\n";
}

int OperatorCommand::run(const std::string& command, const std::vector<std::string>& arguments, std::string& out,
                         std::string& err) {
  // Flags (each with a value) locate the database; every other word is the command's own.
  std::vector<std::string> flags, words;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--db" || a == "--config") {
      if (i + 1 >= arguments.size()) return err = a + " needs a value\n" + usageText(), 2;
      flags.push_back(a);
      flags.push_back(arguments[++i]);
    } else if (a.rfind("--", 0) == 0) {
      return err = "unknown option " + a + " for " + command + "\n" + usageText(), 2;
    } else {
      words.push_back(a);
    }
  }
  const auto usage = [&](const std::string& why) { return err = command + ": " + why + "\n" + usageText(), 2; };

  std::vector<std::pair<std::string, std::string>> values;
  long long refusalRows = kDefaultRefusalRows;
  if (command == "maintenance") {
    if (words.empty() || (words[0] != "on" && words[0] != "off")) return usage("say on or off");
    if (words[0] == "off") {
      if (words.size() != 1) return usage("off takes no title or message");
      values = {{"maintenance", "0"}};
    } else {
      if (words.size() > 3) return usage("on takes at most a title and a message");
      values = {{"maintenance", "1"}};
      if (words.size() > 1) values.emplace_back("maintenanceTitle", words[1]);
      if (words.size() > 2) values.emplace_back("maintenanceMessage", words[2]);
    }
  } else if (command == "version") {
    long long n = 0;
    if (words.size() != 1 || !positiveWhole(words[0], n)) return usage("give one client version number");
    values = {{"clientVersion", std::to_string(n)}, {"recheckAt", now()}};
  } else if (command == "recheck") {
    if (!words.empty()) return usage("takes no arguments");
    values = {{"recheckAt", now()}};
  } else if (command == "rates") {
    double r[3];
    if (words.size() != 3 || !positiveRate(words[0], r[0]) || !positiveRate(words[1], r[1]) ||
        !positiveRate(words[2], r[2]))
      return usage("give three positive rates: food, water, production");
    values = {{"exchangeRates", words[0] + " " + words[1] + " " + words[2]}};
  } else if (command == "stats") {
    if (!words.empty()) return usage("takes no arguments");
  } else if (command == "refusals") {
    if (words.size() > 1 || (words.size() == 1 && !positiveWhole(words[0], refusalRows)))
      return usage("takes at most a number of accounts");
  } else {
    return err = "unknown command " + command + "\n" + usageText(), 2;
  }

  ConfigResult loaded = ConfigLoader::fromArguments(flags);
  if (!loaded.error.empty()) return err = loaded.error + "\n", 2;
  const std::string& path = loaded.config.databasePath;
  // A PostgreSQL address may carry a password: messages name the database without it.
  const std::string where = OperatorSettings::isPostgres(path) ? PostgresStorage::describe(path) : path;

  // Opening the storage first refuses databases that are not a usable game database and makes
  // the schema of a new one, so the counts and settings below always have their tables.
  std::string error;
  std::unique_ptr<Storage> storage;
  if (OperatorSettings::isPostgres(path))
    storage = PostgresStorage::open(path, error);
  else
    storage = SqliteStorage::open(path, error);
  if (!storage) return err = where + ": " + error + "\n", 1;
  if (command == "refusals") {
    // One line per account: id, refused reports, the time of the last one, its reason.
    for (const ReportCheckRecord& r : storage->mostRefused(static_cast<std::size_t>(refusalRows))) {
      out += std::to_string(r.accountId) + " " + std::to_string(r.refusals) + " " + std::to_string(r.lastRefusedAt) +
             " " + r.lastReason + "\n";
    }
    return 0;
  }
  auto settings = OperatorSettings::open(path, error);
  if (!settings) return err = where + ": " + error + "\n", 1;
  if (command == "stats") {
    const auto counts = settings->counts(error);
    if (!counts) return err = where + ": " + error + "\n", 1;
    out = "accounts " + std::to_string(counts->accounts) + "\nclans " + std::to_string(counts->clans) + "\nbattles " +
          std::to_string(counts->battles) + "\n";
    return 0;
  }
  if (!settings->set(values, error)) return err = where + ": " + error + "\n", 1;
  for (const auto& [name, value] : values) out += name + " = " + value + "\n";
  return 0;
}

}  // namespace server
