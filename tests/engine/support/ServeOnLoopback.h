// Starts an HTTP library server of a test on a free loopback port, on its own thread, and returns
// once its accept loop runs: the library's stop() only takes effect from then on, so a stop that
// came earlier would leave the thread in accept() for good. Header-only, so test suites of other
// folders can use it without linking the engine's test support.
#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

namespace tilvane_test {

// The port, or 0 when binding failed or the loop did not come up within 20 seconds.
inline int serveOnLoopback(httplib::Server& server, std::thread& thread) {
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 0;
  thread = std::thread([&server] { server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server.is_running() ? port : 0;
}

}  // namespace tilvane_test
