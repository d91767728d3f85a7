#include "server/GameService.h"

#include "server/AccountCommands.h"
#include "server/ClanCommands.h"
#include "server/HairCommands.h"
#include "server/LadderCommands.h"
#include "server/PayloadReader.h"
#include "server/RefusalReply.h"
#include "server/StatusCheck.h"
#include "server/StatusCommands.h"
#include "server/TradeCommands.h"
#include "server/WarCommands.h"

#include "net/protocol/CommandIds.h"

namespace server {

namespace cmd = net::protocol;

CommandOutcome GameService::handle(int command, const MsgPack::Element* payload, CommandContext& ctx) {
  const std::size_t answersBefore = ctx.replies.size();
  const std::size_t notesBefore = ctx.refusals.size();
  ctx.command = command;
  const CommandOutcome outcome = run(command, payload, ctx);
  if (outcome == CommandOutcome::Refused || outcome == CommandOutcome::Unknown) {
    // Every request the server will not run still gets an answer the client acts on, so no
    // screen waits for ever (once: a refusal that answered itself, as the rule checks' refusals
    // do, is not answered again). A ticket request refused gets the general refusal naming it.
    if (ctx.replies.size() == answersBefore) RefusalReply::add(command, ctx.replies);
    // Each refusal is logged with its reason; a handler that gave none is named as such, so the
    // gap shows in the log.
    if (ctx.refusals.size() == notesBefore)
      ctx.refuse(outcome == CommandOutcome::Unknown ? "a request the server does not know" : "no reason given");
  }
  return outcome;
}

CommandOutcome GameService::run(int command, const MsgPack::Element* payload, CommandContext& ctx) {
  if (!payload || payload->getType() != MsgPack::ElementType::Array) return ctx.refuse("a payload that is not a list");
  PayloadReader r(payload->getElementsVector());
  if (isTicketRequest(command)) return AccountCommands::requestTicket(command, r, ctx);
  if (command == cmd::request::kCreateAccount) return AccountCommands::createAccount(r, ctx);

  // Everything else acts for the account the ticket is bound to, and says so first.
  if (ctx.accountId == 0) return ctx.refuse("a request before the ticket has an account");
  PayloadReader head(payload->getElementsVector());
  if (head.u32(0) != ctx.accountId || !head.ok()) return ctx.refuse("a request for another account");

  if (command >= cmd::request::kHairShapeFirst && command <= cmd::request::kHairShapeLast)
    return HairCommands::upload(command, r, ctx);
  switch (command) {
    case cmd::request::kDeviceInfo:
      return AccountCommands::deviceInfo(r, ctx);
    case cmd::request::kUpdateName:
      return AccountCommands::updateName(r, ctx);
    case cmd::request::kHairData:
      return HairCommands::download(r, ctx);
    case cmd::request::kRankVictory:
    case cmd::request::kRankSlay:
    case cmd::request::kRankRob:
      return LadderCommands::ladders(command, r, ctx);
    case cmd::request::kClanList:
      return ClanCommands::clanList(r, ctx);
    case cmd::request::kClanMember:
      return ClanCommands::ownClan(r, ctx);
    case cmd::request::kClanName:
      return ClanCommands::clanName(r, ctx);
    case cmd::request::kMemberName:
      return ClanCommands::playerName(r, ctx);
    case cmd::request::kBattlePlayer:
      return WarCommands::target(r, ctx);
    case cmd::request::kPlayerStatus: {
      const CommandOutcome outcome = StatusCommands::sendStatus(r, ctx);
      if (outcome != CommandOutcome::Answered) return outcome;
      // A playing client reports every few minutes: attacks on it, its rank gifts and current
      // rates go along.
      if (!WarCommands::deliverOnlineAttacks(ctx) || !LadderCommands::giveGifts(ctx)) return CommandOutcome::Failed;
      TradeCommands::addRates(ctx);
      return outcome;
    }
    case cmd::request::kPlayerItems:
      return StatusCommands::sendItems(r, ctx);
    case cmd::request::kCreateClan:
      return ClanCommands::createClan(r, ctx);
    case cmd::request::kJoinClanById:
      return ClanCommands::joinById(r, ctx);
    case cmd::request::kJoinClanByCode:
      return ClanCommands::joinByCode(r, ctx);
    case cmd::request::kKickClan:
      return ClanCommands::kick(r, ctx);
    case cmd::request::kUpdateSlogan:
      return ClanCommands::updateSlogan(r, ctx);
    case cmd::request::kClanSlogan:
      return ClanCommands::slogan(r, ctx);
    case cmd::request::kBuyItem:
      return TradeCommands::buyItem(r, ctx);
    case cmd::request::kBattleResults:
      return WarCommands::onlineResults(r, ctx);
    case cmd::request::kSendBattleResult:
      return WarCommands::battleResult(r, ctx);
    case cmd::request::kBattleResultsOffline:
      return WarCommands::offlineResults(r, ctx);
    case cmd::request::kBattleRequest:
      return WarCommands::battleRequest(r, ctx);
    case cmd::request::kMemberInfo:
      return ClanCommands::memberInfo(r, ctx);
    case cmd::request::kTradeHair:
      return HairCommands::tradeList(r, ctx);
    case cmd::request::kItemRate:
      return TradeCommands::rates(r, ctx);
    default:
      return CommandOutcome::Unknown;
  }
}

CommandOutcome GameService::finishPacket(CommandContext& ctx) {
  return ctx.rules ? StatusCheck::finishPacket(ctx) : CommandOutcome::Answered;
}

}  // namespace server
