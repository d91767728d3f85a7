// PgCluster: a throw-away PostgreSQL cluster for the tests of one process, listening on a free
// loopback port with its socket in its own directory. The first cluster on a machine runs initdb
// into a cached template directory (under a file lock, so parallel test processes share the one
// run); each process copies the template, starts its own server, and stops it and removes the copy
// when the process ends. A watchdog process stops the server too when the test process dies
// without ending normally, so no server outlives its tests. Each test asks for a fresh database
// on it.
#pragma once

#include <memory>
#include <string>

namespace servertest {

class PgCluster {
public:
  // The process's cluster, started on first use. Null with `why` when the PostgreSQL server
  // programs are not installed or the cluster cannot start.
  static PgCluster* shared(std::string& why);
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // A new empty database's address (postgresql://...); empty with `why` on failure.
  std::string newDatabase(std::string& why);
  int port() const { return port_; }
  // Process id of the cluster's postmaster (its backends are its children); 0 when unknown.
  int serverPid() const;

private:
  PgCluster() = default;
  bool start(std::string& why);
  std::string stopCommand() const;
  void watch(const std::string& stopCommand);

  std::string bin_;   // the folder holding initdb, pg_ctl and postgres
  std::string root_;  // this process's folder: the data directory and the server log
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
  int watchdog_ = -1;  // write end of the watchdog's pipe
  int watchdogPid_ = 0;
};

}  // namespace servertest
