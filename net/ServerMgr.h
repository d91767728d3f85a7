// The single owner of traffic with the game's servers: the server directory and its failover,
// one pending queue and one in-flight queue per connection (account, game), packing of pending
// requests into one raw packet per connection, at most one sealed request in flight (the idle
// flag), the connection tickets (requested before and after an account exists, renewed when less
// than 20 s are left), the 0.5 s flush tick, the version check with its maintenance polling, the
// retry and failover count, the device information, pause and resume, and the dispatch of each
// reply entry to the callback registered for its command id. Sealing itself (header bytes, keys,
// the three layers) runs on net_protocol over the host's cipher (host::current()).
//
// Owns its queues, sealing records, registry, known servers and the flush timer. Holds
// non-owning: the listener (the command catalogue), the HTTP client, the store. A reply that
// arrives after the manager is gone is dropped. Main thread only: the flush tick is a timer of the
// Director's scheduler and every HTTP completion is delivered on the main thread.
//
// Not for: building request payloads or reading reply payloads (PacketMgr), choosing protocol
// constants (net_protocol).
#pragma once

#include "net/ConnectServerType.h"
#include "net/PacketRawData.h"
#include "net/PendingPacket.h"
#include "net/Server.h"
#include "net/TransportListener.h"
#include "net/msgpack/Element.h"
#include "net/HostCrypto.h"
#include "net/protocol/CommandIds.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/SealingRecord.h"

#include "engine/RefPtr.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class Ref;
struct HttpResponse;
}  // namespace engine

namespace zkextension {
class EncryptMgr;
}  // namespace zkextension

namespace net {

// What ServerMgr works with; none of it is owned.
struct ServerMgrServices {
  engine::HttpClient* http = nullptr;           // none: the process's client
  zkextension::EncryptMgr* store = nullptr;     // none: the device information flag is not kept
  bool flushTimer = true;                       // schedule the 0.5 s tick on the Director's scheduler
  std::function<std::uint32_t()> capabilities;  // none: from the engine's device configuration
};

class ServerMgr {
public:
  using CmdCallback = std::function<void(const MsgPack::ElementVector& payload)>;
  using ServerListCallback = std::function<void()>;
  using Capabilities = std::function<std::uint32_t()>;

  static constexpr std::uint32_t kTicketMargin = 20;  // seconds a ticket must still hold when sending
  static constexpr int kMaxRetries = 3;               // re-posts before the failover path
  static constexpr float kFlushInterval = 0.5f;
  static constexpr std::int32_t kRetryCommand = protocol::reply::kRetry;

  using Services = ServerMgrServices;

  static ServerMgr* sharedMgr();  // created on first use, over the process's client and store
  static void purgeMgr();

  // Fills the swap tables and gives each connection four random ticket bytes, no expiry, and a
  // header derived from them; sets the client's connect time-out to 5 s, registers the ticket
  // reply (101) and starts the flush tick. `random` defaults to the system's generator.
  explicit ServerMgr(protocol::RandomSource random = protocol::systemRandom(),
                     ServerMgrServices services = ServerMgrServices());
  ~ServerMgr();
  ServerMgr(const ServerMgr&) = delete;
  ServerMgr& operator=(const ServerMgr&) = delete;

  void setListener(TransportListener* listener);  // nullptr: the no-op default

  // --- Directory --------------------------------------------------------------------------
  void setPathPort(const std::string& address, const std::string& path, const std::string& port);
  void setVersionPathPort(const std::string& address, const std::string& path, const std::string& port);
  void setAccountPathPort(const std::string& address, const std::string& path, const std::string& port);
  void setVersionKey(const std::string& key) { versionKey_ = key; }
  void setMaintenanceKey(const std::string& key) { maintenanceKey_ = key; }
  void setAcid(std::uint32_t accountId) { acid_ = accountId; }
  std::uint32_t getAcid() const { return acid_; }
  // Stores the callback (never invoked by this client) and rebuilds the current servers at once.
  void getServerList(ServerListCallback callback);
  void getServerListReply();
  // The current game server for kConnectGame, the current account server otherwise (may be null
  // before the first getServerList).
  Server* getConnectServer(ConnectServerType type) const;
  const std::vector<engine::RefPtr<Server>>& knownServers() const { return knownServers_; }
  std::string versionAddress() const { return versionAddress_ + versionPort_ + versionPath_; }

