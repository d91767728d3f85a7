// The game's side of the protocol: the server address lists and their failover choice, one method
// per request (building its payload and queueing it with ServerMgr), one handler per reply
// command (reading its payload and calling the manager that owns the data), the start-up
// sequences that chain requests, the server clock, the network check and the connection,
// maintenance and outdated-client alerts with their retry callback.
//
// Implements the request interfaces of the managers below and beside it (simulation's
// PacketListener, clan's GuildPacket, war's WarPacket, hair's HairPacket) and ServerMgr's TransportListener. Holds
// non-owning: ServerMgr, the store, the clock and the reply target (ManagerReplies by default, a
// recorder in tests). Alerts go through zkextension::alertPresenter(). Main thread only.
//
// Reply handlers read each field with the kind the protocol gives it; a reply whose fixed
// fields are missing or of another kind is dropped whole (no call, no sequence step), and an item
// of a list that cannot be read is skipped, so no reply can make a handler fail.
//
// Not for: transport, sealing or retries (ServerMgr), what the replies mean for the game (the
// managers).
#pragma once

#include "net/ManagerReplies.h"
#include "net/PacketReplies.h"
#include "net/ServerMgr.h"
#include "net/TransportListener.h"
#include "net/msgpack/Element.h"

#include "clan/GuildPacket.h"
#include "hair/HairPacket.h"
#include "simulation/PacketListener.h"
#include "war/WarPacket.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zkextension {
class EncryptMgr;
class UtilMgr;
}  // namespace zkextension

