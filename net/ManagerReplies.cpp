/*
 * Turns calls made by PacketMgr into calls on the manager that owns the data, mostly by plain
 * forwarding with the arguments in the same order. Managers are looked up afresh through
 * sharedMgr() whenever one is needed, so no pointer to one is kept between calls; the only state
 * is the loadGame_ callback. A few methods do more: hair ids are cast to long, guild membership is
 * derived from the guild id, connectionLost looks at the logo first, and loadGame runs the
 * callback if there is one.
 */
#include "net/ManagerReplies.h"

#include "clan/GuildMgr.h"
#include "hair/PixmanMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/WarMgr.h"

namespace net {

namespace {
// The reference is formed without a null test, so sharedMgr() must give a real object; the same
// holds for the two helpers below.
clan::GuildMgr& guild() {
  return *clan::GuildMgr::sharedMgr();
}
war::WarMgr& warMgr() {
  return *war::WarMgr::sharedMgr();
}
simulation::PlayerMgr& player() {
  return *simulation::PlayerMgr::sharedMgr();
}
}  // namespace

void ManagerReplies::setGuildMember(std::uint32_t id, float v, float r, float k) {
  guild().setGuildMember(id, v, r, k);
}
void ManagerReplies::completeMyGuildInfo() {
  guild().completeMyGuildInfo();
}
void ManagerReplies::guildRequestRefused() {
  guild().requestRefused();
}
void ManagerReplies::setGuildID(std::uint32_t clanId, const std::string& code) {
  guild().setGuildID(clanId, code);
}
void ManagerReplies::setGuildMemberName(std::uint32_t id, const std::string& name) {
  guild().setGuildMemberName(id, name);
}
void ManagerReplies::setGuildSloganVersion(std::uint32_t clanId, std::uint32_t version) {
  guild().setGuildSloganVersion(clanId, version);
}
void ManagerReplies::setVictoryRank(int place, std::uint32_t clanId, float value) {
  guild().setVictoryRank(place, clanId, value);
}
// end is passed on as the raw 32-bit number; no conversion to a time left is made here.
void ManagerReplies::setMyVictoryRank(std::int32_t rank, float value, std::uint32_t end) {
  guild().setMyVictoryRank(rank, value, end);
}
// The argument named unused is still forwarded in its place, so GuildMgr receives it like the
// others.
void ManagerReplies::setSlayRank(int place, std::uint32_t id, float value, int unused, int flag,
                                 const std::string& shortForm) {
  guild().setSlayRank(place, id, value, unused, flag, shortForm);
}
void ManagerReplies::setMySlayRank(std::int32_t rank, float value, std::uint32_t end) {
  guild().setMySlayRank(rank, value, end);
}
void ManagerReplies::setRobRank(int place, std::uint32_t clanId, float value) {
  guild().setRobRank(place, clanId, value);
}
void ManagerReplies::setMyRobRank(std::int32_t rank, float value, std::uint32_t end) {
  guild().setMyRobRank(rank, value, end);
}
void ManagerReplies::clearGuildList() {
  guild().clearGuildList();
}
void ManagerReplies::setClanInfo(std::uint32_t clanId, float win, float rob, float kill, std::int32_t members,
                                 std::uint32_t sloganVersion) {
  guild().setClanInfo(clanId, win, rob, kill, members, sloganVersion);
}
void ManagerReplies::saveGuildList() {
  guild().saveGuildList();
}
void ManagerReplies::showGuild() {
  guild().showGuild();
}
void ManagerReplies::setGuildMemberID(std::uint32_t id) {
  guild().setGuildMemberID(id);
}
void ManagerReplies::setClanBasicInfo(std::uint32_t clanId, std::uint32_t leaderId, std::uint32_t sloganVersion,
                                      const std::string& code) {
  guild().setClanBasicInfo(clanId, leaderId, sloganVersion, code);
}
void ManagerReplies::setMemberInfoCount(int count) {
  guild().setMemberInfoCount(count);
}
void ManagerReplies::setGuildName(std::uint32_t clanId, const std::string& name, const std::string& shortForm,
                                  int flag) {
  guild().setGuildName(clanId, name, shortForm, flag);
}
void ManagerReplies::addRankGift(std::int32_t ladder, std::uint32_t rank, std::int32_t amount) {
  guild().addRankGift(ladder, rank, amount);
}
void ManagerReplies::createGuildError(int code) {
  guild().createGuildError(code);
}
void ManagerReplies::joinGuildFail(std::uint32_t clanId, int code) {
  guild().joinGuildFail(clanId, code);
}
void ManagerReplies::updateSloganVersion(std::uint32_t version) {
  guild().updateSloganVersion(version);
}
void ManagerReplies::setGuildSlogan(std::uint32_t clanId, const std::string& slogan, std::uint32_t version) {
  guild().setGuildSlogan(clanId, slogan, version);
}
void ManagerReplies::requestGuildList() {
  guild().requestGuildList();
}
void ManagerReplies::requestRanking(bool force) {
  guild().requestRanking(force);
}
// PacketMgr::flushPacket calls this and the next two on each run without asking whether anything
// is pending, so that test is left to GuildMgr.
void ManagerReplies::requestPendingClanName() {
  guild().requestPendingClanName();
}
void ManagerReplies::requestPendingName() {
  guild().requestPendingName();
}
void ManagerReplies::requestPendingClanSlogan() {
  guild().requestPendingClanSlogan();
}
// Id 0 stands for no guild. Start-up sequence 3 in PacketMgr relies on this: with 0 it ends after
// the offline attacks reply, otherwise it goes on to wait for a victory ranking.
bool ManagerReplies::isInGuild() {
  return guild().getGuildID() != 0;
}

void ManagerReplies::createWarTarget(std::uint32_t id, double army, int flag, const std::string& shortForm) {
  warMgr().createWarTarget(id, army, flag, shortForm);
}
void ManagerReplies::addWarTargetItem(std::uint32_t id, int itemId, double count) {
  warMgr().addWarTargetItem(id, itemId, count);
}
bool ManagerReplies::completeWarTarget(std::uint32_t id) {
  return warMgr().completeWarTarget(id);
}
void ManagerReplies::runLayerRefresh() {
  warMgr().runLayerRefresh();
}
void ManagerReplies::requestBattleSuccess() {
  warMgr().requestBattleSuccess();
}
void ManagerReplies::requestBattleFail() {
  warMgr().requestBattleFail();
}
void ManagerReplies::createResultWarTarget(std::uint32_t id, double army, std::int32_t attackTime, int flag,
                                           const std::string& shortForm) {
  warMgr().createResultWarTarget(id, army, attackTime, flag, shortForm);
}
void ManagerReplies::addResultWarTargetItem(std::uint32_t id, int itemId, double count) {
  warMgr().addResultWarTargetItem(id, itemId, count);
}
// army is a 32-bit integer here and follows shortForm, while createWarTarget and
// createResultWarTarget take it as a double straight after the id.
void ManagerReplies::offlineBattleResult(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm,
                                         std::int32_t army, bool win) {
  warMgr().offlineBattleResult(id, time, flag, shortForm, army, win);
}
void ManagerReplies::getNewWarTarget() {
  warMgr().getNewWarTarget();
}

// The hair manager works with ids of type long, hence the casts here and below. With a 64-bit long
// the full unsigned range keeps its value, so 4294967295 stays 4294967295.
void ManagerReplies::addPixmanHair(int level, std::uint32_t hairId, int width, int height, int x, int y,
                                   const std::vector<int>& cells) {
  hair::PixmanMgr::sharedMgr()->addPixmanHair(level, static_cast<long>(hairId), width, height, x, y, cells);
}
void ManagerReplies::setHairID(std::uint32_t hairId) {
  hair::PixmanMgr::sharedMgr()->setHairID(static_cast<long>(hairId));
}
void ManagerReplies::addTradeHair(std::uint32_t hairId, std::uint32_t ownerId) {
  hair::PixmanMgr::sharedMgr()->addTradeHair(static_cast<long>(hairId), static_cast<long>(ownerId));
}
// The interface reports an int, so the manager's result is reduced to exactly 1 or 0.
int ManagerReplies::completeAddTradeHair() {
  return hair::PixmanMgr::sharedMgr()->completeAddTradeHair() ? 1 : 0;
}
void ManagerReplies::setExchangeRate(int code, float rate) {
  hair::PixmanMgr::sharedMgr()->setExchangeRate(code, rate);
}

void ManagerReplies::hideLoading() {
  player().screen().hideLoading();
}
// While the logo is showing, the loading cover is left as it is, so a failure during that phase
// does not change what lies under the logo. PacketMgr::ticketRefused calls hideLoading directly
// and so skips this test.
void ManagerReplies::connectionLost() {
  if (!player().screen().isLogoShowing()) player().screen().hideLoading();
}
void ManagerReplies::hideLogo() {
  player().screen().hideLogo();
}
void ManagerReplies::maintenance() {
  player().screen().maintenance();
}
void ManagerReplies::updateName() {
  player().updateName();
}
void ManagerReplies::sendInfo() {
  player().sendInfo();
}
// PacketMgr::setTimeStamp calls this each time it sets the server time, so the registered callback
// has to cope with being run more than once.
void ManagerReplies::loadGame() {
  if (loadGame_) loadGame_();
}

}  // namespace net
