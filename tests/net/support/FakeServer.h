// A scriptable stand-in for the account, game and version servers, on 127.0.0.1 with a free port,
// speaking the real sealing (the shared protocol module's server side) over plain HTTP.
//
// Paths carry the kind and index of the server addressed: the address templates it hands out are
// "http://127.0.0.1:<port>/a%02d", ".../g%02d" and ".../v%02d", so with an empty port text a post
// to game server 3 arrives as "/g03/sa" and a version check of server 1 as "/v01/an/sa".
//
// Each sealed post is opened and checked against the ticket it carries; its commands are recorded
// and answered by the responders registered per command (ticket requests 1 and 10 are answered with
// a fresh ticket unless a test overrides them). What happens to a post can be scripted: answer,
// answer after a delay, a status code, a dropped connection or a garbage body, either one-shot in
// order (pushAction) or at random for a share of posts. Handlers run on the server's threads; every
// method is safe to call from the test's thread while the server runs.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// One command of a received post: its id and its payload (an Array, or null when absent).
struct FakeCommand {
  std::int32_t id = 0;
  std::shared_ptr<const MsgPack::Element> payload;
  // Entry i of the payload, or null.
  const MsgPack::Element* entry(std::size_t i) const;
  std::size_t size() const;
  unsigned long u(std::size_t i) const;  // 0 when missing or not a number
  long i(std::size_t index) const;
  float f(std::size_t i) const;
  std::string s(std::size_t i) const;  // empty when missing or not a string
};

struct FakePost {
  char kind = '?';  // 'a' account, 'g' game, 'v' version
  int index = 0;    // the server index from the path (1..4)
  std::string path;
  bool opened = false;  // a sealed body that opened and passed every check
  std::uint32_t ticket = 0;
  std::uint32_t clientTime = 0;
  std::vector<FakeCommand> commands;
  std::vector<std::int32_t> ids() const;
};

// Empty: a well-sealed reply whose payload holds no bytes at all.
enum class FakeActionKind { Answer, Status, Drop, Garbage, Empty };

struct FakeAction {
  FakeActionKind kind = FakeActionKind::Answer;
  int status = 200;                    // for Status
  std::chrono::milliseconds delay{0};  // before answering (any kind)
  // For Answer: extra reply entries appended after the responders' ones.
  std::function<void(MsgPack::ElementVector& entries)> extra;
  // For Answer: replaces the responders' entries altogether when set.
  std::function<void(MsgPack::ElementVector& entries)> only;
};

class FakeServer {
public:
  // Adds the reply entries ([id, payload] arrays) for one received command.
  using Responder = std::function<void(const FakeCommand& command, MsgPack::ElementVector& entries)>;

  FakeServer();
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  bool start();
  void stop();
  int port() const { return port_; }
  // "http://127.0.0.1:<port>/<kind>%02d".
  std::string addressTemplate(char kind) const;

  void onCommand(std::int32_t id, Responder responder);
  // The next sealed posts, in order, meet these actions; then the random failures, then answers.
  void pushAction(FakeAction action);
  // A share of the sealed posts (not scripted by pushAction) fails at random: status 500, a
  // dropped connection or a garbage body, one of the three at random.
  void setFailureRate(double share, unsigned seed);
  // Version checks: the body (default "SAVERSION:15") or a failure status (0: answer with the body).
  void setVersionBody(const std::string& body);
  void setVersionStatus(int status);
  void setServerTime(std::uint32_t t);
  void setTicketLifetime(std::uint32_t seconds);

  std::vector<FakePost> posts() const;  // sealed posts, in arrival order
  std::size_t postCount() const;
  std::size_t versionChecks() const;
  std::vector<std::string> versionPaths() const;
  std::size_t failedPosts() const;  // posts that the random failures or scripted failures hit
  // Waits (up to a bound) until at least `count` sealed posts have arrived.
  bool awaitPosts(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
  std::uint32_t lastIssuedTicket() const;

  // Reply-building helpers for tests.
  static MsgPack::ElementPtr U(unsigned long long v);
  static MsgPack::ElementPtr I(long long v);  // through the game's signed path (sign-widened)
  static MsgPack::ElementPtr F(float v);
  static MsgPack::ElementPtr S(const std::string& v);
  template <class... E>
  static MsgPack::ElementPtr A(E&&... elements) {
    MsgPack::ElementVector v;
    (v.push_back(std::forward<E>(elements)), ...);
    return std::make_unique<MsgPack::Array>(std::move(v));
  }
  static MsgPack::ElementPtr entry(std::int32_t id, MsgPack::ElementPtr payload);

private:
  void handlePost(const httplib::Request& request, httplib::Response& response);
  void handleVersion(const httplib::Request& request, httplib::Response& response);
  void pause(std::chrono::milliseconds delay);
  static void parsePath(const std::string& path, FakePost& post);

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::int32_t, Responder> responders_;
  std::deque<FakeAction> actions_;
  double failureShare_ = 0;
  std::mt19937 failureRandom_{1};
  std::string versionBody_ = "SAVERSION:15";
  int versionStatus_ = 0;
  std::uint32_t serverTime_ = 1700000000;
  std::uint32_t ticketLifetime_ = 3600;
  std::uint32_t nextTicket_ = 0x51A70001;
  std::uint32_t lastTicket_ = 0;
  std::vector<FakePost> posts_;
  std::vector<std::string> versionPaths_;
  std::size_t failed_ = 0;
};

}  // namespace nettest
