#include "engine/http/CurlMultiTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <mutex>

namespace engine {

namespace {

// curl_global_init is not thread-safe; it runs once, before the first transport starts.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlMultiTransport::Transfer {
  CURL* easy = nullptr;
  std::uint64_t id = 0;
  HttpRequest request;  // keeps the body and header texts alive while curl reads them
  curl_slist* headers = nullptr;
  std::size_t maxResponseBytes = 0;
  bool responseTooLarge = false;
  HttpBytes body;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }

  static std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (self->body.size() + bytes > self->maxResponseBytes) {
      self->responseTooLarge = true;
      return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    self->body.insert(self->body.end(), data, data + bytes);
    return bytes;
  }
};

CurlMultiTransport::CurlMultiTransport() = default;

CurlMultiTransport::~CurlMultiTransport() {
  stop();
}

void CurlMultiTransport::start(HttpCompletionSink& sink) {
  assert(!sink_ && "start() is called once");
  initCurlOnce();
  sink_ = &sink;
  multi_ = curl_multi_init();
  if (multi_) worker_ = std::thread([this] { run(); });
}

void CurlMultiTransport::submit(std::uint64_t id, HttpRequest request, const HttpLimits& limits) {
  {
    std::lock_guard lock(mutex_);
    // After stop() nothing may reach the sink any more, so a late request is dropped: the client
    // stops its transport only while it is being destroyed, when no one is left to answer.
    if (stopping_) return;
    if (multi_) {
      incoming_.push_back(Submission{id, std::move(request), limits});
      curl_multi_wakeup(multi_);
      return;
    }
  }
  // libcurl could not be set up: every request fails, none is left without an answer.
  HttpResponse response;
  response.requestId = id;
  response.error = HttpError::TransferFailed;
  response.errorText = "libcurl could not be initialised";
  if (sink_) sink_->complete(std::move(response));
}

void CurlMultiTransport::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    if (multi_) curl_multi_wakeup(multi_);
  }
  if (worker_.joinable()) worker_.join();
  // The worker has removed its transfers; what never started is dropped unanswered.
  incoming_.clear();
  if (multi_) {
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
  }
}

void CurlMultiTransport::run() {
  for (;;) {
    std::vector<Submission> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      fresh.swap(incoming_);
    }
    for (auto& submission : fresh) startTransfer(std::move(submission));

    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) finishTransfer(message->easy_handle, message->data.result);
    }
    // Sleeps until a socket is ready, a time-out is due or submit()/stop() wakes it.
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
  for (auto& transfer : active_) curl_multi_remove_handle(multi_, transfer->easy);
  active_.clear();
}

void CurlMultiTransport::startTransfer(Submission submission) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = submission.id;
  transfer->request = std::move(submission.request);
  transfer->maxResponseBytes = submission.limits.maxResponseBytes;
  CURL* easy = curl_easy_init();
  if (!easy) {
    HttpResponse response;
    response.requestId = submission.id;
    response.error = HttpError::TransferFailed;
    response.errorText = "could not create a transfer";
    sink_->complete(std::move(response));
    return;
  }
  transfer->easy = easy;
  const HttpRequest& request = transfer->request;

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // TLS peers are always verified, against the given authorities when there are any.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!submission.limits.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, submission.limits.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(submission.limits.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(submission.limits.transferTimeout.count()));
  // Refuses early when the reply announces its length; the write callback catches the rest.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(submission.limits.maxResponseBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

  if (request.method == HttpMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                     request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    // Sends large bodies at once instead of waiting for a "100 Continue" that a server may never send.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& line : request.headers) transfer->headers = curl_slist_append(transfer->headers, line.c_str());
  if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    HttpResponse response;
    response.requestId = submission.id;
    response.error = HttpError::TransferFailed;
    response.errorText = "could not start the transfer";
    sink_->complete(std::move(response));
    return;
  }
  active_.push_back(std::move(transfer));
}

void CurlMultiTransport::finishTransfer(void* easyHandle, int curlCode) {
  CURL* easy = static_cast<CURL*>(easyHandle);
  auto found = std::find_if(active_.begin(), active_.end(), [easy](const auto& t) { return t->easy == easy; });
  assert(found != active_.end());
  std::unique_ptr<Transfer> transfer = std::move(*found);
  active_.erase(found);
  curl_multi_remove_handle(multi_, easy);

  HttpResponse response;
  response.requestId = transfer->id;
  const auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.succeeded = true;
    response.status = status;
    response.body = std::move(transfer->body);
  } else {
    switch (code) {
      case CURLE_COULDNT_CONNECT:
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        response.error = HttpError::ConnectFailed;
        break;
      case CURLE_OPERATION_TIMEDOUT: {
        // curl reports a connect time-out and an overall time-out alike; no connect time means
        // the connection was never made.
        curl_off_t connectTime = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
        response.error = connectTime == 0 ? HttpError::ConnectFailed : HttpError::Timeout;
        break;
      }
      case CURLE_FILESIZE_EXCEEDED:
        response.error = HttpError::ResponseTooLarge;
        break;
      case CURLE_WRITE_ERROR:
        response.error = transfer->responseTooLarge ? HttpError::ResponseTooLarge : HttpError::TransferFailed;
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        response.error = HttpError::InvalidUrl;
        break;
      default:
        response.error = HttpError::TransferFailed;
        break;
    }
    response.errorText = transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(code);
  }
  sink_->complete(std::move(response));
}

}  // namespace engine
