// H2oEchoServer: a minimal HTTP/1.1 keep-alive server on libh2o's own event loop (evloop) that
// answers every request with its body unchanged, on 127.0.0.1 at a free port, for the HTTP front
// benchmark to set beside the server's current front. Event driven: each of a given number of
// threads runs a loop and an h2o context of its own with a listening socket of its own on the
// same port (SO_REUSEPORT: the kernel spreads new connections over them), so connections never
// move between threads. What it keeps of the current front's limits: the body limit (h2o refuses
// a larger stated body with 413) and a request time-out (h2o's, which also bounds the idle wait
// between kept-alive requests); h2o's own header limit is fixed at 8 KiB. It has no whole-answer
// deadline, keep-alive request count, per-address share or connection cap, and no TLS here.
// For benchmarks only: it serves one echo path and nothing else; its loops stop with the object,
// and the h2o contexts are not disposed (the benchmark process is ending when it goes).
#pragma once

#define H2O_USE_LIBUV 0
#include <h2o.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace benchfront {

struct H2oEchoLimits {
  std::size_t bodyBytes = 64 * 1024;
  std::chrono::seconds requestTimeout{10};
};

class H2oEchoServer {
public:
  H2oEchoServer(int threads, H2oEchoLimits limits) {
    h2o_config_init(&config_);
    config_.max_request_entity_size = limits.bodyBytes;
    config_.http1.req_timeout = static_cast<std::uint64_t>(std::chrono::milliseconds(limits.requestTimeout).count());
    h2o_hostconf_t* host = h2o_config_register_host(&config_, h2o_iovec_init(H2O_STRLIT("default")), 65535);
    h2o_pathconf_t* path = h2o_config_register_path(host, "/", 0);
    h2o_handler_t* handler = h2o_create_handler(path, sizeof(h2o_handler_t));
    handler->on_req = &H2oEchoServer::echo;
    for (int k = 0; k < threads; ++k) {
      auto worker = std::make_unique<Worker>();
      worker->listenFd = listenOn(port_);
      if (worker->listenFd < 0) throw std::runtime_error("h2o echo server: cannot listen");
      workers_.push_back(std::move(worker));
    }
    for (auto& w : workers_) {
      Worker* worker = w.get();
      worker->thread = std::thread([this, worker] { run(*worker); });
    }
  }

  ~H2oEchoServer() {
    stopping_ = true;
    for (auto& w : workers_) w->thread.join();
  }

  H2oEchoServer(const H2oEchoServer&) = delete;
  H2oEchoServer& operator=(const H2oEchoServer&) = delete;

  int port() const { return port_; }
  std::size_t threads() const { return workers_.size(); }

private:
  struct Worker {
    int listenFd = -1;
    h2o_context_t context{};
    h2o_accept_ctx_t accept{};
    std::thread thread;
  };

  // A listening socket on 127.0.0.1 at `port` (a free one, stored back, when it is 0).
  static int listenOn(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    // Accepted connections take TCP_NODELAY over from the listening socket (Linux).
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      close(fd);
      return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
  }

  void run(Worker& worker) {
    h2o_context_init(&worker.context, h2o_evloop_create(), &config_);
    worker.accept.ctx = &worker.context;
    worker.accept.hosts = config_.hosts;
    h2o_socket_t* listener = h2o_evloop_socket_create(worker.context.loop, worker.listenFd, H2O_SOCKET_FLAG_DONT_READ);
    listener->data = &worker.accept;
    h2o_socket_read_start(listener, &H2oEchoServer::onAccept);
    // The loop wakes at least every 50 ms to see whether the server is stopping.
    while (!stopping_) h2o_evloop_run(worker.context.loop, 50);
  }

  static void onAccept(h2o_socket_t* listener, const char* error) {
    if (error) return;
    h2o_socket_t* socket = h2o_evloop_socket_accept(listener);
    if (!socket) return;
    h2o_accept(static_cast<h2o_accept_ctx_t*>(listener->data), socket);
  }

  static int echo(h2o_handler_t*, h2o_req_t* req) {
    static h2o_generator_t generator{nullptr, nullptr};
    req->res.status = 200;
    req->res.reason = "OK";
    req->res.content_length = req->entity.len;
    h2o_add_header(&req->pool, &req->res.headers, H2O_TOKEN_CONTENT_TYPE, nullptr, H2O_STRLIT("text/plain"));
    h2o_start_response(req, &generator);
    h2o_send(req, &req->entity, 1, H2O_SEND_STATE_FINAL);
    return 0;
  }

  h2o_globalconf_t config_{};
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

}  // namespace benchfront
