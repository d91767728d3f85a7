/*
 * Runs one private PostgreSQL server per test process and creates numbered databases on it. The
 * first request for the cluster finds the installed programs, makes or reuses an initdb template
 * under a file lock, copies it and starts a server on the copy; later requests get the same
 * cluster or the same failure. Cleanup has two paths, the destructor and a forked watchdog, and
 * one byte on a pipe tells the watchdog that the destructor has already stopped the server.
 */
#include "server/support/PgCluster.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace servertest {

namespace fs = std::filesystem;

namespace {

// The newest installed PostgreSQL server programs (Debian keeps them per major version).
std::string findBinaries() {
  std::vector<fs::path> found;
  std::error_code ec;
  // With the error code a missing folder gives an empty loop instead of an exception, and the
  // caller reports the programs as not installed.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(entry.path() / "bin" / "initdb") && fs::exists(entry.path() / "bin" / "pg_ctl"))
      found.push_back(entry.path() / "bin");
  }
  if (found.empty()) return {};
  // Compares the version folders as numbers: as text "9" would sort after "16", while here 16
  // comes last and is picked.
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
  });
  return found.back().string();
}

// The server refuses to run as root: as root, its programs run as the postgres user.
std::string asServerUser() {
  return geteuid() == 0 ? "runuser -u postgres -- " : "";
}

// mkdtemp makes a folder only its owner can enter, so as root it must be handed over before the
// postgres user can work in it.
bool giveToServerUser(const fs::path& path) {
  if (geteuid() != 0) return true;
  const passwd* user = getpwnam("postgres");
  return user && chown(path.c_str(), user->pw_uid, user->pw_gid) == 0;
}

// Binding to port 0 lets the kernel pick a free port. The port is released again before the server
// binds it, so another process can take it in between; start() tries again for that reason.
// Returns 0 on failure.
int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// The command is shell text, which is why callers put paths in quotes. True only when the shell
// reports exit status 0.
bool run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// The initdb result every cluster of this user and server version starts from.
bool templateCluster(const std::string& bin, fs::path& out, std::string& why) {
  const std::string version = fs::path(bin).parent_path().filename().string();
  const fs::path base = fs::temp_directory_path();
  out = base / ("tilvane-pg-template-" + version + "-w1-" + std::to_string(geteuid()));
  // The lock is a file beside the template, not inside it, because the template folder itself is
  // removed and replaced while the lock is held.
  const std::string lockPath = out.string() + ".lock";
  const int lock = ::open(lockPath.c_str(), O_CREAT | O_RDWR, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    why = "cannot lock " + lockPath;
    if (lock >= 0) close(lock);
    return false;
  }
  // Checked under the lock, so a process that waited for another's initdb finds the result and
  // skips its own. The template appears by a rename of a finished data folder.
  bool ok = fs::exists(out / "PG_VERSION");
  if (!ok) {
    char staging[] = "/tmp/tilvane-pg-initdb-XXXXXX";
    if (mkdtemp(staging) && giveToServerUser(staging)) {
      const fs::path data = fs::path(staging) / "data";
      // Trust authentication is what lets newDatabase() connect without a password. The 1 MB WAL
      // segments, instead of the default 16 MB, keep each copy of the template small.
      ok =
          run(asServerUser() + "'" + bin + "/initdb' -D '" + data.string() +
              "' -A trust -U postgres --no-sync --wal-segsize=1 -E UTF8 --locale=C >'" + staging + "/initdb.log' 2>&1");
      std::error_code ec;
      if (ok) {
        fs::remove_all(out, ec);
        fs::rename(data, out, ec);
        ok = !ec;
      }
      // After a failure the staging folder stays, because the message points to the log in it.
      if (!ok)
        why = "initdb failed (see " + std::string(staging) + "/initdb.log)";
      else
        fs::remove_all(staging, ec);
    } else {
      why = "cannot make a folder for initdb";
    }
  }
  flock(lock, LOCK_UN);
  close(lock);
  return ok;
}

}  // namespace

// The failure text is kept as well as the cluster, so later tests get the same reason at once
// instead of repeating a slow start. The static pointer destroys the cluster at normal process
// exit.
PgCluster* PgCluster::shared(std::string& why) {
  static std::unique_ptr<PgCluster> cluster;
  static std::string failure;
  if (cluster) return cluster.get();
  if (!failure.empty()) {
    why = failure;
    return nullptr;
  }
  std::unique_ptr<PgCluster> fresh(new PgCluster());
  if (!fresh->start(failure)) {
    why = failure;
    return nullptr;
  }
  cluster = std::move(fresh);
  return cluster.get();
}

