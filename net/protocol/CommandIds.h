// CommandIds: the numbers of the game protocol's commands, written once for the client and the
// server: request ids (client to server, 1 to 95), reply ids (server to client, 101 to 200, and
// the transport's 255), the error codes that travel inside the clan replies, and which reply
// answers a request the server refuses. Plain constants and one pure function; no state.
//
// Not for: payload layouts (PacketMgr builds and reads them; the server's command handlers),
// sealing choices (ProtocolChoices).
#pragma once

#include <cstdint>

namespace net::protocol {

namespace request {
inline constexpr std::int32_t kTicketBefore = 1;  // a ticket before the account exists
inline constexpr std::int32_t kTicketAfter = 10;  // a ticket for the account
inline constexpr std::int32_t kDeviceInfo = 14;
inline constexpr std::int32_t kHairShapeFirst = 41;  // 41..48: the own hair, one id per size class
inline constexpr std::int32_t kHairShapeLast = 48;
inline constexpr std::int32_t kHairData = 49;
inline constexpr std::int32_t kCreateAccount = 50;  // the only request for the account server
inline constexpr std::int32_t kUpdateName = 60;
inline constexpr std::int32_t kRankVictory = 70;
inline constexpr std::int32_t kRankSlay = 71;
inline constexpr std::int32_t kClanList = 72;
inline constexpr std::int32_t kClanMember = 73;
inline constexpr std::int32_t kClanName = 74;
inline constexpr std::int32_t kMemberName = 75;
inline constexpr std::int32_t kBattlePlayer = 76;
inline constexpr std::int32_t kPlayerStatus = 77;
inline constexpr std::int32_t kPlayerItems = 78;
inline constexpr std::int32_t kCreateClan = 79;
inline constexpr std::int32_t kJoinClanById = 80;
inline constexpr std::int32_t kJoinClanByCode = 81;
inline constexpr std::int32_t kKickClan = 82;  // also leaving: the own id as the player
inline constexpr std::int32_t kUpdateSlogan = 83;
inline constexpr std::int32_t kClanSlogan = 84;
inline constexpr std::int32_t kBuyItem = 85;
inline constexpr std::int32_t kRankRob = 86;
inline constexpr std::int32_t kBattleResults = 87;
inline constexpr std::int32_t kSendBattleResult = 88;
inline constexpr std::int32_t kBattleResultsOffline = 90;
inline constexpr std::int32_t kBattleRequest = 91;
inline constexpr std::int32_t kMemberInfo = 92;
inline constexpr std::int32_t kTradeHair = 93;
inline constexpr std::int32_t kBuyHair = 94;
inline constexpr std::int32_t kItemRate = 95;
}  // namespace request

namespace reply {
inline constexpr std::int32_t kTicket = 101;
inline constexpr std::int32_t kRecheckVersion = 102;
inline constexpr std::int32_t kMemberScores = 132;
inline constexpr std::int32_t kNotInClan = 133;
inline constexpr std::int32_t kUnnamedPlayer = 135;
inline constexpr std::int32_t kTargetItems = 136;
inline constexpr std::int32_t kResultTargetItems = 137;
inline constexpr std::int32_t kSloganVersion = 140;
inline constexpr std::int32_t kHairShapeFirst = 141;  // 141..148, as the requests 41..48
inline constexpr std::int32_t kHairShapeLast = 148;
inline constexpr std::int32_t kOwnHairId = 149;
inline constexpr std::int32_t kAccount = 151;
inline constexpr std::int32_t kNameResult = 160;
inline constexpr std::int32_t kRankVictory = 170;
inline constexpr std::int32_t kRankSlay = 171;
inline constexpr std::int32_t kClanList = 172;
inline constexpr std::int32_t kOwnClan = 173;
inline constexpr std::int32_t kClanName = 174;
inline constexpr std::int32_t kMemberName = 175;
inline constexpr std::int32_t kWarTarget = 176;
inline constexpr std::int32_t kRankGift = 177;
inline constexpr std::int32_t kCreateClan = 179;
inline constexpr std::int32_t kJoinClanById = 180;
inline constexpr std::int32_t kJoinClanByCode = 181;
inline constexpr std::int32_t kLeftClan = 182;
inline constexpr std::int32_t kSloganUpdated = 183;
inline constexpr std::int32_t kClanSlogan = 184;
inline constexpr std::int32_t kItemBought = 185;
inline constexpr std::int32_t kRankRob = 186;
inline constexpr std::int32_t kAttack = 187;
inline constexpr std::int32_t kBattleResultTaken = 188;
inline constexpr std::int32_t kOfflineAttacks = 190;
inline constexpr std::int32_t kBattlePermission = 191;
inline constexpr std::int32_t kTradeHairs = 193;
inline constexpr std::int32_t kHairTaken = 194;
inline constexpr std::int32_t kExchangeRates = 195;
// The answer to a request the server refuses when the request has no failure form of its own:
// [i refused request id]. The client takes its loading cover down.
inline constexpr std::int32_t kRefused = 200;
// Not a reply: the transport posts the same packet again.
inline constexpr std::int32_t kRetry = 255;
}  // namespace reply

// Error codes of reply 179 (clan founding); 0 is success.
namespace createClanError {
inline constexpr std::int32_t kNameTaken = 1;
inline constexpr std::int32_t kBadFlag = 2;
inline constexpr std::int32_t kAlreadyInClan = 3;
inline constexpr std::int32_t kBadText = 4;    // a name, short form or slogan the rules refuse
inline constexpr std::int32_t kFeeUnpaid = 5;  // the village cannot have the founding fee
}  // namespace createClanError

// Error codes of replies 180 and 181 (joining); 0 is success.
namespace joinClanError {
inline constexpr std::int32_t kFull = 1;
inline constexpr std::int32_t kCodeNotFound = 2;
inline constexpr std::int32_t kNoSuchClan = 3;
inline constexpr std::int32_t kInAnotherClan = 4;
}  // namespace joinClanError

// The reply that tells the client a request was refused: the request's own failure reply where
// it has one (a name refused: 160 with result 0; a clan not founded: 179; a join refused: 180 or
// 181; a battle not permitted: 191 with 0), else kRefused. A ticket request refused (1 or 10)
// gets kRefused naming it as well: the client then stops asking and shows its connection alert.
constexpr std::int32_t refusalReply(std::int32_t requestId) {
  switch (requestId) {
    case request::kUpdateName:
      return reply::kNameResult;
    case request::kCreateClan:
      return reply::kCreateClan;
    case request::kJoinClanById:
      return reply::kJoinClanById;
    case request::kJoinClanByCode:
      return reply::kJoinClanByCode;
    case request::kBattleRequest:
      return reply::kBattlePermission;
    default:
      return reply::kRefused;
  }
}

}  // namespace net::protocol
