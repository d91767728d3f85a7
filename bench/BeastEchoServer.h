// BeastEchoServer: a minimal HTTP/1.1 keep-alive server on Boost.Beast (over Boost.Asio) that
// answers every request with its body unchanged, on 127.0.0.1 at a free port, for the HTTP front
// benchmark to set beside the server's current front. Event driven: each of a given number of
// threads runs an io_context of its own with an acceptor of its own on the same port
// (SO_REUSEPORT: the kernel spreads new connections over them), so a connection stays on one
// thread; each connection is a chain of asynchronous reads and writes, so no thread waits on a
// client. With handler threads, each request's answer is made on a pool of those threads and
// handed back to the connection's loop to be written, as a front must do for handlers that block
// (the game's wait for its database); without, the loop answers it itself.
// What it keeps of the current front's limits: the header and body byte limits (a larger stated
// body is refused by the parser before it is read), a deadline on each whole request (the wait for
// it included) and on each whole answer, and the keep-alive request count. What it does not have:
// a share of connections per client address, a cap on open connections, TLS, the idle keep-alive
// time-out apart from the request deadline. For benchmarks only: it serves one echo path.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace benchfront {

struct BeastEchoLimits {
  std::size_t headerBytes = 8192;
  std::size_t bodyBytes = 64 * 1024;
  std::chrono::seconds requestDeadline{20};
  std::chrono::seconds answerDeadline{20};
  std::size_t keepAliveMaxCount = 20;
};

class BeastEchoServer {
public:
  BeastEchoServer(int threads, BeastEchoLimits limits, int handlerThreads = 0) : limits_(limits) {
    if (handlerThreads > 0)
      handlers_ = std::make_unique<boost::asio::thread_pool>(static_cast<std::size_t>(handlerThreads));
    handlerThreads_ = handlerThreads;
    for (int k = 0; k < threads; ++k) {
      auto loop = std::make_unique<Loop>();
      listen(*loop);
      loops_.push_back(std::move(loop));
    }
    for (auto& l : loops_) {
      Loop* loop = l.get();
      loop->thread = std::thread([loop] { loop->io.run(); });
    }
  }

  ~BeastEchoServer() {
    if (handlers_) {
      handlers_->stop();
      handlers_->join();
    }
    for (auto& loop : loops_) loop->io.stop();
    for (auto& loop : loops_) loop->thread.join();
  }

  BeastEchoServer(const BeastEchoServer&) = delete;
  BeastEchoServer& operator=(const BeastEchoServer&) = delete;

  int port() const { return port_; }
  std::size_t threads() const { return loops_.size(); }
  int handlerThreads() const { return handlerThreads_; }

private:
  class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(boost::asio::ip::tcp::socket socket, const BeastEchoLimits& limits, boost::asio::thread_pool* handlers)
        : stream_(std::move(socket)), limits_(limits), handlers_(handlers) {}

    void start() { read(); }

  private:
    void read() {
      parser_.emplace();
      parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
      parser_->body_limit(limits_.bodyBytes);
      stream_.expires_after(limits_.requestDeadline);
      boost::beast::http::async_read(
          stream_, buffer_, *parser_,
          [self = shared_from_this()](boost::beast::error_code ec, std::size_t) { self->answer(ec); });
    }

    void answer(boost::beast::error_code ec) {
      namespace http = boost::beast::http;
      if (ec) return close();
      request_ = parser_->release();
      if (!handlers_) return respond(std::move(request_.body()));
      boost::asio::post(*handlers_, [self = shared_from_this()] {
        std::string body = std::move(self->request_.body());  // the handler's work
        boost::asio::post(self->stream_.get_executor(),
                          [self, body = std::move(body)]() mutable { self->respond(std::move(body)); });
      });
    }

    void respond(std::string body) {
      namespace http = boost::beast::http;
      const bool keep = request_.keep_alive() && ++served_ < limits_.keepAliveMaxCount;
      response_ = {};
      response_.version(request_.version());
      response_.result(http::status::ok);
      response_.set(http::field::content_type, "text/plain");
      response_.body() = std::move(body);
      response_.keep_alive(keep);
      response_.prepare_payload();
      stream_.expires_after(limits_.answerDeadline);
      http::async_write(stream_, response_,
                        [self = shared_from_this(), keep](boost::beast::error_code written, std::size_t) {
                          if (written || !keep) return self->close();
                          self->read();
                        });
    }

    void close() {
      boost::beast::error_code ignored;
      stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    }

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    const BeastEchoLimits& limits_;
    boost::asio::thread_pool* handlers_;  // null: the loop answers
    std::size_t served_ = 0;
  };

  struct Loop {
    boost::asio::io_context io{1};  // run by one thread
    boost::asio::ip::tcp::acceptor acceptor{io};
    std::thread thread;
  };

  // The loop's acceptor on 127.0.0.1 at the server's port (a free one for the first loop).
  void listen(Loop& loop) {
    namespace asio = boost::asio;
    using reusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;
    const asio::ip::tcp::endpoint where(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_));
    loop.acceptor.open(where.protocol());
    loop.acceptor.set_option(asio::socket_base::reuse_address(true));
    loop.acceptor.set_option(reusePort(true));
    loop.acceptor.bind(where);
    loop.acceptor.listen(asio::socket_base::max_listen_connections);
    port_ = loop.acceptor.local_endpoint().port();
    accept(loop);
  }

  void accept(Loop& loop) {
    loop.acceptor.async_accept([this, &loop](boost::beast::error_code ec, boost::asio::ip::tcp::socket socket) {
      if (!ec) {
        boost::beast::error_code ignored;
        socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), limits_, handlers_.get())->start();
      }
      if (loop.acceptor.is_open()) accept(loop);
    });
  }

  BeastEchoLimits limits_;
  std::vector<std::unique_ptr<Loop>> loops_;
  std::unique_ptr<boost::asio::thread_pool> handlers_;  // after the loops: it goes first
  int handlerThreads_ = 0;
  int port_ = 0;
};

}  // namespace benchfront
