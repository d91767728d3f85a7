// ConnectionLimits: what one listening socket allows each connection and all of them together:
// time-outs, the whole-request and whole-answer deadlines, the request byte budget, keep-alive,
// the share of one client address, the worker pool, the cap on open connections and how long a worker lingers for a
// kept-alive connection's next request before handing it to the poller.
#pragma once

#include <chrono>
#include <cstddef>

namespace server {

struct ConnectionLimits {
  int readTimeoutSeconds = 10;
  int writeTimeoutSeconds = 10;
  int keepAliveTimeoutSeconds = 5;
  std::size_t keepAliveMaxCount = 20;
  int requestDeadlineSeconds = 20;       // from a request's first byte to its last
  int answerDeadlineSeconds = 20;        // from an answer's first flush to its last byte leaving
  std::size_t requestByteBudget = 0;     // request line, headers and body together
  std::size_t maxBodyBytes = 64 * 1024;  // larger stated bodies are refused, so never waited for
  std::size_t connectionsPerAddress = 64;
  // Connections one client address may hold at once at all; more are closed as they arrive.
  std::size_t maxConnectionsPerAddress = 128;
  std::size_t workerThreads = 8;
  // Open at once, idle ones included; more are closed at once. Connections beyond their address's
  // share are kept only while fewer than half of these are open, so the other half is always
  // there for connections within their addresses' shares.
  std::size_t maxConnections = 1024;
  std::chrono::milliseconds linger{2};  // a worker's wait for more bytes before parking a connection
};

}  // namespace server
