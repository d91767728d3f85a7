#include "server/HttpFrontend.h"

#include "server/VersionService.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace server {

struct HttpFrontend::Listener {
  httplib::Server http;
  std::thread thread;
  std::atomic<bool> finished{false};
  int port = 0;
};

HttpFrontend::HttpFrontend(const ServerConfig& config, VersionService& version, PacketHandler packets)
    : config_(config), version_(version), packets_(std::move(packets)) {}

HttpFrontend::~HttpFrontend() { stop(); }

void HttpFrontend::configure(Listener& listener) {
  httplib::Server& http = listener.http;
  const HttpLimits& limits = config_.limits;
  const std::size_t threads = limits.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_payload_max_length(limits.maxBodyBytes);
  http.set_read_timeout(limits.readTimeoutSeconds, 0);
  http.set_write_timeout(limits.writeTimeoutSeconds, 0);
  http.set_keep_alive_timeout(limits.keepAliveTimeoutSeconds);
  http.set_keep_alive_max_count(limits.keepAliveMaxCount);
  // Address reuse lets a restarted server bind past old connections in TIME_WAIT; port sharing
  // (the library's default) is left off, so a second process configured for an address that is
  // taken fails to start instead of silently taking part of its traffic.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
  });

  // The library bounds each header line; this bounds all of them together.
  const std::size_t maxHeaderBytes = limits.maxHeaderBytes;
  http.set_pre_routing_handler([maxHeaderBytes](const httplib::Request& req, httplib::Response& res) {
    std::size_t total = req.method.size() + req.target.size();
    for (const auto& [name, value] : req.headers) total += name.size() + value.size() + 4;
    if (total > maxHeaderBytes) {
      res.status = 431;
      res.set_content("request headers too large", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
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
    HttpReply reply = packets_(req.body);
    res.status = reply.status;
    res.set_content(std::move(reply.body), reply.contentType);
  });
}

bool HttpFrontend::start(std::string& error) {
  stop();
  for (const std::string& address : config_.listenAddresses) {
    auto listener = std::make_unique<Listener>();
    configure(*listener);
    if (config_.port == 0) {
      listener->port = listener->http.bind_to_any_port(address);
    } else if (listener->http.bind_to_port(address, config_.port)) {
      listener->port = config_.port;
    }
    if (listener->port <= 0) {
      error = "cannot listen on " + address + ":" + std::to_string(config_.port);
      stop();
      return false;
    }
    // Each socket starts serving as soon as it is bound: the library closes a bound socket only
    // through stop() on a running server, so a later failure can still close every earlier one.
    Listener* l = listener.get();
    l->thread = std::thread([l] {
      l->http.listen_after_bind();
      l->finished = true;
    });
    while (!l->http.is_running() && !l->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    listeners_.push_back(std::move(listener));
  }
  return true;
}

void HttpFrontend::stop() {
  for (auto& listener : listeners_) listener->http.stop();
  for (auto& listener : listeners_) {
    if (listener->thread.joinable()) listener->thread.join();
  }
  listeners_.clear();
}

std::vector<int> HttpFrontend::boundPorts() const {
  std::vector<int> ports;
  for (const auto& listener : listeners_) ports.push_back(listener->port);
  return ports;
}

} // namespace server
