#include "server/HttpFrontend.h"

#include "server/ConnectionSettings.h"

#include "server/GuardedServer.h"
#include "server/RateLimiter.h"
#include "server/RefusalLog.h"
#include "server/VersionService.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <thread>

namespace server {

struct HttpFrontend::Listener {
  std::unique_ptr<httplib::Server> server;
  std::function<void()> deepenBacklog;  // the server's GuardedServer::deepenBacklog
  httplib::Server& http() { return *server; }
  std::thread thread;
  std::atomic<bool> finished{false};
  int port = 0;
};

HttpFrontend::HttpFrontend(const ServerConfig& config, VersionService& version, PacketHandler packets)
    : config_(config), version_(version), packets_(std::move(packets)) {}

HttpFrontend::~HttpFrontend() {
  stop();
}

namespace {

// Answers a request refused before its body is read, logs it with the client's address and closes
// the connection after the answer.
void refuse(const httplib::Request& req, httplib::Response& res, int status, const char* text, const char* reason,
            spdlog::level::level_enum level = spdlog::level::info) {
  RefusalLog::shared().post(req.remote_addr, reason, level);
  res.status = status;
  res.set_content(text, "text/plain");
  res.set_header("Connection", "close");
  closeConnectionAfterReply();
}

}  // namespace

// Rate limiters keyed by client address: one for requests, one for failed sender checks. start()
// makes them before configure(), whose handler keeps a raw pointer to them.
struct HttpFrontend::Guards {
  explicit Guards(const RateLimits& limits)
      : addressRequests(limits.addressRequests), addressFailures(limits.addressFailures) {}
  RateLimiter addressRequests;
  RateLimiter addressFailures;
};

void HttpFrontend::configure(Listener& listener) {
  httplib::Server& http = listener.http();
  const HttpLimits& limits = config_.limits;
  applyHttpLimits(http, limits);
  // Address reuse lets a restarted server bind past old connections in TIME_WAIT; port sharing
  // (the library's default) is left off, so a second process configured for an address that is
  // taken fails to start instead of silently taking part of its traffic.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });

  // Runs once the headers are in and before any body byte is read: a request refused here
  // closes its connection, so a body announced as gigabytes is never read.
  const std::size_t maxHeaderBytes = limits.maxHeaderBytes;
  const std::size_t maxBodyBytes = limits.maxBodyBytes;
  Guards* guards = guards_.get();
  http.set_pre_routing_handler([=](const httplib::Request& req, httplib::Response& res) {
    using Result = httplib::Server::HandlerResponse;
    if (!guards->addressFailures.allows(req.remote_addr)) {
      refuse(req, res, 429, "too many requests", "over the address's failed-check limit", spdlog::level::warn);
      return Result::Handled;
    }
    if (!guards->addressRequests.take(req.remote_addr)) {
      refuse(req, res, 429, "too many requests", "over the address's request limit", spdlog::level::warn);
      return Result::Handled;
    }
    std::size_t total = req.method.size() + req.target.size();
    for (const auto& [name, value] : req.headers) total += name.size() + value.size() + 4;
    if (total > maxHeaderBytes) {
      refuse(req, res, 431, "request headers too large", "request headers too large");
      return Result::Handled;
    }
    // Only bodies of a stated length are taken: a chunked or open-ended body has no size to check
    // before it is read.
    if (req.has_header("Transfer-Encoding")) {
      refuse(req, res, 411, "a body needs a Content-Length", "a body sent in chunks");
      return Result::Handled;
    }
    if (req.method == "POST" && !req.has_header("Content-Length")) {
      refuse(req, res, 411, "a body needs a Content-Length", "a body without a Content-Length");
      return Result::Handled;
    }
    if (req.has_header("Content-Length")) {
      const std::string& text = req.get_header_value("Content-Length");
      std::size_t length = 0;
      const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), length);
      if (failure == std::errc::result_out_of_range || (failure == std::errc() && length > maxBodyBytes)) {
        refuse(req, res, 413, "request body too large", "request body too large");
        return Result::Handled;
      }
      if (failure != std::errc() || end != text.data() + text.size() ||
          req.get_header_value_count("Content-Length") != 1) {
        refuse(req, res, 400, "bad Content-Length", "a bad Content-Length");
        return Result::Handled;
      }
    }
    return Result::Unhandled;
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("internal error", "text/plain");
  });

  http.Get(config_.versionPath, [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(version_.reply(), "text/plain");
  });
  http.Post(config_.gamePath, [this](const httplib::Request& req, httplib::Response& res) {
    if (version_.maintenance()) {
      res.status = 503;
      res.set_content("closed for maintenance", "text/plain");
      return;
    }
    if (!packets_) {
      res.status = 503;
      res.set_content("no game service", "text/plain");
      return;
    }
    HttpReply reply = packets_(req.body, req.remote_addr);
    if (reply.failedCheck) guards_->addressFailures.take(req.remote_addr);
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType);
  });
}

bool HttpFrontend::start(std::string& error) {
  stop();
  guards_ = std::make_unique<Guards>(config_.rateLimits);
  for (const std::string& address : config_.listenAddresses) {
    auto listener = std::make_unique<Listener>();
    const ConnectionLimits connection = connectionLimitsFor(config_.limits);
    if (config_.tls.enabled()) {
      auto tls = std::make_unique<GuardedServer<httplib::SSLServer>>(connection, config_.tls.certificateFile.c_str(),
                                                                     config_.tls.privateKeyFile.c_str());
      if (!tls->is_valid()) {
        error = "cannot load the TLS certificate \"" + config_.tls.certificateFile + "\" or its key \"" +
                config_.tls.privateKeyFile + "\"";
        stop();
        return false;
      }
      listener->deepenBacklog = [server = tls.get()] { server->deepenBacklog(); };
      listener->server = std::move(tls);
    } else {
      auto plain = std::make_unique<GuardedServer<httplib::Server>>(connection);
      listener->deepenBacklog = [server = plain.get()] { server->deepenBacklog(); };
      listener->server = std::move(plain);
    }
    configure(*listener);
    if (config_.port == 0) {
      listener->port = listener->http().bind_to_any_port(address);
    } else if (listener->http().bind_to_port(address, config_.port)) {
      listener->port = config_.port;
    }
    if (listener->port <= 0) {
      error = "cannot listen on " + address + ":" + std::to_string(config_.port);
      stop();
      return false;
    }
    listener->deepenBacklog();
    // Each socket starts serving as soon as it is bound: the library closes a bound socket only
    // through stop() on a running server, so a later failure can still close every earlier one.
    Listener* l = listener.get();
    l->thread = std::thread([l] {
      l->http().listen_after_bind();
      l->finished = true;
    });
    while (!l->http().is_running() && !l->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    listeners_.push_back(std::move(listener));
  }
  return true;
}

void HttpFrontend::stop() {
  // Every server is told to stop before the first join, so they wind down side by side instead of
  // one after another.
  for (auto& listener : listeners_) listener->http().stop();
  for (auto& listener : listeners_) {
    if (listener->thread.joinable()) listener->thread.join();
  }
  // Only after the joins, as the threads use these objects. The empty list is also what makes a
  // second stop() do nothing.
  listeners_.clear();
}

std::vector<int> HttpFrontend::boundPorts() const {
  std::vector<int> ports;
  for (const auto& listener : listeners_) ports.push_back(listener->port);
  return ports;
}

}  // namespace server
