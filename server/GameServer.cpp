/*
 * Assembles a running server from parts that borrow from one another, and takes it apart again.
 * start() builds each part after those it refers to, and stop() releases them in the opposite
 * order. A request enters through the HTTP front, whose callback hands body and address to the
 * packet endpoint, which works on the storage. Version settings take a separate path: the
 * configured ones stay in config_, and the operator's are laid over them whenever the version
 * service is updated.
 */
#include "server/GameServer.h"

#include "server/HttpFrontend.h"
#include "server/OperatorSettings.h"
#include "server/PacketEndpoint.h"
#include "server/PostgresStorage.h"
#include "server/ProtocolSeal.h"
#include "server/RuleBook.h"
#include "server/SqliteStorage.h"
#include "server/VersionService.h"

namespace server {

GameServer::GameServer(ServerConfig config) : config_(std::move(config)) {}

GameServer::~GameServer() {
  stop();
}

bool GameServer::start(std::string& error) {
  // Starting a running server restarts it: the old parts are released before new ones are built.
  stop();
  // Checked here too, for a configuration that did not come through the loader.
  error = plainHttpProblem(config_);
  if (!error.empty()) return false;
  if (config_.catalogue.enabled()) {
    rules_ = RuleBook::fromSettingsFile(config_.catalogue.settingsFile, config_.catalogue.keyFile, error);
    if (!rules_) {
      error = "the game's rules: " + error + " (an empty catalogue setting runs without the rule checks)";
      return false;
    }
  }
  // A PostgreSQL address selects that backend; anything else names an SQLite file.
  if (OperatorSettings::isPostgres(config_.databasePath))
    storage_ = PostgresStorage::open(config_.databasePath, error);
  else
    storage_ = SqliteStorage::open(config_.databasePath, error);
  if (!storage_) return false;
  // The operator's settings live in the same database, whichever backend it is.
  operator_ = OperatorSettings::open(config_.databasePath, error);
  // The storage is already open by now, so this failure has to go through stop() to release it.
  if (!operator_) {
    stop();
    return false;
  }
  version_ = std::make_unique<VersionService>(operator_ ? operator_->current().over(config_.version) : config_.version);
  seal_ = std::make_unique<ProtocolSeal>();
  packets_ = std::make_unique<PacketEndpoint>(*storage_, *seal_, config_.game);
  packets_->setAccountLimits(config_.rateLimits.accountRequests, config_.rateLimits.accountFailures);
  packets_->setSignUpLimit(config_.rateLimits.addressSignUps);
  packets_->setOperatorSettings(operator_.get());
  // Null when the catalogue is disabled, since rules_ is then never loaded.
  packets_->setRules(rules_.get());
  // The callback keeps this bare pointer, so the endpoint must outlive the HTTP front.
  PacketEndpoint* packets = packets_.get();
  http_ = std::make_unique<HttpFrontend>(
      config_, *version_,
      [packets](const std::string& body, const std::string& address) { return packets->handle(body, address); });
  if (!http_->start(error)) {
    stop();
    return false;
  }
  return true;
}

// Can be called at any time, also twice or after a half-finished start: empty pointers are skipped
// or reset without effect. The front goes first so that its callback cannot outlast the endpoint.
void GameServer::stop() {
  if (http_) http_->stop();
  http_.reset();
  packets_.reset();
  seal_.reset();
  version_.reset();
  operator_.reset();
  storage_.reset();
  rules_.reset();
}

std::vector<int> GameServer::boundPorts() const {
  return http_ ? http_->boundPorts() : std::vector<int>{};
}

std::string GameServer::statusLine() const {
  if (!packets_) return "not serving";
  const auto& c = packets_->counters();
  return "commands answered " + std::to_string(c.answered.load()) + ", refused " + std::to_string(c.refused.load()) +
         ", unknown " + std::to_string(c.unknown.load()) + "; packets repeated " + std::to_string(c.repeated.load()) +
         ", rejected " + std::to_string(c.rejectedPackets.load());
}

void GameServer::updateVersion(const VersionSettings& settings) {
  // Kept even while nothing runs, so the next start() uses it.
  config_.version = settings;
  if (version_) version_->update(operator_ ? operator_->current().over(settings) : settings);
}

void GameServer::refreshOperatorSettings() {
  if (!operator_ || !version_ || !operator_->refresh()) return;
  // Overlays the untouched configured settings again, not the previous result, so values from an
  // earlier overlay don't pile up.
  version_->update(operator_->current().over(config_.version));
}

}  // namespace server
