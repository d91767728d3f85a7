// Which connection a packet travels on: the account server, the game server, or (only as the
// state before the first packet is packed) all known servers.
#pragma once

namespace net {

enum ConnectServerType : int {
  kConnectAccount = 0,
  kConnectGame = 1,
  kConnectAll = 2,
};

}  // namespace net
