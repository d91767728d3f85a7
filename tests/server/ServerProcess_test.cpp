// The tilvane-server executable as a person runs it: flags and a configuration file, serving on
// loopback, re-reading its version settings on SIGHUP and stopping cleanly on SIGTERM.
#include "server/support/ScratchDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

const std::string kServer = std::string(TILVANE_BUILD_DIR) + "/server/tilvane-server";

int freeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

pid_t spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kServer.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, kServer.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Polls the version path until it answers; empty text when it never does.
std::string versionAnswer(int port, const std::string& unlessEqualTo = "") {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(1);
    if (auto res = c.Get("/an/sa"); res && res->status == 200 && res->body != unlessEqualTo) return res->body;
    std::this_thread::sleep_for(20ms);
  }
  return "";
}

int waitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProcess, ServesReloadsOnHangupAndStopsOnTerminate) {
  servertest::ScratchDir dir;
  const int port = freeLoopbackPort();
  const std::string config = dir.write("server.json", R"({"listen": ["127.0.0.1"], "port": )" + std::to_string(port) +
                                                          R"(, "version": {"clientVersion": 12}})");
  const pid_t pid = spawn({"--config", config, "--db", dir.file("game.db")});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(versionAnswer(port), "SAVERSION:12");

  dir.write("server.json", R"({"listen": ["127.0.0.1"], "port": )" + std::to_string(port) +
                               R"(, "version": {"maintenance": true, "maintenanceTitle": "Back soon",
                                  "maintenanceMessage": "New hairs arrive"}})");
  kill(pid, SIGHUP);
  EXPECT_EQ(versionAnswer(port, "SAVERSION:12"), "SACLOSE:Back soon\nNew hairs arrive");

  // A broken file on reload keeps the running settings.
  dir.write("server.json", "{ broken");
  kill(pid, SIGHUP);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(versionAnswer(port), "SACLOSE:Back soon\nNew hairs arrive");

  kill(pid, SIGTERM);
  EXPECT_EQ(waitExit(pid), 0);
  httplib::Client gone("127.0.0.1", port);
  gone.set_connection_timeout(1);
  EXPECT_FALSE(gone.Get("/an/sa"));
}

TEST(ServerProcess, BadFlagsAndUnusableDatabasesStopItWithAnError) {
  servertest::ScratchDir dir;
  EXPECT_EQ(waitExit(spawn({"--port", "not-a-port"})), 2);
  EXPECT_EQ(waitExit(spawn({"--listen", "localhost"})), 2);
  const std::string garbage = dir.write("game.db", std::string(4096, 'z'));
  EXPECT_EQ(waitExit(spawn({"--listen", "127.0.0.1", "--port", std::to_string(freeLoopbackPort()), "--db", garbage})), 1);
  EXPECT_EQ(servertest::ScratchDir::read(garbage), std::string(4096, 'z'));
  EXPECT_EQ(waitExit(spawn({"--help"})), 0);
}

} // namespace
