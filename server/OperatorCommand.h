// OperatorCommand: runs one of the operator's subcommands of tilvane-server (maintenance on|off,
// version N, recheck, rates, stats, refusals [N]) against a database, as ServerCommandLine checked
// it. Settings go to the database's operator settings, which running servers on it re-read within
// about a second. An unusable database gives status 1 and is left as it is.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace server {

// One operator command, its words checked.
struct OperatorRequest {
  std::string command;  // the subcommand's name
  // The operator settings it writes, together (names as OperatorSettings::set takes them).
  std::vector<std::pair<std::string, std::string>> values;
  // Whether it also asks running clients to re-check their version, stamped with the time it runs.
  bool asksRecheck = false;
  std::size_t refusalRows = 20;  // refusals: the accounts listed
};

class OperatorCommand {
public:
  // Writes results to `out`, errors to `err`; returns the exit status.
  static int run(const OperatorRequest& request, const std::string& database, std::string& out, std::string& err);
};

}  // namespace server
