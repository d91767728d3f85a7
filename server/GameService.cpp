#include "server/GameService.h"

#include "server/AccountCommands.h"
#include "server/ClanCommands.h"
#include "server/HairCommands.h"
#include "server/LadderCommands.h"
#include "server/PayloadReader.h"
#include "server/StatusCheck.h"
#include "server/StatusCommands.h"
#include "server/TradeCommands.h"
#include "server/WarCommands.h"

namespace server {

CommandOutcome GameService::handle(int command, const MsgPack::Element* payload, CommandContext& ctx) {
  if (!payload || payload->getType() != MsgPack::ElementType::Array) return CommandOutcome::Refused;
  PayloadReader r(payload->getElementsVector());
  if (isTicketRequest(command)) return AccountCommands::requestTicket(command, r, ctx);
  if (command == 50) return AccountCommands::createAccount(r, ctx);

  // Everything else acts for the account the ticket is bound to, and says so first.
  if (ctx.accountId == 0) return CommandOutcome::Refused;
  PayloadReader head(payload->getElementsVector());
  if (head.u32(0) != ctx.accountId || !head.ok()) return CommandOutcome::Refused;

  switch (command) {
    case 14: return AccountCommands::deviceInfo(r, ctx);
    case 60: return AccountCommands::updateName(r, ctx);
    case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48:
      return HairCommands::upload(command, r, ctx);
    case 49: return HairCommands::download(r, ctx);
    case 70: case 71: case 86: return LadderCommands::ladders(command, r, ctx);
    case 72: return ClanCommands::clanList(r, ctx);
    case 73: return ClanCommands::ownClan(r, ctx);
    case 74: return ClanCommands::clanName(r, ctx);
    case 75: return ClanCommands::playerName(r, ctx);
    case 76: return WarCommands::target(r, ctx);
    case 77: {
      const CommandOutcome outcome = StatusCommands::sendStatus(r, ctx);
      if (outcome != CommandOutcome::Answered) return outcome;
      // A playing client reports every few minutes: attacks on it and current rates go along.
      if (!WarCommands::deliverOnlineAttacks(ctx)) return CommandOutcome::Failed;
      TradeCommands::addRates(ctx);
      return outcome;
    }
    case 78: return StatusCommands::sendItems(r, ctx);
    case 79: return ClanCommands::createClan(r, ctx);
    case 80: return ClanCommands::joinById(r, ctx);
    case 81: return ClanCommands::joinByCode(r, ctx);
    case 82: return ClanCommands::kick(r, ctx);
    case 83: return ClanCommands::updateSlogan(r, ctx);
    case 84: return ClanCommands::slogan(r, ctx);
    case 85: return TradeCommands::buyItem(r, ctx);
    case 87: return WarCommands::onlineResults(r, ctx);
    case 88: return WarCommands::battleResult(r, ctx);
    case 90: return WarCommands::offlineResults(r, ctx);
    case 91: return WarCommands::battleRequest(r, ctx);
    case 92: return ClanCommands::memberInfo(r, ctx);
    case 93: return HairCommands::tradeList(r, ctx);
    case 95: return TradeCommands::rates(r, ctx);
    default: return CommandOutcome::Unknown;
  }
}

CommandOutcome GameService::finishPacket(CommandContext& ctx) {
  return ctx.rules ? StatusCheck::finishPacket(ctx) : CommandOutcome::Answered;
}

} // namespace server