bool PgCluster::start(std::string& why) {
  bin_ = findBinaries();
  if (bin_.empty()) {
    why = "the PostgreSQL server programs are not installed (no /usr/lib/postgresql/*/bin/initdb)";
    return false;
  }
  if (geteuid() == 0 && !getpwnam("postgres")) {
    why = "running as root and there is no postgres user to run the PostgreSQL server as";
    return false;
  }
  fs::path templ;
  if (!templateCluster(bin_, templ, why)) return false;
  char folder[] = "/tmp/tilvane-pg-XXXXXX";
  if (!mkdtemp(folder) || !giveToServerUser(folder)) {
    why = "cannot make a folder for the cluster";
    return false;
  }
  root_ = folder;
  const std::string data = root_ + "/data";
  // cp -a keeps owner and permissions; PostgreSQL refuses a data folder that belongs to another
  // user or is open to everyone.
  if (!run("cp -a '" + templ.string() + "' '" + data + "'")) {
    why = "cannot copy the template cluster";
    return false;
  }
  // Up to five tries, each with a new port, since the chosen one may be taken before the server
  // binds it.
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = freeLoopbackPort();
    if (port_ == 0) continue;
    // With -w, pg_ctl returns only once the server is ready or 20 seconds have passed, so success
    // means connections are accepted. Turning off fsync and full page writes trades crash
    // durability for speed, which throw-away data doesn't need.
    running_ = run(asServerUser() + "'" + bin_ + "/pg_ctl' -D '" + data + "' -l '" + root_ +
                   "/server.log' -o \"-h 127.0.0.1 -p " + std::to_string(port_) + " -k '" + root_ +
                   "' -c fsync=off -c full_page_writes=off -c shared_buffers=16MB -c max_connections=40\" -w -t 20 "
                   "start >/dev/null 2>&1");
  }
  if (!running_) {
    why = "the PostgreSQL server did not start (see " + root_ + "/server.log)";
    return false;
  }
  watch(stopCommand());
  return true;
}

std::string PgCluster::stopCommand() const {
  // Immediate mode skips the shutdown checkpoint, as the data folder is deleted afterwards.
  return asServerUser() + "'" + bin_ + "/pg_ctl' -D '" + root_ + "/data' -m immediate -w stop >/dev/null 2>&1";
}

// The watchdog blocks on a pipe from this process. A byte means the server was stopped; the end
// of the pipe without one means this process died, and the watchdog stops the server and removes
// its folder.
void PgCluster::watch(const std::string& stopCommand) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Built before the fork: in the child of a process with several threads, allocating memory could
  // block on a lock another thread held.
  const std::string command = stopCommand + "; rm -rf '" + root_ + "'";
  const pid_t pid = fork();
  if (pid == 0) {
    // This also closes the child's copy of the write end. If it stayed open, the pipe would never
    // end and the read below would wait forever after the test process died.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != fds[0]) close(fd);
    }
    char c = 0;
    ssize_t n;
    do {
      n = read(fds[0], &c, 1);
    } while (n < 0);
    // One byte is the destructor's message; 0 means the pipe ended without it, and the shell
    // command then cleans up.
    if (n == 1) _exit(0);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(1);
  }
  close(fds[0]);
  if (pid < 0) {
    close(fds[1]);
    return;
  }
  // Held open for the life of the process; the kernel closes it however the process ends, and that
  // wakes the watchdog.
  watchdog_ = fds[1];
  watchdogPid_ = pid;
}

PgCluster::~PgCluster() {
  // The server is stopped before the byte is sent, because the watchdog leaves without doing
  // anything once it reads it.
  if (running_) run(stopCommand());
  if (watchdog_ >= 0) {
    const char stopped = 1;
    if (write(watchdog_, &stopped, 1) != 1) {}  // a watchdog already gone has nothing to do
    close(watchdog_);
    // Collects the child so that it doesn't remain as a zombie.
    waitpid(watchdogPid_, nullptr, 0);
  }
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

int PgCluster::serverPid() const {
  // The first line of postmaster.pid is the postmaster's process id.
  std::ifstream file(root_ + "/data/postmaster.pid");
  int pid = 0;
  if (!(file >> pid)) return 0;
  return pid;
}

std::string PgCluster::newDatabase(std::string& why) {
  const std::string server = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
  PGconn* conn = PQconnectdb((server + "postgres").c_str());
  const std::string name = "test" + std::to_string(++databases_);
  if (PQstatus(conn) != CONNECTION_OK) {
    // The message belongs to the connection object, which exists even after a failed connect, so
    // it is copied before PQfinish.
    why = std::string("cannot reach the test cluster: ") + PQerrorMessage(conn);
    PQfinish(conn);
    return {};
  }
  // The name is this fixture's own counter, never outside input.
  PGresult* r = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  if (!ok) why = std::string("cannot create a test database: ") + PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
  return ok ? server + name : std::string();
}

}  // namespace servertest
