// PacketReplies on the process's managers: GuildMgr, WarMgr, PixmanMgr and PlayerMgr (each
// created on first use), and the logic driver's load registered with setLoadGame by the
// application (the network layer sits below it). A load asked for before one is registered is
// dropped.
#pragma once

#include "net/PacketReplies.h"

#include <functional>

namespace net {

// PacketMgr reaches this class through a PacketReplies pointer and uses it when its services name
// no other target. The shared instance comes from PacketMgr::managerReplies() and is not tied to
// one PacketMgr. A new reply needs a virtual in PacketReplies, an override here and a forwarding
// body in the source file.
class ManagerReplies : public PacketReplies {
public:
  // Replaces the callback registered before; an empty function unregisters it. Register before the
  // first server time arrives, since a dropped load is not replayed later. What the callable
  // captures must stay valid while it is registered, because the shared instance lives until the
  // process exits.
  void setLoadGame(std::function<void()> load) { loadGame_ = std::move(load); }

  void setGuildMember(std::uint32_t id, float victories, float rob, float kills) override;
  void completeMyGuildInfo() override;
  void guildRequestRefused() override;
  void setGuildID(std::uint32_t clanId, const std::string& code) override;
  void setGuildMemberName(std::uint32_t id, const std::string& name) override;
  void setGuildSloganVersion(std::uint32_t clanId, std::uint32_t version) override;
  void setVictoryRank(int place, std::uint32_t clanId, float value) override;
  void setMyVictoryRank(std::int32_t rank, float value, std::uint32_t periodEnd) override;
  void setSlayRank(int place, std::uint32_t playerId, float value, int unused, int flag,
                   const std::string& shortForm) override;
  void setMySlayRank(std::int32_t rank, float value, std::uint32_t periodEnd) override;
  void setRobRank(int place, std::uint32_t clanId, float value) override;
  void setMyRobRank(std::int32_t rank, float value, std::uint32_t periodEnd) override;
  void clearGuildList() override;
  void setClanInfo(std::uint32_t clanId, float win, float rob, float kill, std::int32_t members,
                   std::uint32_t sloganVersion) override;
  void saveGuildList() override;
  void showGuild() override;
  void setGuildMemberID(std::uint32_t id) override;
  void setClanBasicInfo(std::uint32_t clanId, std::uint32_t leaderId, std::uint32_t sloganVersion,
                        const std::string& code) override;
  void setMemberInfoCount(int count) override;
  void setGuildName(std::uint32_t clanId, const std::string& name, const std::string& shortForm, int flag) override;
  void addRankGift(std::int32_t ladder, std::uint32_t rank, std::int32_t amount) override;
  void createGuildError(int code) override;
  void joinGuildFail(std::uint32_t clanId, int code) override;
  void updateSloganVersion(std::uint32_t version) override;
  void setGuildSlogan(std::uint32_t clanId, const std::string& slogan, std::uint32_t version) override;
  void requestGuildList() override;
  // PacketMgr passes false when start-up sequence 2 asks for the ranking.
  void requestRanking(bool force) override;
  void requestPendingClanName() override;
  void requestPendingName() override;
  void requestPendingClanSlogan() override;
  bool isInGuild() override;

  void createWarTarget(std::uint32_t id, double armySize, int flag, const std::string& shortForm) override;
  void addWarTargetItem(std::uint32_t id, int itemId, double count) override;
  bool completeWarTarget(std::uint32_t id) override;
  void runLayerRefresh() override;
  void requestBattleSuccess() override;
  void requestBattleFail() override;
  void createResultWarTarget(std::uint32_t id, double armySize, std::int32_t attackTime, int flag,
                             const std::string& shortForm) override;
  void addResultWarTargetItem(std::uint32_t id, int itemId, double count) override;
  void offlineBattleResult(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm,
                           std::int32_t armySize, bool win) override;
  void getNewWarTarget() override;

  void addPixmanHair(int level, std::uint32_t hairId, int width, int height, int x, int y,
                     const std::vector<int>& cells) override;
  void setHairID(std::uint32_t hairId) override;
  void addTradeHair(std::uint32_t hairId, std::uint32_t ownerId) override;
  int completeAddTradeHair() override;
  void setExchangeRate(int code, float rate) override;

  void hideLoading() override;
  // Called by PacketMgr's connection alert, after the transport has been paused.
  void connectionLost() override;
  // Called when sequence 2 ends, with the sequence state already back at 0.
  void hideLogo() override;
  void maintenance() override;
  void updateName() override;
  // Called when sequence 3 takes the offline attacks reply, before isInGuild decides whether that
  // sequence goes on.
  void sendInfo() override;
  void loadGame() override;

private:
  // Empty until setLoadGame is called. Calling an empty std::function throws
  // std::bad_function_call, which is why loadGame tests it first.
  std::function<void()> loadGame_;
};

}  // namespace net
