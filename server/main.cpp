// tilvane-server: `serve` (also without a subcommand) reads the configuration, opens the
// database, serves until SIGINT or SIGTERM; the operator subcommands (maintenance, version,
// recheck, rates, stats, refusals) change or read the database's operator settings and exit
// (ServerCommandLine reads the command line and the configuration file). A serving
// process re-reads those settings every second. SIGHUP re-reads the configuration file and
// applies its version and maintenance settings; a line of counts (commands answered and refused,
// packets repeated and rejected) goes to the log once a minute when it changed, and at the stop.
// No request content is logged.

#include "server/ConfigLoader.h"
#include "server/GameServer.h"
#include "server/OperatorCommand.h"
#include "server/PostgresStorage.h"
#include "server/ServerCommandLine.h"
#include "server/ServerLog.h"

#include <spdlog/spdlog.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// Every open connection holds a file descriptor: raises the process's soft limit towards what the
// configured connection caps need (up to the hard limit), and says so when even that is short.
void allowConnections(const server::ServerConfig& config) {
  const rlim_t needed = static_cast<rlim_t>(config.limits.maxConnections) * config.listenAddresses.size() + 256;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
  setrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_cur < needed)
    spdlog::warn("only {} file descriptors for {} connections; lower maxConnections",
                 static_cast<unsigned long long>(limit.rlim_cur),
                 static_cast<unsigned long long>(config.limits.maxConnections * config.listenAddresses.size()));
}

// Serves until SIGINT or SIGTERM; returns the exit status.
int serve(const server::ServerCommand& command) {
  // Signals are taken by sigwait on this thread only; the server's threads inherit the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  allowConnections(command.config);
  server::GameServer game(command.config);
  std::string error;
  if (!game.start(error)) {
    spdlog::error("{}", error);
    return 1;
  }
  std::string where;
  const auto ports = game.boundPorts();
  for (std::size_t i = 0; i < ports.size(); ++i) {
    where += (i ? ", " : "") + command.config.listenAddresses[i] + ":" + std::to_string(ports[i]);
  }
  // A PostgreSQL address may carry a password: the log shows it without.
  const std::string& db = command.config.databasePath;
  const bool postgres = db.rfind("postgresql:", 0) == 0 || db.rfind("postgres:", 0) == 0;
  spdlog::info("serving {} on {}, database {}", command.config.tls.enabled() ? "HTTPS" : "HTTP", where,
               postgres ? server::PostgresStorage::describe(db) : db);

  // Waits for signals; every second re-reads the operator's settings; once a minute, when
  // anything changed, logs what the server did.
  std::string lastStatus = game.statusLine();
  int seconds = 0;
  for (;;) {
    const timespec second{1, 0};
    const int signal = sigtimedwait(&signals, nullptr, &second);
    if (signal < 0) {
      game.refreshOperatorSettings();
      if (++seconds < 60) continue;
      seconds = 0;
      const std::string status = game.statusLine();
      if (status != lastStatus) spdlog::info("{}", status);
      lastStatus = status;
      continue;
    }
    if (signal != SIGHUP) break;
    if (command.configFile.empty()) continue;
    server::ServerConfig reread = command.config;
    const std::string reloadError = server::ConfigLoader::applyFile(command.configFile, reread);
    if (!reloadError.empty()) {
      spdlog::warn("reload refused: {}", reloadError);
      continue;
    }
    game.updateVersion(reread.version);
    spdlog::info("version settings reloaded");
  }
  spdlog::info("{}", game.statusLine());
  game.stop();
  spdlog::info("stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  server::setUpServerLog();
  const server::ServerCommand command = server::parseServerCommandLine({argv + 1, argv + argc});
  switch (command.action) {
    case server::ServerCommand::Action::Help:
      std::fputs(command.text.c_str(), stdout);
      return 0;
    case server::ServerCommand::Action::Refuse:
      std::fprintf(stderr, "tilvane-server: %s\n%s", command.error.c_str(), command.text.c_str());
      return 2;
    case server::ServerCommand::Action::Operate: {
      std::string out, err;
      const int code = server::OperatorCommand::run(command.request, command.config.databasePath, out, err);
      std::fputs(out.c_str(), stdout);
      if (!err.empty()) std::fprintf(stderr, "tilvane-server: %s", err.c_str());
      return code;
    }
    case server::ServerCommand::Action::Serve:
      break;
  }
  return serve(command);
}
