// OperatorCommand: the operator's subcommands of tilvane-server, run against the database named
// by --db (or the configuration file's): maintenance on|off, version N, recheck, rates, stats.
// Settings go to the database's operator settings, which running servers on it re-read within
// about a second. Usage errors exit with 2, an unusable database with 1.
#pragma once

#include <string>
#include <vector>

namespace server {

class OperatorCommand {
public:
  static bool isOperatorCommand(const std::string& word);
  // `arguments` follow the subcommand word. Writes results to `out`, errors to `err`.
  static int run(const std::string& command, const std::vector<std::string>& arguments, std::string& out,
                 std::string& err);
  static std::string usageText();
};

}  // namespace server
