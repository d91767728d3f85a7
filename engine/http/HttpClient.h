// The engine's HTTP client: GET and POST with body bytes, carried out off the main thread by a
// transport (libcurl's multi interface on one worker thread by default), with every completion
// delivered on the main thread in the order the exchanges finished.
//
// Delivery happens in dispatchCompleted(), which runs once per frame as a Director frame
// callback once the client is attached (the process's client attaches itself); tests may call
// it directly. Each accepted request gets exactly one
// completion, also when it is refused up front (not http/https, body over the bound): that one is
// delivered by the next dispatch, never from inside send(). Destroying the client stops and joins
// the transport first; callbacks not yet delivered are dropped, none runs after destruction.
//
// Owns its transport and the callbacks it holds. Use from the main thread only (the transport is
// the only part that runs elsewhere). A callback may send new requests; it must not destroy the
// client it was called from.
#pragma once

#include "engine/http/HttpTransport.h"
#include "engine/http/HttpTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

class Director;

class HttpClient final : private HttpCompletionSink {
public:
  using Callback = std::function<void(const HttpResponse&)>;

  // With no transport given, a CurlMultiTransport.
  explicit HttpClient(std::unique_ptr<HttpTransport> transport = nullptr);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process's client, created on first use (the game's transport code uses this one).
  static HttpClient& getInstance();
  static void destroyInstance();

  // Limits for requests sent from now on. A time-out of 0 leaves it to libcurl (no overall
  // limit, 300 s to connect); negative ones count as 0.
  void setConnectTimeout(std::chrono::milliseconds timeout);
  void setTransferTimeout(std::chrono::milliseconds timeout);
  void setMaxRequestBytes(std::size_t bytes);
  void setMaxResponseBytes(std::size_t bytes);
  // The certificate authorities https:// exchanges trust (see HttpLimits::caFile); empty for the
  // system's.
  void setCaFile(std::string path);
  const HttpLimits& limits() const { return limits_; }

  // Starts one exchange and returns its id (never 0). The callback may be empty.
  std::uint64_t send(HttpRequest request, Callback callback);
  std::uint64_t get(const std::string& url, Callback callback);
  std::uint64_t post(const std::string& url, HttpBytes body, Callback callback);

  // Runs the callbacks of every exchange finished so far, in order of completion; returns how
  // many completions it delivered. Completions that arrive while it runs wait for the next call.
  std::size_t dispatchCompleted();

  // Delivers completions once per frame from the Director's frame callbacks. Attaching again
  // (to the same or another director) replaces the earlier registration; destruction detaches.
  void attachToDirector(Director& director);
  void detachFromDirector();
  bool isAttachedToDirector() const { return !frameCallbackKey_.empty(); }

  // Requests sent whose completion has not been delivered yet.
  std::size_t pendingCount() const { return callbacks_.size(); }

  // Checks a request before it is sent: None, InvalidUrl, InvalidHeader or RequestTooLarge.
  static HttpError validate(const HttpRequest& request, const HttpLimits& limits);

private:
  void complete(HttpResponse response) override;  // any thread

  std::unique_ptr<HttpTransport> transport_;
  HttpLimits limits_;
  std::uint64_t nextId_ = 1;
  std::string frameCallbackKey_;                           // empty while not attached
  std::unordered_map<std::uint64_t, Callback> callbacks_;  // main thread only
  std::mutex completedMutex_;
  std::deque<HttpResponse> completed_;  // guarded by completedMutex_
};

}  // namespace engine
