#include "server/LadderCommands.h"

#include "server/StatusCheck.h"

namespace server {

using namespace reply;

std::int32_t LadderCommands::giftAmount(std::uint32_t rank) {
  if (rank == 1) return 1000;
  if (rank == 2) return 600;
  if (rank == 3) return 400;
  if (rank >= 4 && rank <= kLadderRows) return 200;
  return 0;
}

bool LadderCommands::closePeriod(std::uint32_t period, CommandContext& ctx) {
  if (!ctx.storage.claimPeriodClosing(period)) return true; // closed before
  for (Ladder ladder : {Ladder::Victory, Ladder::Rob, Ladder::Slay}) {
    std::uint32_t rank = 0;
    for (const LadderRow& row : ctx.storage.ladder(ladder, period, kLadderRows)) {
      ++rank;
      const std::int32_t amount = giftAmount(rank);
      // Clan places reward every present member; the slay ladder rewards the player.
      const std::vector<std::uint32_t> winners =
          ladder == Ladder::Slay ? std::vector<std::uint32_t>{row.id} : ctx.storage.members(row.id);
      for (std::uint32_t accountId : winners) {
        if (!ctx.storage.addRankGift({0, accountId, ladder, rank, amount, period})) return false;
      }
    }
  }
  return true;
}

void LadderCommands::clanLadder(Ladder ladder, CommandContext& ctx) {
  MsgPack::ElementVector rows;
  for (const LadderRow& row : ctx.storage.ladder(ladder, ctx.period(), kLadderRows)) {
    rows.push_back(list(entries(u(row.id), f(row.value))));
  }
  LadderPosition own;
  if (const auto clanId = ctx.storage.clanOf(ctx.accountId)) {
    own = ctx.storage.position(ladder, ctx.period(), *clanId).value_or(LadderPosition{});
  }
  if (ladder == Ladder::Victory) {
    ctx.replies.add(170, entries(list(std::move(rows)), u(own.rank), f(own.value)));
  } else {
    ctx.replies.add(186, entries(list(std::move(rows)), u(own.rank), f(own.value), u(ctx.periodEnd())));
  }
}

void LadderCommands::slayLadder(CommandContext& ctx) {
  MsgPack::ElementVector rows;
  for (const LadderRow& row : ctx.storage.ladder(Ladder::Slay, ctx.period(), kLadderRows)) {
    std::int32_t flag = 0;
    std::string shortForm = "   ";
    if (const auto clanId = ctx.storage.clanOf(row.id)) {
      if (const auto clan = ctx.storage.findClan(*clanId)) {
        flag = clan->flag;
        shortForm = clan->shortForm;
      }
    }
    rows.push_back(list(entries(u(row.id), f(row.value), i(flag), s(shortForm))));
  }
  const LadderPosition own =
      ctx.storage.position(Ladder::Slay, ctx.period(), ctx.accountId).value_or(LadderPosition{});
  ctx.replies.add(171, entries(list(std::move(rows)), u(own.rank), f(own.value), u(ctx.periodEnd())));
}

CommandOutcome LadderCommands::ladders(int command, PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  r.u32(1);
  if (!r.ok()) return CommandOutcome::Refused;
  if (ctx.period() > 0 && !closePeriod(ctx.period() - 1, ctx)) return CommandOutcome::Failed;
  if (command == 70 || command == 86) clanLadder(command == 70 ? Ladder::Victory : Ladder::Rob, ctx);
  if (command == 70) clanLadder(Ladder::Rob, ctx);
  if (command == 70 || command == 71) slayLadder(ctx);
  if (command == 70) {
    for (const RankGiftRecord& gift : ctx.storage.pendingRankGifts(ctx.accountId)) {
      ctx.replies.add(177, entries(i(static_cast<std::int32_t>(gift.ladder)), u(gift.rank), i(gift.amount), u(0)));
      if (!ctx.storage.removeRankGift(gift.id)) return CommandOutcome::Failed;
      // The gold reaches the village once the player takes the gift: its next report may show it.
      const double gold = gift.amount;
      if (!StatusCheck::grant(ctx.accountId, [gold](simulation::rules::KnownGrants& g) { g.gold += gold; }, ctx))
        return CommandOutcome::Failed;
    }
  }
  return CommandOutcome::Answered;
}

} // namespace server
