/*
 * Carries one set of configured limits to two consumers: a plain struct for the connection layer,
 * and setter calls on a cpp-httplib server. Values pass through unchanged except where the struct
 * needs a floor, a sum or a duration type.
 */
#include "server/ConnectionSettings.h"

#include <algorithm>

namespace server {

ConnectionLimits connectionLimitsFor(const HttpLimits& limits) {
  ConnectionLimits connection;
  connection.readTimeoutSeconds = limits.readTimeoutSeconds;
  connection.writeTimeoutSeconds = limits.writeTimeoutSeconds;
  connection.keepAliveTimeoutSeconds = limits.keepAliveTimeoutSeconds;
  connection.keepAliveMaxCount = std::max<std::size_t>(limits.keepAliveMaxCount, 1);
  connection.requestDeadlineSeconds = limits.requestDeadlineSeconds;
  connection.answerDeadlineSeconds = limits.answerDeadlineSeconds;
  // One budget covers request line, headers and body together: 16384 header bytes and a
  // 1048576-byte body give 1064960 + 8192 = 1073152.
  connection.requestByteBudget = limits.maxHeaderBytes + limits.maxBodyBytes + kRequestLineBytes;
  connection.connectionsPerAddress = limits.connectionsPerAddress;
  connection.maxConnectionsPerAddress = limits.maxConnectionsPerAddress;
  connection.maxBodyBytes = limits.maxBodyBytes;
  // A configured 0 becomes 1, as connections without a worker would never be answered.
  connection.workerThreads = std::max<std::size_t>(limits.threads, 1);
  connection.maxConnections = limits.maxConnections;
  connection.linger = std::chrono::milliseconds(limits.lingerMilliseconds);
  return connection;
}

void applyHttpLimits(httplib::Server& http, const HttpLimits& limits) {
  http.set_payload_max_length(limits.maxBodyBytes);
  http.set_read_timeout(limits.readTimeoutSeconds, 0);
  http.set_write_timeout(limits.writeTimeoutSeconds, 0);
  http.set_keep_alive_timeout(limits.keepAliveTimeoutSeconds);
  http.set_keep_alive_max_count(limits.keepAliveMaxCount);
  http.set_tcp_nodelay(limits.tcpNoDelay);
}

}  // namespace server
