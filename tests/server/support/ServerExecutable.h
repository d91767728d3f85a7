// Runs the tilvane-server executable from tests: a command to completion with its output and exit
// code, or a serving process on a free loopback port that a test stops (or kills) itself.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace servertest {

struct CommandRun {
  int exitCode = -1; // -1 when it did not exit normally
  std::string out, err;
};

class ServerExecutable {
public:
  static const std::string& path();
  static CommandRun run(const std::vector<std::string>& arguments);
  static int freeLoopbackPort();
  // A port free on 127.0.0.1 and on each of `addresses` at the moment of asking; 0 when none
  // was found.
  static int freePortOn(const std::vector<std::string>& addresses);

  // Starts `serve` on 127.0.0.1 at `port` (0: a free one) with the database; waits until the
  // version path answers. pid stays 0 when it did not come up.
  ServerExecutable(const std::string& database, std::vector<std::string> extraArguments = {}, int port = 0);
  ~ServerExecutable(); // terminates it when still running
  ServerExecutable(const ServerExecutable&) = delete;
  ServerExecutable& operator=(const ServerExecutable&) = delete;

  // The version path's answer, polled until it differs from `unlessEqualTo` (empty on time-out).
  std::string versionAnswer(const std::string& unlessEqualTo = "") const;
  void killHard(); // SIGKILL and reap
  int stop();      // SIGTERM, returns the exit code

  pid_t pid = 0;
  int port = 0;
};

} // namespace servertest
