// HttpTransport on libcurl's multi interface, driven by one worker thread that owns every curl
// handle. Requests are handed over through a locked queue and a curl_multi_wakeup; completions
// go to the sink from the worker thread.
//
// Owns the worker thread and the curl handles. Not for direct use by the game: HttpClient owns
// one and delivers its completions on the main thread.
#pragma once

#include "engine/http/HttpTransport.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class CurlMultiTransport final : public HttpTransport {
public:
  CurlMultiTransport();
  ~CurlMultiTransport() override;
  CurlMultiTransport(const CurlMultiTransport&) = delete;
  CurlMultiTransport& operator=(const CurlMultiTransport&) = delete;

  void start(HttpCompletionSink& sink) override;
  void submit(std::uint64_t id, HttpRequest request, const HttpLimits& limits) override;
  void stop() override;

private:
  struct Transfer;
  struct Submission {
    std::uint64_t id = 0;
    HttpRequest request;
    HttpLimits limits;
  };

  void run();
  void startTransfer(Submission submission);
  void finishTransfer(void* easy, int curlCode);

  HttpCompletionSink* sink_ = nullptr;
  void* multi_ = nullptr;  // CURLM*, used by the worker only (and curl_multi_wakeup)
  std::thread worker_;
  std::mutex mutex_;
  std::vector<Submission> incoming_;               // guarded by mutex_
  bool stopping_ = false;                          // guarded by mutex_
  std::vector<std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace engine
