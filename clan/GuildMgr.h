// Everything the client knows about clans and other players: the own clan (id, leader, code,
// short form, flag, slogan version), the suggested clans, the own clan's members, the victory,
// rob and slay ladders with the own positions, caches of player names, clan names, flags, short
// forms and slogans with their times and expiry, the names still to be asked for, the challenge
// timers and the rank gifts waiting to be handed out. Sends the clan requests, takes the decoded
// replies, computes the clan bonus factor for the simulation and updates the cached ladders
// locally after a battle. Mirrors its state in the encrypted store.
//
// Owns its records (retained in its maps). Holds non-owning: the store, the clock, the player,
// the clan screen and the packet manager; an unset link is a no-op default. listener() is what
// the simulation and the managers beside this one (war, battle, hair) hold. Not for drawing (the
// clan screen). Main thread only.
#pragma once

#include "clan/Guild.h"
#include "clan/GuildLayerListener.h"
#include "clan/GuildPacket.h"
#include "clan/Member.h"
#include "clan/RankGift.h"
#include "clan/RankingPlayer.h"
#include "simulation/GuildListener.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace simulation {
class PlayerMgr;
}
namespace zkextension {
class EncryptMgr;
class UtilMgr;
}  // namespace zkextension

namespace clan {

class GuildMgr {
public:
  using DeviceClock = std::function<std::uint32_t()>;

  struct Services {
    zkextension::EncryptMgr* store = nullptr;     // none: nothing saved or read
    const zkextension::UtilMgr* clock = nullptr;  // none: the device clock
    simulation::PlayerMgr* player = nullptr;      // none: no bonus, gifts, alerts or indicator
    DeviceClock deviceClock;                      // empty: the system clock
  };

  static constexpr const char* kLoading = "Loading...";
  static constexpr std::int64_t kNameLife = 604800;       // a cached entry expires after this
  static constexpr std::int64_t kChallengeLife = 1000;    // a challenge timer is kept this long
  static constexpr std::uint32_t kRequestInterval = 300;  // ranking and own-clan requests
  static constexpr int kGold = 8;
  // Shown, before anything is taken or sent, when a clan action is asked for offline.
  static constexpr const char* kOffline = "Clans live on the game's server:\nplay online to found or join one.";

  static GuildMgr* sharedMgr();
  static void purgeMgr();

  explicit GuildMgr(Services services);
  ~GuildMgr();
  GuildMgr(const GuildMgr&) = delete;
  GuildMgr& operator=(const GuildMgr&) = delete;

  // --- Links (non-owning; nullptr restores the default) -----------------------------------
  void setGuildLayer(GuildLayerListener* layer);
  void setPacket(GuildPacket* packet);
  // The face the simulation and the managers beside this one use.
  simulation::GuildListener* listener() { return &link_; }

  // --- Requests ---------------------------------------------------------------------------
  void requestGuildList();
  bool requestRanking(bool force);
  void requestGuildInfo(bool force);
  void updateGuildSlogan(const std::string& slogan);
  void requestPendingName();
  void requestPendingClanName();
  void requestPendingClanSlogan();
  void addRequestName(std::uint32_t playerId);
  void addRequestClanName(std::uint32_t clanId);
  void addRequestClanSlogan(std::uint32_t clanId);
  void requestMissingGuildName();
  // Called at game load beside requestMissingGuildName. No rule names hairs the clan manager is
  // to fetch (hair downloads are the hair manager's, through its own noted ids), so it asks for
  // nothing.
  void requestMissingHair() {}

  // --- Clan operations ----------------------------------------------------------------------
  // Each one is a request to the server behind the loading cover. Offline (no connection to
  // send it on) it is refused with the kOffline message instead: false, nothing sent, no cover.
  bool isOnline() const { return packet_->isConnected(); }
  // `price` gold is taken when the server accepts the new clan (reply with its id), never for a
  // name the server refuses or a request that is not answered.
  bool createGuild(const std::string& name, const std::string& slogan, int flag, const std::string& shortForm,
                   double price = 0);
  bool applyGuild(std::uint32_t clanId);
  bool joinGuild(const std::string& code);
  bool quitGuild();
  bool kickMember(std::uint32_t playerId);
  // The gold a clan founding sent and not yet answered will take when the server accepts it.
  double getPendingCreatePrice() const { return createPrice_; }
  void showLoading();
  void hideLoading();

