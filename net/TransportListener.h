// What the transport asks of the command catalogue above it: the deferred lookups before each
// flush, the network check before each send, every reply's server time, and what to do when
// servers fail, the version check answers or a maintenance notice arrives. PacketMgr implements it and registers itself
// with ServerMgr (held non-owning). (The game clock used for sealing is given to ServerMgr::setClock.) The defaults: no
// deferred lookups, the network is there, every notice is ignored.
#pragma once

#include <cstdint>
#include <string>

namespace net {

class TransportListener {
public:
  virtual ~TransportListener() = default;
  virtual void flushPacket() {}
  virtual bool sendingCheckNetwork() { return true; }
  virtual void setTimeStamp(std::uint32_t serverTime) { (void)serverTime; }
  virtual void accountServerError() {}
  virtual void gameServerError() {}
  virtual void allServerError() {}
  virtual void versionServerError() {}
  virtual void versionError() {}
  virtual void serverMaintenance(const std::string& title, const std::string& message) {
    (void)title;
    (void)message;
  }
  virtual void versionCorrect() {}
};

}  // namespace net
