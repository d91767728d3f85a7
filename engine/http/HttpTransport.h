// The seam between HttpClient and whatever moves bytes: CurlMultiTransport (libcurl's multi
// interface on one worker thread) in the game, a scripted twin in tests of higher layers.
//
// A transport receives already validated requests and reports each one exactly once to the
// sink, from any thread. It owns nothing of the client; it must not call the sink after stop()
// has returned, and it never runs the game's callbacks itself (HttpClient does, on the main thread).
#pragma once

#include "engine/http/HttpTypes.h"

#include <cstdint>

namespace engine {

class HttpCompletionSink {
public:
  virtual ~HttpCompletionSink() = default;
  // Thread-safe. Called once per submitted request.
  virtual void complete(HttpResponse response) = 0;
};

class HttpTransport {
public:
  virtual ~HttpTransport() = default;
  // Called once, before any submit. The sink outlives the transport's use of it (until stop()).
  virtual void start(HttpCompletionSink& sink) = 0;
  // Takes one request; response.requestId must be the given id.
  virtual void submit(std::uint64_t id, HttpRequest request, const HttpLimits& limits) = 0;
  // Abandons every exchange still running and returns once the sink will not be called again.
  virtual void stop() = 0;
};

}  // namespace engine