  // --- Replies --------------------------------------------------------------------------------
  void clearGuildList();
  void setClanInfo(std::uint32_t clanId, float win, float rob, float kill, std::int32_t memberCount,
                   std::uint32_t sloganVersion);
  void showGuild();
  void showGuildMember();
  void setVictoryRank(int rank, std::uint32_t clanId, float value);
  void setRobRank(int rank, std::uint32_t clanId, float value);
  void setSlayRank(int rank, std::uint32_t playerId, float value, int unused, int flag, const std::string& shortForm);
  void setMyVictoryRank(std::int32_t rank, float value, std::uint32_t periodEnd);
  void setMyRobRank(std::int32_t rank, float value, std::uint32_t periodEnd);
  void setMySlayRank(std::int32_t rank, float value, std::uint32_t periodEnd);
  void addRankGift(std::int32_t ladder, std::uint32_t rank, std::int32_t amount);
  void setGuildMemberID(std::uint32_t playerId);
  void setClanBasicInfo(std::uint32_t clanId, std::uint32_t leaderId, std::uint32_t sloganVersion,
                        const std::string& code);
  void setMemberInfoCount(int count);
  void setGuildMember(std::uint32_t playerId, float victories, float rob, float kills);
  void completeMyGuildInfo();
  void setGuildName(std::uint32_t clanId, const std::string& name, const std::string& shortForm, int flag);
  void setGuildMemberName(std::uint32_t playerId, const std::string& name);
  void setGuildSlogan(std::uint32_t clanId, const std::string& slogan, std::uint32_t version);
  void setGuildSloganVersion(std::uint32_t clanId, std::uint32_t version);
  void updateSloganVersion(std::uint32_t version);
  void setGuildID(std::uint32_t clanId, const std::string& code);
  void joinGuildFail(std::uint32_t clanId, int code);
  // A kick, a departure or a slogan change the server refused (reply 200): nothing changed there,
  // so the marks of the request go, the cover goes, and the own clan is read again so the clan
  // page shows what the server holds.
  void requestRefused();
  void createGuildError(int code);

  // --- Queries ----------------------------------------------------------------------------------
  std::uint32_t getGuildID() const { return clanId_; }
  std::uint32_t getLeaderID() const { return leaderId_; }
  bool isLeader();
  std::string getClanCode() const { return clanCode_; }
  const std::string& getShorten() const { return shortForm_; }
  int getFlag() const { return flag_; }
  std::uint32_t getSloganVersion() const { return sloganVersion_; }
  double getMemberRate() const;
  double getRobRankRate() const;
  double getSlayRankRate() const;
  std::int32_t getVictoryRank() const { return victoryRank_; }
  std::int32_t getRobRank() const { return robRank_; }
  std::int32_t getSlayRank() const { return slayRank_; }
  float getVictoryValue() const { return victoryValue_; }
  float getRobValue() const { return robValue_; }
  float getSlayValue() const { return slayValue_; }
  std::uint32_t getRobPeriodEnd() const { return robEnd_; }
  std::uint32_t getSlayPeriodEnd() const { return slayEnd_; }
  int getLadderResultCount() const { return ladderResults_; }
  Guild* getVictoryGuild(int rank) const;
  Guild* getRobGuild(int rank) const;
  RankingPlayer* getKillPlayer(int rank) const;
  std::vector<engine::RefPtr<Guild>> getSuggestGuildList();
  std::vector<engine::RefPtr<Member>> getMemberList() const;
  std::uint32_t getGuildListTime() const { return clanListTime_; }

  bool haveName(std::uint32_t playerId) const { return playerNames_.count(playerId) != 0; }
  bool haveGuildName(std::uint32_t clanId) const { return clanNames_.count(clanId) != 0; }
  bool haveGuildSlogan(std::uint32_t clanId) const { return slogans_.count(clanId) != 0; }
  std::string getMemberName(std::uint32_t playerId);
  std::string getGuildName(std::uint32_t clanId);
  std::string getGuildSlogan(std::uint32_t clanId);
  std::string getName();
  std::string getSlogan();
  std::string getGuildShorten(std::uint32_t clanId) const;
  int getGuildFlag(std::uint32_t clanId) const;
  std::uint32_t getChallengeTime(std::uint32_t playerId) const;
  std::uint32_t getChallengeGuildTime(std::uint32_t clanId) const;
  // The pending-lookup state of an id: -1 not pending, 0 still to be asked, 1 asked.
  int pendingName(std::uint32_t playerId) const;
  int pendingClanName(std::uint32_t clanId) const;
  int pendingClanSlogan(std::uint32_t clanId) const;
  bool isNamesDirty() const { return namesDirty_; }
  std::int32_t getNameTime(std::uint32_t playerId) const;
  std::int32_t getGuildNameTime(std::uint32_t clanId) const;
  std::int32_t getSloganTime(std::uint32_t clanId) const;
  std::size_t getGuildListSize() const { return clanList_.size(); }
  Guild* getListGuild(std::uint32_t clanId) const;

