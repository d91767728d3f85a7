// The single owner of traffic with the game's servers. This part holds the sealing side: one
// sealing record per connection (account, game), the four swap tables, and the members that
// derive header bytes and keys, seal the first in-flight packet of the current connection and
// unseal a reply. The layout and the shared protocol choices live in net_protocol; ServerMgr runs
// them on the host's cipher and digests (host::current()).
//
// Owns its sealing records, swap tables and in-flight queues. The game clock used for sealing is a
// callable given by the owner (the command catalogue's time stamp); until one is set it is the
// utility manager's clock. Main thread only.
//
// Not for: choosing keys or tables (net_protocol), reading reply payloads (the element tree).
#pragma once

#include "net/ConnectServerType.h"
#include "net/PacketRawData.h"
#include "net/protocol/HostCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/SealingRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace net {

class ServerMgr {
public:
  static ServerMgr* sharedMgr();  // created on first use
  static void purgeMgr();

  // Fills the swap tables and gives each connection four random ticket bytes, no expiry, and a
  // header derived from them. `random` defaults to the system's generator.
  explicit ServerMgr(protocol::RandomSource random = protocol::systemRandom());
  ServerMgr(const ServerMgr&) = delete;
  ServerMgr& operator=(const ServerMgr&) = delete;

  // --- Sealing, on the record of the current connection (nothing happens for kConnectAll) ---
  // A fresh header from the ticket, then the keys.
  void updateChecksum();
  static void byteSwap(std::uint8_t* bytes, std::size_t count, const std::vector<protocol::SwapPair>& pairTable,
                       const std::vector<std::uint8_t>& maskTable);
  void formKey1();
  void formKey2();
  void formKey();
  // The base64 body sealing the first in-flight packet; empty (length 0) when that queue is empty
  // or the host's cipher fails.
  std::string encryptPacket(std::size_t& outLength);
  // The MessagePack payload of a sealed reply and the server time it carries; none on failure.
  // On success the connection's record keeps the reply's header bytes and keys.
  std::optional<std::vector<std::uint8_t>> decryptPacket(const std::string& text, std::size_t length,
                                                         std::size_t& outPayloadLength, std::uint32_t& outServerTime);

  // --- State the transport shares ---
  ConnectServerType getCurrentConnection() const { return current_; }
  void setCurrentConnection(ConnectServerType type) { current_ = type; }
  protocol::SealingRecord& sealingRecord(ConnectServerType type);
  std::vector<PacketRawData>& inFlightQueue(ConnectServerType type);
  const std::array<protocol::SwapTable, 4>& swapTables() const { return swapTables_; }
  void setClock(std::function<std::uint32_t()> clock) { clock_ = std::move(clock); }

private:
  protocol::SealingRecord* currentRecord();
  std::uint32_t timeStamp() const;

  protocol::RandomSource random_;
  protocol::HostCrypto crypto_;
  std::array<protocol::SwapTable, 4> swapTables_;
  std::array<protocol::SealingRecord, 2> records_;
  std::array<std::vector<PacketRawData>, 2> inFlight_;
  ConnectServerType current_ = kConnectAll;
  std::function<std::uint32_t()> clock_;
};

}  // namespace net