  // --- Queues -----------------------------------------------------------------------------
  void addPendingPacket(MsgPack::ElementPtr element, std::int32_t commandId, ConnectServerType type);
  void insertPendingPacket(MsgPack::ElementPtr element, std::int32_t commandId, ConnectServerType type);
  const std::vector<PendingPacket>& pendingQueue(ConnectServerType type) const;
  // Packs `count` pending packets of the current connection (−1: all of them) into `raw`:
  // [[command, payload] ...] written as MessagePack after its big-endian 32-bit length. The packed
  // packets stay queued; the caller removes them.
  void packRawData(PacketRawData& raw, int count);
  // Packs the whole pending queue of `type` into one raw packet at the end of its in-flight
  // queue, empties the pending queue and makes `type` current; false when nothing was pending.
  bool packPending(ConnectServerType type);

  // --- Replies ----------------------------------------------------------------------------
  void setCmdCallback(std::int32_t commandId, CmdCallback callback);
  void removeCmdCallback(std::int32_t commandId);
  bool hasCmdCallback(std::int32_t commandId) const { return registry_.count(commandId) != 0; }
  // Unseals a reply body of the current connection and dispatches its entries (see the .cpp).
  void messageHandle(const std::string& body);

  // --- Sending ----------------------------------------------------------------------------
  void flush(float dt);  // the tick: deferred lookups, then flush()
  void flush();
  void urgentFlush(ConnectServerType type);
  void send();
  void retryConnect();
  void checkClientVersion();
  void requestTicketBefore();
  void requestTicketAfter();
  void setTicket(const std::array<std::uint8_t, 4>& ticket, std::int64_t lifetime);
  // The server refused the ticket request (its general refusal naming request 1 or 10): none is in
  // flight any more, and none is asked for until the next send or requestTicket.
  void ticketRefused() { ticketRequestInFlight_ = false; }
  void resetConnectionTicket(ConnectServerType type);
  void sendDeviceInfo();
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }

  bool isPaused() const { return paused_; }
  bool isIdle() const { return idle_; }
  bool isVersionCheckPending() const { return versionCheckPending_; }
  bool isTicketRequestInFlight() const { return ticketRequestInFlight_; }
  bool getDeviceInfoFlag() const { return deviceInfo_; }
  int getRetryCount() const { return retryCount_; }
  // The capability bits of command 14 from the texture formats and the maximum texture size.
  static std::uint32_t capabilityBits(bool etc, bool pvrtc, bool atitc, bool s3tc, int maxTextureSize);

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
  // The game clock used for sealing and ticket expiry; until one is set the utility manager's.
  void setClock(std::function<std::uint32_t()> clock) { clock_ = std::move(clock); }

private:
  protocol::SealingRecord* currentRecord();
  std::uint32_t timeStamp() const;
  engine::HttpClient& http();
  std::vector<PendingPacket>& pending(ConnectServerType type);
  void requestTicket(protocol::TicketForm form, std::int32_t commandId);
  void postCurrent(const std::string& body);
  void msgResponse(ConnectServerType type, const engine::HttpResponse& response);
  void versionReply(const engine::HttpResponse& response);
  void ticketReply(const MsgPack::ElementVector& payload);
  void discardFirstInFlight(ConnectServerType type);

  protocol::RandomSource random_;
  Services services_;
  protocol::HostCrypto crypto_;
  std::array<protocol::SwapTable, 4> swapTables_;
  std::array<protocol::SealingRecord, 2> records_;
  std::array<std::vector<PacketRawData>, 2> inFlight_;
  std::array<std::vector<PendingPacket>, 2> pending_;
  ConnectServerType current_ = kConnectAll;
  std::function<std::uint32_t()> clock_;
  TransportListener defaultListener_;
  TransportListener* listener_ = &defaultListener_;

  std::string gameAddress_, gamePath_, gamePort_;
  std::string versionAddress_, versionPath_, versionPort_;
  std::string accountAddress_, accountPath_, accountPort_;
  std::string versionKey_, maintenanceKey_;
  std::vector<engine::RefPtr<Server>> knownServers_;
  engine::RefPtr<Server> currentGame_, currentAccount_;
  std::map<std::int32_t, CmdCallback> registry_;
  ServerListCallback serverListCallback_;

  bool paused_ = false;
  bool idle_ = true;
  bool versionCheckPending_ = false;
  bool ticketRequestInFlight_ = false;
  bool deviceInfo_ = true;
  int retryCount_ = 0;
  std::uint32_t acid_ = 0;

  engine::RefPtr<engine::Ref> timerTarget_;  // the flush tick's key on the scheduler
  std::shared_ptr<bool> alive_;              // reply callbacks check it before touching this
};

}  // namespace net