  // --- Timers, gifts and results ------------------------------------------------------------------
  void setChallengeTime(std::uint32_t playerId);
  void setChallengeGuildTime(std::uint32_t clanId);
  void clearChallengeTime(std::uint32_t playerId);
  void clearChallengeGuildTime(std::uint32_t clanId);
  std::size_t getRankGiftCount() const { return gifts_.size(); }
  RankGift* getRankGift() const { return gifts_.empty() ? nullptr : gifts_.front().get(); }
  const std::deque<engine::RefPtr<RankGift>>& getRankGifts() const { return gifts_; }
  void useRankGift();
  void addMyResult(int result, long robbed, long kills);
  void updateGuildRate();

  // --- Store ----------------------------------------------------------------------------------------
  void loadSave();
  void saveAllName();
  void saveGuildList();
  void saveSlogan();
  void saveChallengeTime();

private:
  // The simulation's and the other managers' view of this manager.
  class Link : public simulation::GuildListener {
  public:
    explicit Link(GuildMgr& mgr) : mgr_(mgr) {}
    void saveAllName() override { mgr_.saveAllName(); }
    void requestRanking(bool force) override { mgr_.requestRanking(force); }
    void loadSave() override { mgr_.loadSave(); }
    bool haveName(std::uint32_t id) override { return mgr_.haveName(id); }
    void addRequestName(std::uint32_t id) override { mgr_.addRequestName(id); }
    void setChallengeTime(std::uint32_t id) override { mgr_.setChallengeTime(id); }
    void setChallengeGuildTime(std::uint32_t id) override { mgr_.setChallengeGuildTime(id); }
    void addMyResult(int r, long robbed, long kills) override { mgr_.addMyResult(r, robbed, kills); }

  private:
    GuildMgr& mgr_;
  };

  std::uint32_t now() const;
  std::uint32_t deviceNow() const;
  std::uint32_t accountId() const { return packet_->getAccountId(); }
  void writeClanList();
  // True (and the kOffline message shown) when there is no connection to send a request on.
  bool refusedOffline();
  void storeClanId();

  Services services_;
  GuildLayerListener* layer_;
  GuildPacket* packet_;
  Link link_{*this};

  // Own clan.
  std::uint32_t clanId_ = 0;
  std::uint32_t leaderId_ = 0;
  std::uint32_t sloganVersion_ = 0;
  std::string clanCode_;
  std::string shortForm_;
  int flag_ = 0;
  std::string typedName_;
  std::string typedSlogan_;

  // Own positions.
  std::int32_t victoryRank_ = 0, robRank_ = 0, slayRank_ = 0;
  float victoryValue_ = 0.0f, robValue_ = 0.0f, slayValue_ = 0.0f;
  std::uint32_t victoryEnd_ = 0, robEnd_ = 0, slayEnd_ = 0;
  int ladderResults_ = 0;

  // Clan list and members.
  std::map<std::uint32_t, engine::RefPtr<Guild>> clanList_;
  std::uint32_t clanListTime_ = 0;
  std::map<std::uint32_t, engine::RefPtr<Member>> members_;
  int expectedMembers_ = 0;

  // Ladders by position 1, 2, ...
  std::map<int, engine::RefPtr<Guild>> victoryLadder_;
  std::map<int, engine::RefPtr<Guild>> robLadder_;
  std::map<int, engine::RefPtr<RankingPlayer>> slayLadder_;

  // Caches.
  std::map<std::uint32_t, std::string> playerNames_;
  std::map<std::uint32_t, std::int32_t> playerNameTimes_;
  std::map<std::uint32_t, std::string> clanNames_;
  std::map<std::uint32_t, int> clanFlags_;
  std::map<std::uint32_t, std::string> clanShortForms_;
  std::map<std::uint32_t, std::int32_t> clanNameTimes_;
  std::map<std::uint32_t, std::string> slogans_;
  std::map<std::uint32_t, std::uint32_t> sloganVersions_;
  std::map<std::uint32_t, std::int32_t> sloganTimes_;

  // Pending lookups: 0 still to be asked, 1 asked.
  std::map<std::uint32_t, int> pendingNames_;
  std::map<std::uint32_t, int> pendingClanNames_;
  std::map<std::uint32_t, int> pendingSlogans_;

  std::map<std::uint32_t, std::uint32_t> challengePlayers_;
  std::map<std::uint32_t, std::uint32_t> challengeClans_;
  std::deque<engine::RefPtr<RankGift>> gifts_;

  std::uint32_t lastInfoRequest_ = 0;
  std::uint32_t lastRankingRequest_ = 0;

  bool creating_ = false;
  double createPrice_ = 0;
  bool quitting_ = false;
  bool kicking_ = false;
  bool namesDirty_ = false;
};

}  // namespace clan
