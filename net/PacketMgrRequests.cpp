// PacketMgr's request methods: each builds its payload Array in the protocol's field order and
// queues it (command 50 on the account connection, every other on the game connection). Nothing
// is queued without an account, except the account creation, which is queued only without one.
#include "net/PacketMgr.h"
#include "net/protocol/CommandIds.h"

#include "net/msgpack/MsgPack.h"

#include "host/Host.h"

#include <algorithm>

namespace net {

namespace cmd = protocol;

namespace {
// Turns method arguments into MessagePack arrays and hands them to addPendingPacket with a command
// id. The one-letter helpers wrap single values, fields() lines them up and list() makes the
// array. queue() is the gate that requires an account, and every payload passing through it starts
// with acid_. createLiteAccount goes around that gate because it runs while there is no account
// yet. A field's position is its only label on the wire, so reordering arguments changes the
// message.
MsgPack::ElementPtr U(std::uint64_t v) {
  return MsgPack::Factory(static_cast<unsigned long long>(v));
}
MsgPack::ElementPtr I(std::int32_t v) {
  return MsgPack::gameInteger(v);
}
MsgPack::ElementPtr F(float v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr S(const std::string& v) {
  return MsgPack::Factory(v);
}
// Takes a double and sends it as an integer, for amounts kept with a fraction.
MsgPack::ElementPtr T(double v) {
  return MsgPack::truncatedInteger(v);
}
MsgPack::ElementPtr list(MsgPack::ElementVector entries) {
  return std::make_unique<MsgPack::Array>(std::move(entries));
}

// The fold pushes elements from left to right, so the argument order becomes the wire order even
// though C++ does not fix the order in which the arguments themselves are evaluated.
template <class... E>
MsgPack::ElementVector fields(E&&... elements) {
  MsgPack::ElementVector v;
  (v.push_back(std::forward<E>(elements)), ...);
  return v;
}

// [[i id, f amount] × n] over the first `count` pairs both vectors hold.
MsgPack::ElementPtr itemList(const std::vector<int>& ids, const std::vector<float>& amounts, std::size_t count) {
  // The shortest of the three limits wins: 3 ids, 2 amounts and a count of 5 give 2 pairs, so
  // neither vector is read past its end.
  const std::size_t n = std::min({count, ids.size(), amounts.size()});
  MsgPack::ElementVector items;
  for (std::size_t k = 0; k < n; ++k) items.push_back(list(fields(I(ids[k]), F(amounts[k]))));
  return list(std::move(items));
}

MsgPack::ElementPtr idList(const std::vector<std::uint32_t>& ids, int count) {
  // A negative count is raised to 0 before the cast; otherwise -1 would turn into a huge size and
  // select every id. A count of 5 with 3 ids gives 3.
  const std::size_t n = std::min(ids.size(), static_cast<std::size_t>(std::max(count, 0)));
  MsgPack::ElementVector out;
  for (std::size_t k = 0; k < n; ++k) out.push_back(U(ids[k]));
  return list(std::move(out));
}
}  // namespace

// Without an account the request is dropped silently and the caller gets no sign of it.
void PacketMgr::queue(std::int32_t id, MsgPack::ElementVector entries) {
  if (!haveAccount()) return;
  addPendingPacket(list(std::move(entries)), id);
}

void PacketMgr::sendHairShape(int index, int width, int height, int x, int y, const std::vector<int>& cells,
                              std::uint32_t a, std::uint32_t b, std::uint32_t c, int d) {
  if (index < 0 || index > 7 || width < 0 || height < 0) return;
  MsgPack::ElementVector grid;
  // Widened before multiplying so that the product cannot overflow int. The check above has to
  // come first, as a negative value would become enormous here.
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t k = 0; k < n; ++k) grid.push_back(I(k < cells.size() ? cells[k] : 0));
  // Two numbers share one integer: width 8 and height 3 give 131, x 2 and y 5 give 37. They split
  // back correctly only while height and y stay in 0..15.
  queue(cmd::request::kHairShapeFirst + index,
        fields(U(acid_), I(width * 16 + height), I(x * 16 + y), list(std::move(grid)), U(a), U(b), U(c), I(d)));
}

void PacketMgr::getHairShapeByID(int count, const std::vector<std::uint32_t>& ids) {
  queue(cmd::request::kHairData, fields(U(acid_), idList(ids, count)));
}

void PacketMgr::getHairShapeByID(int count, const std::vector<long>& ids) {
  std::vector<std::uint32_t> narrowed;
  narrowed.reserve(ids.size());
  // Keeps the low 32 bits, so an id held as a negative long gets its unsigned value back: -1
  // becomes 4294967295.
  for (long id : ids) narrowed.push_back(static_cast<std::uint32_t>(id));
  getHairShapeByID(count, narrowed);
}

// Calls addPendingPacket directly, since queue() would drop the request. The key comes from
// services_.uniqueKey if one is set, otherwise from the host. layoutType_ is sent with 128 added,
// so 1 goes out as 129.
void PacketMgr::createLiteAccount() {
  if (haveAccount()) return;
  const std::string key =
      services_.uniqueKey ? services_.uniqueKey() : host::current().getUniqueKey().value_or(std::string());
  addPendingPacket(list(fields(U(4), S(key), I(layoutType_ + 128))), cmd::request::kCreateAccount);
}

void PacketMgr::updateCharname(const std::string& name) {
  queue(cmd::request::kUpdateName, fields(U(acid_), S(name)));
}
void PacketMgr::getRankVictory() {
  queue(cmd::request::kRankVictory, fields(U(acid_), U(getTimeStamp())));
}
void PacketMgr::getRankSlay() {
  queue(cmd::request::kRankSlay, fields(U(acid_), U(getTimeStamp())));
}
void PacketMgr::getClanList() {
  queue(cmd::request::kClanList, fields(U(acid_), U(getTimeStamp())));
}
void PacketMgr::getClanMember(std::uint32_t value) {
  queue(cmd::request::kClanMember, fields(U(acid_), U(getTimeStamp()), U(value)));
}
// Here and in getClanMemberName the time stamp comes last, after the id, not straight after acid_.
void PacketMgr::getClanName(std::uint32_t clanId) {
  queue(cmd::request::kClanName, fields(U(acid_), U(clanId), U(getTimeStamp())));
}
void PacketMgr::getClanMemberName(std::uint32_t playerId) {
  queue(cmd::request::kMemberName, fields(U(acid_), U(playerId), U(getTimeStamp())));
}
// The request type goes out before the id, the reverse of the parameter order.
void PacketMgr::getBattlePlayer(std::uint32_t id, int requestType) {
  queue(cmd::request::kBattlePlayer, fields(U(acid_), U(getTimeStamp()), I(requestType), U(id)));
}

// Uses the time stamp stored in the report, not the current one, so the figures stay tied to the
// moment they were taken. The casts cut off fractions: 12.9 is sent as 12.
void PacketMgr::sendPlayerStatus(const simulation::PlayerStatusReport& r) {
  queue(cmd::request::kPlayerStatus,
        fields(U(acid_), U(r.timeStamp), T(r.population), T(r.water), T(r.food), T(r.production), T(r.faith),
               I(static_cast<std::int32_t>(r.happiness)), I(static_cast<std::int32_t>(r.morale)),
               I(static_cast<std::int32_t>(r.prayer)), I(static_cast<std::int32_t>(r.gold)), T(r.jobs[0]), T(r.jobs[1]),
               T(r.jobs[2]), T(r.jobs[3]), T(r.jobs[4])));
}

// The unnamed first argument is ignored. The time stamp is the caller's, and a negative count
// sends an empty list.
void PacketMgr::sendPlayerItem(int, const std::vector<int>& ids, const std::vector<float>& counts,
                               std::uint32_t timeStamp, int count) {
  queue(cmd::request::kPlayerItems,
        fields(U(acid_), U(timeStamp), itemList(ids, counts, static_cast<std::size_t>(std::max(count, 0)))));
}

void PacketMgr::createClan(const std::string& name, const std::string& shortForm, int flag, const std::string& slogan) {
  queue(cmd::request::kCreateClan, fields(U(acid_), U(getTimeStamp()), S(name), S(shortForm), I(flag), S(slogan)));
}
void PacketMgr::joinClanByID(std::uint32_t clanId) {
  queue(cmd::request::kJoinClanById, fields(U(acid_), U(getTimeStamp()), U(clanId)));
}
void PacketMgr::joinClanByInviteCode(const std::string& code) {
  queue(cmd::request::kJoinClanByCode, fields(U(acid_), U(getTimeStamp()), S(code)));
}
void PacketMgr::kickClan(std::uint32_t clanId, std::uint32_t playerId) {
  queue(cmd::request::kKickClan, fields(U(acid_), U(getTimeStamp()), U(clanId), U(playerId)));
}
// Leaving is a kick aimed at oneself, so the server sees the same command for both.
void PacketMgr::quitClan(std::uint32_t clanId) {
  kickClan(clanId, acid_);
}
void PacketMgr::updateClanSlogan(std::uint32_t clanId, const std::string& slogan) {
  queue(cmd::request::kUpdateSlogan, fields(U(acid_), U(getTimeStamp()), U(clanId), S(slogan)));
}
void PacketMgr::getClanSlogan(std::uint32_t clanId, std::uint32_t value) {
  queue(cmd::request::kClanSlogan, fields(U(acid_), U(getTimeStamp()), U(clanId), U(value)));
}
// The unnamed first argument is ignored; the time stamp sent is taken here.
void PacketMgr::buyItem(std::uint32_t, int type, float count, int sourceType, float sourceCount) {
  queue(cmd::request::kBuyItem, fields(U(acid_), U(getTimeStamp()), I(type), F(count), I(sourceType), F(sourceCount)));
}
void PacketMgr::getRankRob() {
  queue(cmd::request::kRankRob, fields(U(acid_), U(getTimeStamp())));
}
void PacketMgr::getBattleResult() {
  queue(cmd::request::kBattleResults, fields(U(acid_), U(getTimeStamp())));
}

// The time stamp goes out as a signed integer here, unlike in the other requests. value loses its
// fraction and must fit in 32 bits, as the cast is undefined beyond that. Passing ids.size() as
// the count leaves the shorter vector to set the number of pairs.
void PacketMgr::sendBattleResult(std::uint32_t target, double value, float a, float b, float soldiers,
                                 const std::vector<int>& ids, const std::vector<float>& counts) {
  queue(cmd::request::kSendBattleResult,
        fields(U(acid_), I(static_cast<std::int32_t>(getTimeStamp())), U(target), I(static_cast<std::int32_t>(value)),
               F(a), F(b), F(soldiers), itemList(ids, counts, ids.size())));
}

void PacketMgr::getBattleResultOffline() {
  queue(cmd::request::kBattleResultsOffline, fields(U(acid_), U(getTimeStamp())));
}
void PacketMgr::sendBattleRequest(std::uint32_t targetId) {
  queue(cmd::request::kBattleRequest, fields(U(acid_), U(targetId)));
}
// count may be smaller than the vector to send only its first ids; onOwnClan passes the full size
// of each group.
void PacketMgr::getClanMemberInfo(std::uint32_t clanId, int count, const std::vector<std::uint32_t>& ids) {
  queue(cmd::request::kMemberInfo, fields(U(acid_), U(clanId), idList(ids, count)));
}
void PacketMgr::getTradeHair(int value) {
  queue(cmd::request::kTradeHair, fields(U(acid_), U(getTimeStamp()), I(value)));
}
// Adds no time stamp of its own: after acid_ come only the caller's five values, in parameter
// order.
void PacketMgr::buyHair(std::uint32_t a, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t b) {
  queue(cmd::request::kBuyHair, fields(U(acid_), U(a), U(v1), U(v2), U(v3), U(b)));
}
void PacketMgr::getItemRate() {
  queue(cmd::request::kItemRate, fields(U(acid_), U(getTimeStamp())));
}

}  // namespace net
