/*
 * Gives each request an id and a stored callback, then either passes it to the transport or queues
 * a refusal itself. Both outcomes come back through complete(), which only appends to a
 * mutex-guarded queue, so the transport's thread never touches the callbacks. dispatchCompleted()
 * drains that queue and matches each response to its callback by id. The callback map and the
 * limits have no lock and rely on being used from one thread.
 */
#include "engine/http/HttpClient.h"

#include "engine/Director.h"
#include "engine/http/CurlMultiTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace engine {

namespace {

// Holds a pointer, not the client itself, so destroyInstance() can empty it and a later
// getInstance() builds a fresh client.
std::unique_ptr<HttpClient>& instanceSlot() {
  static std::unique_ptr<HttpClient> instance;
  return instance;
}

std::string lowered(std::string text) {
  // std::tolower is undefined for negative values, so each character goes through unsigned char
  // first.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Parses with libcurl's URL parser; true for a well-formed http or https address with a host.
bool isHttpUrl(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return false;
  bool ok = false;
  // With no flags set libcurl does not guess a missing scheme, so "example.com/x" is refused here.
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    // Both start as null because a failed lookup leaves them unset, and curl_free accepts null.
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      const std::string s = lowered(scheme);
      ok = (s == "http" || s == "https") && host[0] != '\0';
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(parsed);
  return ok;
}

}  // namespace

const char* httpErrorName(HttpError error) {
  switch (error) {
    case HttpError::None:
      return "none";
    case HttpError::InvalidUrl:
      return "invalid URL";
    case HttpError::InvalidHeader:
      return "invalid header";
    case HttpError::RequestTooLarge:
      return "request too large";
    case HttpError::ConnectFailed:
      return "connect failed";
    case HttpError::Timeout:
      return "time-out";
    case HttpError::ResponseTooLarge:
      return "response too large";
    case HttpError::TransferFailed:
      return "transfer failed";
  }
  return "unknown";
}

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport) : transport_(std::move(transport)) {
  if (!transport_) transport_ = std::make_unique<CurlMultiTransport>();
  // The sink may be called from another thread from here on; the queue and its mutex are already
  // constructed, as members are initialised before this body runs.
  transport_->start(*this);
}

HttpClient::~HttpClient() {
  detachFromDirector();
  // Joins the worker: no completion arrives after this line, so none can reach a callback later.
  transport_->stop();
  transport_.reset();
}

HttpClient& HttpClient::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) {
    slot = std::make_unique<HttpClient>();
    slot->attachToDirector(*Director::getInstance());
  }
  return *slot;
}

void HttpClient::destroyInstance() {
  instanceSlot().reset();
}

void HttpClient::attachToDirector(Director& director) {
  // Must come before the new registration: the key depends only on this object's address, so
  // detaching afterwards would remove the callback just added.
  detachFromDirector();
  frameCallbackKey_ = "engine.http." + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  director.addFrameCallback(frameCallbackKey_, [this] { dispatchCompleted(); });
}

void HttpClient::detachFromDirector() {
  // Makes repeated calls harmless; the destructor and attachToDirector() both call this without
  // checking.
  if (frameCallbackKey_.empty()) return;
  // The director may have been reset since; its successor never held the key, so removing it
  // there is harmless, and without any director there is nothing to remove.
  if (Director* director = Director::peekInstance()) director->removeFrameCallback(frameCallbackKey_);
  frameCallbackKey_.clear();
}

void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
  limits_.connectTimeout = std::max(timeout, std::chrono::milliseconds::zero());
}
void HttpClient::setTransferTimeout(std::chrono::milliseconds timeout) {
  limits_.transferTimeout = std::max(timeout, std::chrono::milliseconds::zero());
}
void HttpClient::setMaxRequestBytes(std::size_t bytes) {
  limits_.maxRequestBytes = bytes;
}
void HttpClient::setMaxResponseBytes(std::size_t bytes) {
  limits_.maxResponseBytes = bytes;
}
void HttpClient::setCaFile(std::string path) {
  limits_.caFile = std::move(path);
}

HttpError HttpClient::validate(const HttpRequest& request, const HttpLimits& limits) {
  if (!isHttpUrl(request.url)) return HttpError::InvalidUrl;
  // The bound is inclusive: with the default of 1 MiB, 1048576 bytes pass and 1048577 are refused.
  // A GET body is ignored, so its size is not checked.
  if (request.method == HttpMethod::Post && request.body.size() > limits.maxRequestBytes)
    return HttpError::RequestTooLarge;
  for (const auto& line : request.headers) {
    // A header line with a line break would let the caller's text start a new header.
    if (line.find_first_of("\r\n") != std::string::npos) return HttpError::InvalidHeader;
  }
  return HttpError::None;
}

std::uint64_t HttpClient::send(HttpRequest request, Callback callback) {
  const std::uint64_t id = nextId_++;
  // Stored before validation, so that a refused request also has an entry for dispatchCompleted()
  // to find.
  callbacks_.emplace(id, std::move(callback));
  const HttpError error = validate(request, limits_);
  if (error != HttpError::None) {
    HttpResponse response;
    response.requestId = id;
    response.error = error;
    response.errorText = httpErrorName(error);
    complete(std::move(response));
    return id;
  }
  transport_->submit(id, std::move(request), limits_);
  return id;
}

std::uint64_t HttpClient::get(const std::string& url, Callback callback) {
  HttpRequest request;
  request.method = HttpMethod::Get;
  request.url = url;
  return send(std::move(request), std::move(callback));
}

std::uint64_t HttpClient::post(const std::string& url, HttpBytes body, Callback callback) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = url;
  request.body = std::move(body);
  return send(std::move(request), std::move(callback));
}

void HttpClient::complete(HttpResponse response) {
  std::lock_guard lock(completedMutex_);
  completed_.push_back(std::move(response));
}

std::size_t HttpClient::dispatchCompleted() {
  std::deque<HttpResponse> ready;
  {
    std::lock_guard lock(completedMutex_);
    // Taking the whole queue in one swap frees the mutex before any callback runs. A callback may
    // call send(), whose refusal path locks the same non-recursive mutex through complete().
    ready.swap(completed_);
  }
  std::size_t delivered = 0;
  for (auto& response : ready) {
    auto found = callbacks_.find(response.requestId);
    // An id with no entry, such as a second completion for one request, is skipped and not
    // counted.
    if (found == callbacks_.end()) continue;
    // Moved out and erased before the call, because a send() inside the callback inserts into this
    // map and may invalidate the iterator. pendingCount() then no longer includes this request
    // either.
    Callback callback = std::move(found->second);
    callbacks_.erase(found);
    ++delivered;
    if (callback) callback(response);
  }
  return delivered;
}

}  // namespace engine
