// Everything the command catalogue's reply handlers and start-up sequences call on the game's
// managers: the clan manager's replies and requests, the war manager's replies, the hair
// manager's replies, the player manager's loading, logo, maintenance and name steps, and the
// logic driver's load. ManagerReplies forwards each to the process's manager; tests record them.
// The defaults do nothing (and report no clan, no refresh, complete trade hairs).
#pragma once

#include "net/HairReplies.h"

#include <cstdint>
#include <string>

namespace net {

class PacketReplies : public HairReplies {
public:
  // --- Clan (GuildMgr) ---
  virtual void setGuildMember(std::uint32_t id, float victories, float rob, float kills) {
    (void)id;
    (void)victories;
    (void)rob;
    (void)kills;
  }
  virtual void completeMyGuildInfo() {}
  // The server refused a kick, a departure or a slogan change (reply 200 naming 82 or 83).
  virtual void guildRequestRefused() {}
  virtual void setGuildID(std::uint32_t clanId, const std::string& code) {
    (void)clanId;
    (void)code;
  }
  virtual void setGuildMemberName(std::uint32_t id, const std::string& name) {
    (void)id;
    (void)name;
  }
  virtual void setGuildSloganVersion(std::uint32_t clanId, std::uint32_t version) {
    (void)clanId;
    (void)version;
  }
  virtual void setVictoryRank(int place, std::uint32_t clanId, float value) {
    (void)place;
    (void)clanId;
    (void)value;
  }
  virtual void setMyVictoryRank(std::int32_t rank, float value, std::uint32_t periodEnd) {
    (void)rank;
    (void)value;
    (void)periodEnd;
  }
  virtual void setSlayRank(int place, std::uint32_t playerId, float value, int unused, int flag,
                           const std::string& shortForm) {
    (void)place;
    (void)playerId;
    (void)value;
    (void)unused;
    (void)flag;
    (void)shortForm;
  }
  virtual void setMySlayRank(std::int32_t rank, float value, std::uint32_t periodEnd) {
    (void)rank;
    (void)value;
    (void)periodEnd;
  }
  virtual void setRobRank(int place, std::uint32_t clanId, float value) {
    (void)place;
    (void)clanId;
    (void)value;
  }
  virtual void setMyRobRank(std::int32_t rank, float value, std::uint32_t periodEnd) {
    (void)rank;
    (void)value;
    (void)periodEnd;
  }
  virtual void clearGuildList() {}
  virtual void setClanInfo(std::uint32_t clanId, float win, float rob, float kill, std::int32_t members,
                           std::uint32_t sloganVersion) {
    (void)clanId;
    (void)win;
    (void)rob;
    (void)kill;
    (void)members;
    (void)sloganVersion;
  }
  virtual void saveGuildList() {}
  virtual void showGuild() {}
  virtual void setGuildMemberID(std::uint32_t id) { (void)id; }
  virtual void setClanBasicInfo(std::uint32_t clanId, std::uint32_t leaderId, std::uint32_t sloganVersion,
                                const std::string& code) {
    (void)clanId;
    (void)leaderId;
    (void)sloganVersion;
    (void)code;
  }
  virtual void setMemberInfoCount(int count) { (void)count; }
  virtual void setGuildName(std::uint32_t clanId, const std::string& name, const std::string& shortForm, int flag) {
    (void)clanId;
    (void)name;
    (void)shortForm;
    (void)flag;
  }
  virtual void addRankGift(std::int32_t ladder, std::uint32_t rank, std::int32_t amount) {
    (void)ladder;
    (void)rank;
    (void)amount;
  }
  virtual void createGuildError(int code) { (void)code; }
  virtual void joinGuildFail(std::uint32_t clanId, int code) {
    (void)clanId;
    (void)code;
  }
  virtual void updateSloganVersion(std::uint32_t version) { (void)version; }
  virtual void setGuildSlogan(std::uint32_t clanId, const std::string& slogan, std::uint32_t version) {
    (void)clanId;
    (void)slogan;
    (void)version;
  }
  virtual void requestGuildList() {}
  virtual void requestRanking(bool force) { (void)force; }
  virtual void requestPendingClanName() {}
  virtual void requestPendingName() {}
  virtual void requestPendingClanSlogan() {}
  virtual bool isInGuild() { return false; }

  // --- War (WarMgr) ---
  virtual void createWarTarget(std::uint32_t id, double armySize, int flag, const std::string& shortForm) {
    (void)id;
    (void)armySize;
    (void)flag;
    (void)shortForm;
  }
  virtual void addWarTargetItem(std::uint32_t id, int itemId, double count) {
    (void)id;
    (void)itemId;
    (void)count;
  }
  virtual bool completeWarTarget(std::uint32_t id) {
    (void)id;
    return false;
  }
  virtual void runLayerRefresh() {}
  virtual void requestBattleSuccess() {}
  virtual void requestBattleFail() {}
  virtual void createResultWarTarget(std::uint32_t id, double armySize, std::int32_t attackTime, int flag,
                                     const std::string& shortForm) {
    (void)id;
    (void)armySize;
    (void)attackTime;
    (void)flag;
    (void)shortForm;
  }
  virtual void addResultWarTargetItem(std::uint32_t id, int itemId, double count) {
    (void)id;
    (void)itemId;
    (void)count;
  }
  virtual void offlineBattleResult(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm,
                                   std::int32_t armySize, bool win) {
    (void)id;
    (void)time;
    (void)flag;
    (void)shortForm;
    (void)armySize;
    (void)win;
  }
  virtual void getNewWarTarget() {}

  // --- Player (PlayerMgr) and the logic driver ---
  virtual void hideLoading() {}
  // The connection alert is showing: the player is let go on playing (the loading cover of a
  // request in play goes; the logo screen keeps its own).
  virtual void connectionLost() {}
  virtual void hideLogo() {}
  virtual void maintenance() {}
  virtual void updateName() {}
  virtual void sendInfo() {}
  virtual void loadGame() {}
};

}  // namespace net
