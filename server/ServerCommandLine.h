// ServerCommandLine: tilvane-server's command line, described once with CLI11. Serving (the
// default, or `serve`) takes the configuration flags; the operator's subcommands (maintenance,
// version, recheck, rates, stats, refusals) take their own words and the database's location
// (--db, or the one a --config file names). A parse also reads the configuration file, since the
// flags win over it wherever --config stands: defaults, then the file, then the flags in order.
#pragma once

#include "server/OperatorCommand.h"
#include "server/ServerConfig.h"

#include <string>
#include <vector>

namespace server {

struct ServerCommand {
  enum class Action {
    Serve,    // run the server with `config`
    Operate,  // run `request` against the database of `config`
    Help,     // print `text` and stop
    Refuse,   // print `error` (and `text`, the usage, when set) and stop with status 2
  };
  Action action = Action::Refuse;
  ServerConfig config;
  std::string configFile;  // the file read, if any (serving re-reads it on SIGHUP)
  OperatorRequest request;
  std::string error;  // Refuse: one sentence naming the first problem
  // Help: the help asked for. Refuse: the usage of the command concerned when the command line
  // was at fault; empty when the line was sound but the file or the settings it made were not.
  std::string text;
};

// `arguments` follow the program's name.
ServerCommand parseServerCommandLine(const std::vector<std::string>& arguments);

}  // namespace server
