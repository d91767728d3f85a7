// ConnectionSettings: the configured HTTP limits as the connection layer and cpp-httplib take them.
// One place, so that the server's front and the benchmarks that stand one up build it alike.
#pragma once

#include "server/ConnectionLimits.h"
#include "server/ServerConfig.h"

#include <httplib.h>

namespace server {

// Room for the request line on top of the header and body limits.
inline constexpr std::size_t kRequestLineBytes = 8 * 1024;

// What each connection of a listening socket may take, from the configured limits.
ConnectionLimits connectionLimitsFor(const HttpLimits& limits);

// The configured body size, time-outs, keep-alive and no-delay on a cpp-httplib server.
void applyHttpLimits(httplib::Server& http, const HttpLimits& limits);

}  // namespace server
