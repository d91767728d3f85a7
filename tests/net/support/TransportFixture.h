// Fixture of the transport tests: a fresh Director, a host with the cipher, a fake server on
// loopback and a ServerMgr over its own HTTP client, pointed at the fake server's addresses
// (server index 1 of each kind). The game clock is a plain value the test sets.
#pragma once

#include "net/ServerMgr.h"
#include "net/msgpack/MsgPack.h"
#include "net/support/FakeServer.h"
#include "net/support/MsgPackBytes.h"
#include "net/support/NetHost.h"
#include "net/support/Pump.h"
#include "net/support/TestRandom.h"

#include "engine/Director.h"
#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nettest {

// Records what the transport asks of the command catalogue.
struct RecordingListener : net::TransportListener {
  void flushPacket() override { ++flushes; }
  bool sendingCheckNetwork() override { return network; }
  void setTimeStamp(std::uint32_t t) override { times.push_back(t); }
  void accountServerError() override { ++accountErrors; }
  void gameServerError() override { ++gameErrors; }
  void allServerError() override { ++allErrors; }
  void versionServerError() override { ++versionServerErrors; }
  void versionError() override { ++versionErrors; }
  void serverMaintenance(const std::string& t, const std::string& m) override {
    ++maintenances;
    title = t;
    message = m;
  }
  void versionCorrect() override { ++versionCorrects; }

  bool network = true;
  int flushes = 0, accountErrors = 0, gameErrors = 0, allErrors = 0, versionServerErrors = 0, versionErrors = 0,
      maintenances = 0, versionCorrects = 0;
  std::vector<std::uint32_t> times;
  std::string title, message;
};

// The address of server `index` of a template with "%02d" in it.
inline std::string fillIndex(std::string text, int index) {
  const std::size_t at = text.find("%02d");
  const std::string digits = (index < 10 ? "0" : "") + std::to_string(index);
  if (at != std::string::npos) text.replace(at, 4, digits);
  return text;
}

class TransportFixture : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    ASSERT_TRUE(fake.start());
    restart();
  }
  // A fresh manager and listener over the same fake server; posts() before it are skipped by
  // newPosts().
  void restart() {
    mgr.reset();
    listener = RecordingListener();
    baseline = fake.postCount();
    versionBaseline = fake.versionChecks();
    net::ServerMgrServices services;
    services.http = &http;
    services.capabilities = [] { return 0x94u; };
    mgr = std::make_unique<net::ServerMgr>(repeatableRandom(7), services);
    mgr->setListener(&listener);
    mgr->setClock([this] { return now; });
    pointAt(1);
  }
  void TearDown() override {
    mgr.reset();
    fake.stop();
    engine::Director::resetInstance();
  }

  std::vector<FakePost> newPosts() const {
    auto all = fake.posts();
    return std::vector<FakePost>(all.begin() + static_cast<std::ptrdiff_t>(baseline), all.end());
  }
  std::vector<std::string> newVersionPaths() const {
    auto all = fake.versionPaths();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(versionBaseline), all.end());
  }

  void pointAt(int index) {
    mgr->setPathPort(fillIndex(fake.addressTemplate('g'), index), "/sa", "");
    mgr->setAccountPathPort(fillIndex(fake.addressTemplate('a'), index), "/sa", "");
    mgr->setVersionPathPort(fillIndex(fake.addressTemplate('v'), index), "/an/sa", "");
    mgr->getServerList({});
  }
  // Gives connection `type` a ticket the server will accept with `lifetime` seconds left.
  void giveTicket(net::ConnectServerType type, std::int64_t lifetime) {
    const net::ConnectServerType before = mgr->getCurrentConnection();
    mgr->setCurrentConnection(type);
    mgr->setTicket({0x11, 0x22, 0x33, 0x44}, lifetime);
    mgr->setCurrentConnection(before);
  }
  static MsgPack::ElementPtr payload(unsigned long long a, unsigned long long b) {
    return FakeServer::A(FakeServer::U(a), FakeServer::U(b));
  }
  bool settled() {
    return mgr->isIdle() && mgr->inFlightQueue(net::kConnectGame).empty() &&
           mgr->inFlightQueue(net::kConnectAccount).empty() && mgr->pendingQueue(net::kConnectGame).empty() &&
           mgr->pendingQueue(net::kConnectAccount).empty();
  }

  NetHost host;
  FakeServer fake;
  engine::HttpClient http;
  RecordingListener listener;
  std::unique_ptr<net::ServerMgr> mgr;
  std::uint32_t now = 1700000000;
  std::size_t baseline = 0, versionBaseline = 0;
};

}  // namespace nettest
