// The server requests the war and battle managers send, and the own account id they need.
// Implemented by the network layer's packet manager, registered with WarMgr::setPacket and
// BattleMgr::setPacket (held non-owning). The defaults send nothing and report no account.
#pragma once

#include <cstdint>

namespace war {

class WarPacket {
public:
  virtual ~WarPacket() = default;
  virtual std::uint32_t getAccountId() { return 0; }
  // Request 76: random targets (id 0, type 0), a given player (type 1), a player of a clan (type 2).
  virtual void getBattlePlayer(std::uint32_t id, int requestType) {
    (void)id;
    (void)requestType;
  }
  // Request 91: permission to fight that player.
  virtual void sendBattleRequest(std::uint32_t targetId) { (void)targetId; }
};

}  // namespace war