namespace net {

// What PacketMgr works with; none of it is owned.
struct PacketMgrServices {
  ServerMgr* server = nullptr;               // none: ServerMgr::sharedMgr()
  zkextension::EncryptMgr* store = nullptr;  // none: the account is not kept
  zkextension::UtilMgr* clock = nullptr;     // none: UtilMgr::sharedMgr()
  PacketReplies* replies = nullptr;          // none: the process's ManagerReplies
  // Address templates with one "%02d" for the index 01..04; empty: the build settings, or
  // "http://127.0.0.1%02d" without them.
  std::string accountTemplate, gameTemplate, versionTemplate;
  std::string port = ":9811";
  std::function<long()> random;            // none: the process's 48-bit generator (lrand48)
  std::function<bool()> openStorePage;     // none: AdMgr::openAppPage
  std::function<std::string()> uniqueKey;  // none: the host's per-installation key
};

class PacketMgr : public TransportListener,
                  public simulation::PacketListener,
                  public clan::GuildPacket,
                  public war::WarPacket,
                  public hair::HairPacket {
public:
  static constexpr const char* kPath = "/sa";
  static constexpr const char* kVersionPath = "/an/sa";
  static constexpr const char* kVersionKey = "SAVERSION:";
  static constexpr const char* kMaintenanceKey = "SACLOSE:";
  static constexpr int kServerCount = 4;
  static constexpr int kMemberGroup = 5;  // ids per request 92

  enum ServerKind { kAllServers = 0, kAccountServer = 1, kGameServer = 2, kVersionServer = 3 };

  // Over ServerMgr::sharedMgr(), which must not be purged while this instance lives.
  // Made on first use, which starts the version check: offline play never asks for it.
  static PacketMgr* sharedMgr();
  // The account this installation saved, 0 when none (or not a valid id); read without a
  // manager, for screens that show it while offline.
  static std::uint32_t storedAccountId(zkextension::EncryptMgr& store);
  static void purgeMgr();
  // The process's reply target (to register the hair manager and the load with).
  static ManagerReplies& managerReplies();

  // Builds the directory, loads the account id and player code, passes the account id to
  // ServerMgr, chooses all three servers at random, registers every reply handler and starts the
  // first version check.
  explicit PacketMgr(PacketMgrServices services = PacketMgrServices());
  ~PacketMgr() override;
  PacketMgr(const PacketMgr&) = delete;
  PacketMgr& operator=(const PacketMgr&) = delete;

  // --- Directory ---------------------------------------------------------------------------
  void setRandomServer(int kind);
  const std::vector<std::string>& addressList(int kind) const;  // kind 1, 2 or 3
  int lastIndex(int kind) const;                                // −1 before the first choice
  void requestTicket();
  void addPendingPacket(MsgPack::ElementPtr element, std::int32_t commandId);
  bool haveAccount() const { return acid_ != 0; }
  std::uint32_t getAccountId() override { return acid_; }
  // Requests go to the game's servers (whether they answer is the transport's to find out).
  bool isConnected() const override { return true; }
  std::string getPID() const { return pid_; }
  void setLayoutType(int layoutType) { layoutType_ = layoutType; }

  // --- Requests ----------------------------------------------------------------------------
  void sendHairShape(int index, int width, int height, int x, int y, const std::vector<int>& cells, std::uint32_t a,
                     std::uint32_t b, std::uint32_t c, int d) override;  // index 0..7: commands 41..48
  void sendHairShape008(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(0, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape024(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(1, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape036(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(2, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape048(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(3, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape096(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(4, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape120(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(5, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape160(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(6, w, h, x, y, cells, a, b, c, d);
  }
  void sendHairShape200(int w, int h, int x, int y, const std::vector<int>& cells, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c, int d) {
    sendHairShape(7, w, h, x, y, cells, a, b, c, d);
  }
  void getHairShapeByID(int count, const std::vector<std::uint32_t>& ids);
  void getHairShapeByID(int count, const std::vector<long>& ids) override;
  void createLiteAccount() override;
  void updateCharname(const std::string& name) override;
  void getRankVictory() override;
  void getRankSlay();
  void getClanList() override;
  void getClanMember(std::uint32_t value) override;
  void getClanName(std::uint32_t clanId) override;
  void getClanMemberName(std::uint32_t playerId) override;
  void getBattlePlayer(std::uint32_t id, int requestType) override;
  void sendPlayerStatus(const simulation::PlayerStatusReport& report) override;
  void sendPlayerItem(int kind, const std::vector<int>& ids, const std::vector<float>& counts, std::uint32_t timeStamp,
                      int count) override;
  void createClan(const std::string& name, const std::string& shortForm, int flag, const std::string& slogan) override;
  void joinClanByID(std::uint32_t clanId) override;
  void joinClanByInviteCode(const std::string& code) override;
  void kickClan(std::uint32_t clanId, std::uint32_t playerId) override;
  void quitClan(std::uint32_t clanId) override;
  void updateClanSlogan(std::uint32_t clanId, const std::string& slogan) override;
  void getClanSlogan(std::uint32_t clanId, std::uint32_t value) override;
  void buyItem(std::uint32_t time, int type, float count, int sourceType, float sourceCount) override;
  void getRankRob();
  void getBattleResult();
  void sendBattleResult(std::uint32_t target, double value, float a, float b, float soldiers,
                        const std::vector<int>& ids, const std::vector<float>& counts) override;
  void getBattleResultOffline() override;
  void sendBattleRequest(std::uint32_t targetId) override;
  void getClanMemberInfo(std::uint32_t clanId, int count, const std::vector<std::uint32_t>& ids);
  void getTradeHair(int value) override;
  void buyHair(std::uint32_t a, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t b);
  void getItemRate();

  // --- Sequences and clock -----------------------------------------------------------------
  void setSequence(int type, int step) override;
  int getSequenceType() const { return seqType_; }
  int getSequenceStep() const { return seqStep_; }
  // Whether the running sequence took reply `id`.
  bool runSequenceType(int id);
  void setTimeStamp(std::uint32_t t) override;
  std::uint32_t getTimeStamp() override;
  std::uint32_t getTimeStampDiff(std::uint32_t t);
  std::uint32_t getServerTimeLeft(std::uint32_t t);
  void flushPacket() override;

  // --- Network and alerts ------------------------------------------------------------------
  void checkNetwork(bool retry);
  bool sendingCheckNetwork() override;
  void serverError();
  void accountServerError() override;
  void gameServerError() override;
  void versionServerError() override;
  void allServerError() override;
  void serverMaintenance(const std::string& title, const std::string& message) override;
  void versionError() override;
  void versionCorrect() override {}
  bool isAlertShowing() const { return alertShowing_; }
  bool sawNetworkFailure() const { return networkFailure_; }
  // The seconds a Retry the player gave still waits to run (RetryBackoff), counted in the
  // transport's flush ticks (so it passes with the frames, whatever the game clock does); 0 when
  // none waits. And how many Retries in a row have had no answer from the servers since.
  float getRetryWaitLeft() const { return static_cast<float>(retryTicksLeft_) * ServerMgr::kFlushInterval; }
  int getRetriesInARow() const { return retriesInARow_; }

private:
  void registerHandlers();
  void on(std::int32_t id, std::function<bool(const MsgPack::ElementVector&)> handler);
  void showConnectionAlert(int tag);
  void ticketRefused();
  void retry(int tag);
  void runRetry(int tag);
  void queue(std::int32_t id, MsgPack::ElementVector entries);
  long nextRandom();
  ServerMgr& server() { return *server_; }

  // Reply handlers: true when the reply could be read (then the sequence step runs).
  bool onHairShape(const MsgPack::ElementVector& v);
  bool onOwnClan(const MsgPack::ElementVector& v);
  bool onClanList(const MsgPack::ElementVector& v);
  bool onWarTarget(const MsgPack::ElementVector& v);
  bool onResultTarget(const MsgPack::ElementVector& v);
  bool onJoin(const MsgPack::ElementVector& v, bool codeOnlyOnSuccess);

  PacketMgrServices services_;
  ServerMgr* server_;
  PacketReplies* replies_;
  std::array<std::vector<std::string>, 3> lists_;  // account, game, version
  std::array<int, 3> last_{-1, -1, -1};
  std::uint32_t acid_ = 0;
  std::string pid_;
  int layoutType_ = 0;
  bool alertShowing_ = false;
  bool networkFailure_ = false;
  int seqType_ = 0;
  int seqStep_ = 0;
  int retriesInARow_ = 0;
  int retryTicksLeft_ = 0;
  int retryTag_ = 0;
  std::function<void(int tag, int button)> retryCallback_;
};

}  // namespace net
