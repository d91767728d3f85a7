/*
 * Spawns the built server binary and talks to it through pipes, signals and HTTP. A one-off
 * command has both output streams collected until they close, and is then reaped for its exit
 * code. A serving process goes through fixed stages: the constructor reads its ports from the log
 * pipe, hands that pipe to a drain thread, and then polls the version path. A nonzero pid marks a
 * child that has not been reaped yet, and the stop, kill and destructor paths depend on it.
 */
#include "server/support/ServerExecutable.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace servertest {

namespace {

using namespace std::chrono_literals;

// The result holds bare pointers into `arguments` and the static path string, so both must stay
// alive and unchanged until the spawn call returns. The closing null ends the list, as posix_spawn
// requires.
std::vector<char*> argvOf(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ServerExecutable::path().c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Blocks until the child ends and reaps it, so it may run only once per child. A child ended by a
// signal gives -1, not a code.
int exitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

const std::string& ServerExecutable::path() {
  static const std::string p = std::string(TILVANE_BUILD_DIR) + "/server/tilvane-server";
  return p;
}

CommandRun ServerExecutable::run(const std::vector<std::string>& arguments) {
  CommandRun result;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return result;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  auto argv = argvOf(arguments);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, path().c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copies of the write ends; while one stays open, the reads below would
  // never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (spawned) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    // Both pipes are served in turn so that the child cannot block on a full stderr while the
    // parent waits for stdout, or the other way round.
    while (open > 0 && poll(fds, 2, 60000) > 0) {
      for (int k = 0; k < 2; ++k) {
        if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[k]->append(buffer, static_cast<std::size_t>(n));
        } else {
          // poll skips negative descriptors, so a finished stream drops out while the other goes
          // on. POLLHUP alone does not end a stream, since unread data may remain; only a read
          // without data does.
          fds[k].fd = -1;
          --open;
        }
      }
    }
    result.exitCode = exitCodeOf(pid);
  }
  close(outPipe[0]);
  close(errPipe[0]);
  return result;
}

int ServerExecutable::freeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The zeroed address leaves port 0, which makes the system choose a port; getsockname then reads
  // the number back.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

ServerExecutable::ServerExecutable(const std::string& database, std::vector<std::string> extraArguments) {
  std::vector<std::string> arguments = {"serve", "--listen", "127.0.0.1", "--port", "0", "--db", database};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  int errPipe[2];
  if (pipe(errPipe) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  auto argv = argvOf(arguments);
  pid_t child = 0;
  const bool spawned = posix_spawn(&child, path().c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(errPipe[1]);
  if (!spawned) {
    close(errPipe[0]);
    return;
  }
  pid = child;
  const bool started = readPorts(errPipe[0]);
  const int fd = errPipe[0];
  // The thread starts even when no start-up line was found, because it also closes the descriptor.
  // It ends once the server's side of the pipe is closed.
  drain_ = std::thread([this, fd] {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
  });
  port = portOn("127.0.0.1");
  // A zero port skips the version poll, which would otherwise run to its deadline. Killing resets
  // pid to 0, the sign of a failed start.
  if (!started || port == 0 || versionAnswer().empty()) killHard();
}

bool ServerExecutable::readPorts(int fd) {
  // "tilvane-server: serving HTTP on 127.0.0.1:41234, 127.0.0.103:41235, database ..."
  std::string log;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd in{fd, POLLIN, 0};
    // Waiting one second at a time lets the loop check the deadline even when the server prints
    // nothing.
    if (poll(&in, 1, 1000) <= 0) continue;
    char buffer[1024];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;  // it ended before serving
    log.append(buffer, static_cast<std::size_t>(n));
    const std::size_t at = log.find(" on ", log.find("serving "));
    const std::size_t end = at == std::string::npos ? at : log.find(", database", at);
    if (log.find("serving ") == std::string::npos || end == std::string::npos) continue;
    std::string list = log.substr(at + 4, end - at - 4) + ", ";
    for (std::size_t from = 0, comma; (comma = list.find(", ", from)) != std::string::npos; from = comma + 2) {
      const std::string entry = list.substr(from, comma - from);
      const std::size_t colon = entry.rfind(':');
      if (colon != std::string::npos) ports_.emplace_back(entry.substr(0, colon), std::atoi(entry.c_str() + colon + 1));
    }
    return true;
  }
  return false;
}

int ServerExecutable::portOn(const std::string& address) const {
  for (const auto& [where, number] : ports_)
    if (where == address) return number;
  return 0;
}

std::string ServerExecutable::log() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  return log_;
}

ServerExecutable::~ServerExecutable() {
  // Stopping comes before joining, since the drain thread reads until the server has gone.
  if (pid > 0) stop();
  if (drain_.joinable()) drain_.join();
}

std::string ServerExecutable::versionAnswer(const std::string& unlessEqualTo) const {
  // A server starts in well under a second; the deadline only matters on a heavily loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(1);
    // A refused connection gives an empty result and counts as not ready yet, like a wrong status
    // or the answer the caller wants to see replaced.
    if (auto res = c.Get("/an/sa"); res && res->status == 200 && res->body != unlessEqualTo) return res->body;
    std::this_thread::sleep_for(20ms);
  }
  return "";
}

void ServerExecutable::killHard() {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  exitCodeOf(pid);
  pid = 0;
}

int ServerExecutable::stop() {
  if (pid <= 0) return -1;
  kill(pid, SIGTERM);
  // Waits for the server to finish its own shutdown. Clearing pid afterwards keeps a second stop,
  // a kill or the destructor from signalling a process that was already reaped.
  const int code = exitCodeOf(pid);
  pid = 0;
  return code;
}

}  // namespace servertest
