// libs: server_core
// A connection flood against the reference server's HTTP front with its shipped limits, over
// loopback, answering every post with its body (the packet handling is not what is measured):
//   BM_ConnectionFlood/<rate>/<addresses>  flooding addresses (127.0.0.200 and on) open <rate>
//                      connections a second between them and leave them idle, each held until the
//                      server closes it or 3 s pass; meanwhile 16 other addresses (127.0.0.40 and
//                      on) each post, one request per new connection, back to back. One run lasts
//                      6 s of flooding. Counters: others_ok_pct (the share of the others' requests
//                      answered 200), others_requests, flood_opened (connections the flood got
//                      open), flood_held_max (most flood connections the server held at once, as the
//                      flood saw them: opened and not yet closed by the server).
#include "server/HttpFrontend.h"
#include "server/ServerConfig.h"
#include "server/VersionService.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in addressOf(const std::string& ip, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
  return address;
}

// A connected socket from `source`, or -1.
int connectFrom(const std::string& source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  const sockaddr_in from = addressOf(source, 0);
  const sockaddr_in to = addressOf("127.0.0.1", port);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the server has closed the connection (or reset it).
bool closedByServer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// One post on a new connection from `source`; true when it is answered 200.
bool postOnce(const std::string& source, int port) {
  const int fd = connectFrom(source, port);
  if (fd < 0) return false;
  const std::string request = "POST /sa HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: 5\r\n\r\nhello";
  bool ok = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  std::string answer;
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (ok && Clock::now() < end && answer.size() < 12) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ok && answer.rfind("HTTP/1.1 200", 0) == 0;
}

void BM_ConnectionFlood(benchmark::State& state) {
  const int rate = static_cast<int>(state.range(0));
  const int flooders = static_cast<int>(state.range(1));
  server::ServerConfig config;  // the shipped limits, on one loopback address
  config.listenAddresses = {"127.0.0.1"};
  config.port = 0;
  server::VersionService version{server::VersionSettings{}};
  server::HttpFrontend front(config, version, [](const std::string& body, const std::string&) {
    return server::HttpReply{200, body, "text/plain"};
  });
  std::string error;
  if (!front.start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int port = front.boundPorts()[0];
  for (auto _ : state) {
    std::atomic<bool> flooding{true};
    std::atomic<long> ok{0}, requests{0}, opened{0}, heldMax{0};
    std::thread flood([&] {
      std::deque<std::pair<Clock::time_point, int>> held;
      const auto start = Clock::now();
      long made = 0;
      while (flooding) {
        const auto now = Clock::now();
        const long due = static_cast<long>(std::chrono::duration<double>(now - start).count() * rate);
        for (; made < due; ++made) {
          const int fd = connectFrom("127.0.0.20" + std::to_string(made % flooders), port);
          if (fd >= 0) {
            held.emplace_back(now, fd);
            ++opened;
          }
        }
        for (auto it = held.begin(); it != held.end();) {
          if (now - it->first > std::chrono::seconds(3) || closedByServer(it->second)) {
            ::close(it->second);
            it = held.erase(it);
          } else {
            ++it;
          }
        }
        heldMax = std::max<long>(heldMax, static_cast<long>(held.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      for (auto& [at, fd] : held) ::close(fd);
    });
    // The flood builds up for a second before the others are counted.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<std::thread> others;
    const auto end = Clock::now() + std::chrono::seconds(5);
    for (int k = 0; k < 16; ++k) {
      others.emplace_back([&, k] {
        const std::string source = "127.0.0." + std::to_string(40 + k);
        while (Clock::now() < end) {
          ++requests;
          if (postOnce(source, port)) ++ok;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      });
    }
    for (auto& t : others) t.join();
    flooding = false;
    flood.join();
    state.counters["others_ok_pct"] = requests ? 100.0 * static_cast<double>(ok) / static_cast<double>(requests) : 0;
    state.counters["others_requests"] = static_cast<double>(requests);
    state.counters["flood_opened"] = static_cast<double>(opened);
    state.counters["flood_held_max"] = static_cast<double>(heldMax);
  }
  front.stop();
}
BENCHMARK(BM_ConnectionFlood)
    ->ArgsProduct({{600, 1000, 3000}, {1, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
