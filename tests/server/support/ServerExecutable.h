// Runs the tilvane-server executable from tests: a command to completion with its output and exit
// code, or a serving process on a free loopback port that a test stops (or kills) itself.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace servertest {

struct CommandRun {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out, err;
};

class ServerExecutable {
public:
  static const std::string& path();
  static CommandRun run(const std::vector<std::string>& arguments);
  static int freeLoopbackPort();

  // Starts `serve` on 127.0.0.1 (and the further --listen addresses of extraArguments) with the
  // database, each address at a port the system picks, so no other process can hold it; learns
  // the ports from the server's start-up line and waits until the version path answers. pid stays
  // 0 when it did not come up.
  ServerExecutable(const std::string& database, std::vector<std::string> extraArguments = {});
  ~ServerExecutable();  // terminates it when still running
  ServerExecutable(const ServerExecutable&) = delete;
  ServerExecutable& operator=(const ServerExecutable&) = delete;

  // The version path's answer, polled until it differs from `unlessEqualTo` (empty on time-out).
  std::string versionAnswer(const std::string& unlessEqualTo = "") const;
  void killHard();  // SIGKILL and reap
  int stop();       // SIGTERM, returns the exit code

  // The port the server listens on at `address`; 0 when it does not listen there.
  int portOn(const std::string& address) const;
  // What the server has logged since its start-up line.
  std::string log() const;

  pid_t pid = 0;
  int port = 0;  // on 127.0.0.1

private:
  // Reads the server's log until its start-up line; false when it ended or went quiet first.
  bool readPorts(int fd);

  std::vector<std::pair<std::string, int>> ports_;
  std::thread drain_;  // keeps reading the log after the start-up line, so the server never blocks on it
  mutable std::mutex logMutex_;
  std::string log_;
};

}  // namespace servertest
