// The game's real client for tests against server processes: PacketMgr over its own ServerMgr and
// HTTP client, its replies written down by a RecordingReplies, its alerts by a RecordingAlerts,
// on the wall clock. Its address templates are "http://127.0.0.1%02d" with the given port and
// every first choice is 02, so a test decides which process answers by what listens on
// 127.0.0.102 and, after a failover, 127.0.0.103.
#pragma once

#include "net/PacketMgr.h"
#include "net/ServerMgr.h"
#include "net/support/NetHost.h"
#include "net/support/RecordingAlerts.h"
#include "net/support/RecordingReplies.h"

#include "engine/http/HttpClient.h"
#include "zkextension/UtilMgr.h"

#include <memory>
#include <string>
#include <vector>

namespace servertest {

class GameClient {
public:
  GameClient(int port, const std::string& deviceKey);
  ~GameClient();

  // True when nothing is queued, in flight or waiting for a ticket, and no alert shows.
  bool idle() const;
  // Runs until everything queued is answered, pressing Retry on each connection alert as a
  // player would; false when it never settles.
  bool settle();
  // The lines the client wrote that begin with `prefix`.
  std::vector<std::string> calls(const std::string& prefix) const;
  // A ticket, the account and the village name, each answered.
  bool signUp(const std::string& name);

  nettest::NetHost host;
  nettest::RecordingAlerts alerts;
  engine::HttpClient http;
  zkextension::UtilMgr util;
  nettest::RecordingReplies replies;
  std::unique_ptr<net::ServerMgr> mgr;
  std::unique_ptr<net::PacketMgr> pm;
};

}  // namespace servertest
