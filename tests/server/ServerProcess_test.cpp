// The tilvane-server executable as a person runs it: flags and a configuration file, serving on
// loopback, re-reading its version settings on SIGHUP and stopping cleanly on SIGTERM.
#include "server/support/ScratchDir.h"
#include "server/support/ServerExecutable.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// POSIX leaves this declaration to the program; spawn passes it on so the child inherits the
// test's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

using servertest::ServerExecutable;

// Starts the executable with these arguments and leaves it running.
pid_t spawn(const std::vector<std::string>& args) {
  // posix_spawn wants char* const[] but does not change the strings, hence the const_casts. The
  // argument pointers borrow from args, which outlives the call.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(ServerExecutable::path().c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The call does not wait for the child, so the caller has to reap the pid with waitExit; -1
  // fails the caller's check for a positive pid.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Polls the version path until it answers; empty text when it never does.
std::string versionAnswer(int port, const std::string& unlessEqualTo = "") {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(1);
    // A refused connection while the server starts is simply retried. Passing the previous answer
    // as unlessEqualTo skips it until a reload shows, so the caller needs no fixed sleep.
    if (auto res = c.Get("/an/sa"); res && res->status == 200 && res->body != unlessEqualTo) return res->body;
    std::this_thread::sleep_for(20ms);
  }
  return "";
}

// Blocks until the child ends and reaps it. Death by a signal gives -1, so it can't pass for exit
// code 0.
int waitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProcess, ServesReloadsOnHangupAndStopsOnTerminate) {
  servertest::ScratchDir dir;
  const int port = ServerExecutable::freeLoopbackPort();
  const std::string config = dir.write("server.json", R"({"listen": ["127.0.0.1"], "port": )" + std::to_string(port) +
                                                          R"(, "version": {"clientVersion": 12}})");
  const pid_t pid = spawn({"--config", config, "--db", dir.file("game.db")});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(versionAnswer(port), "SAVERSION:12");

  dir.write("server.json", R"({"listen": ["127.0.0.1"], "port": )" + std::to_string(port) +
                               R"(, "version": {"maintenance": true, "maintenanceTitle": "Back soon",
                                  "maintenanceMessage": "New hairs arrive"}})");
  // The new file must be complete before the signal, since the signal is what makes the server
  // read it.
  kill(pid, SIGHUP);
  EXPECT_EQ(versionAnswer(port, "SAVERSION:12"), "SACLOSE:Back soon\nNew hairs arrive");

  // A broken file on reload keeps the running settings.
  dir.write("server.json", "{ broken");
  kill(pid, SIGHUP);
  // The expected answer is the same before and after this reload, so there is no change to poll
  // for; the pause gives the signal time to be handled.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(versionAnswer(port), "SACLOSE:Back soon\nNew hairs arrive");

  kill(pid, SIGTERM);
  // Exit code 0 shows SIGTERM was handled, as its default action would give -1 here. Waiting also
  // ensures the process is gone before the request below.
  EXPECT_EQ(waitExit(pid), 0);
  httplib::Client gone("127.0.0.1", port);
  gone.set_connection_timeout(1);
  EXPECT_FALSE(gone.Get("/an/sa"));
}

TEST(ServerProcess, BadFlagsAndUnusableDatabasesStopItWithAnError) {
  servertest::ScratchDir dir;
  EXPECT_EQ(ServerExecutable::run({"--port", "not-a-port"}).exitCode, 2);
  EXPECT_EQ(ServerExecutable::run({"--listen", "localhost"}).exitCode, 2);
  // These bytes lack the SQLite file header. The start must fail with 1, where bad flags give 2,
  // and leave the file's contents unchanged.
  const std::string garbage = dir.write("game.db", std::string(4096, 'z'));
  EXPECT_EQ(ServerExecutable::run({"--listen", "127.0.0.1", "--port",
                                   std::to_string(ServerExecutable::freeLoopbackPort()), "--db", garbage})
                .exitCode,
            1);
  EXPECT_EQ(servertest::ScratchDir::read(garbage), std::string(4096, 'z'));
  EXPECT_EQ(ServerExecutable::run({"--help"}).exitCode, 0);
}

}  // namespace
