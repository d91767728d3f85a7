// BeastEchoServer: a minimal HTTP/1.1 keep-alive server on Boost.Beast (over Boost.Asio) that
// answers every request with its body unchanged, on 127.0.0.1 at a free port, for the HTTP front
// benchmark to set beside the server's current front. Event driven: one io_context run by a
// given number of threads; each connection is a chain of asynchronous reads and writes on its own
// strand, so no thread waits on a client. What it keeps of the current front's limits: the header
// and body byte limits (a larger stated body is refused by the parser before it is read), a
// deadline on each whole request (the wait for it included) and on each whole answer, and the
// keep-alive request count. What it does not have: a share of connections per client address, a
// cap on open connections, TLS, the idle keep-alive time-out apart from the request deadline.
// For benchmarks only: it serves one echo path and nothing else.
#pragma once

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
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
  BeastEchoServer(int threads, BeastEchoLimits limits) : limits_(limits), acceptor_(io_) {
    namespace asio = boost::asio;
    const asio::ip::tcp::endpoint where(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(where.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(where);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    port_ = acceptor_.local_endpoint().port();
    accept();
    for (int k = 0; k < threads; ++k) threads_.emplace_back([this] { io_.run(); });
  }

  ~BeastEchoServer() {
    io_.stop();
    for (auto& t : threads_) t.join();
  }

  BeastEchoServer(const BeastEchoServer&) = delete;
  BeastEchoServer& operator=(const BeastEchoServer&) = delete;

  int port() const { return port_; }
  std::size_t threads() const { return threads_.size(); }

private:
  class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(boost::asio::ip::tcp::socket socket, const BeastEchoLimits& limits)
        : stream_(std::move(socket)), limits_(limits) {}

    // The first read starts on the connection's strand, as every later step runs.
    void start() {
      boost::asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
    }

  private:
    void read() {
      parser_.emplace();
      parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
      parser_->body_limit(limits_.bodyBytes);
      stream_.expires_after(limits_.requestDeadline);
      boost::beast::http::async_read(stream_, buffer_, *parser_,
                                     [self = shared_from_this()](boost::beast::error_code ec, std::size_t) { self->answer(ec); });
    }

    void answer(boost::beast::error_code ec) {
      namespace http = boost::beast::http;
      if (ec) return close();
      http::request<http::string_body> request = parser_->release();
      const bool keep = request.keep_alive() && ++served_ < limits_.keepAliveMaxCount;
      response_ = {};
      response_.version(request.version());
      response_.result(http::status::ok);
      response_.set(http::field::content_type, "text/plain");
      response_.body() = std::move(request.body());
      response_.keep_alive(keep);
      response_.prepare_payload();
      stream_.expires_after(limits_.answerDeadline);
      http::async_write(stream_, response_, [self = shared_from_this(), keep](boost::beast::error_code written, std::size_t) {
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
    boost::beast::http::response<boost::beast::http::string_body> response_;
    const BeastEchoLimits& limits_;
    std::size_t served_ = 0;
  };

  void accept() {
    acceptor_.async_accept(boost::asio::make_strand(io_), [this](boost::beast::error_code ec, boost::asio::ip::tcp::socket socket) {
      if (!ec) {
        boost::beast::error_code ignored;
        socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), limits_)->start();
      }
      if (acceptor_.is_open()) accept();
    });
  }

  BeastEchoLimits limits_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<std::thread> threads_;
  int port_ = 0;
};

} // namespace benchfront
