/*
 * Answers ladder requests from storage and pays out the period before the current one. A readable
 * request first has that period closed, which turns its final places into stored gift records;
 * giveGifts later turns the sender's own records into replies and granted gold. PacketEndpoint
 * runs these commands inside a storage transaction, and a false result travels up as Failed, so
 * the unit reports failure instead of committing half a payout.
 */
#include "server/LadderCommands.h"

#include "net/protocol/CommandIds.h"
#include "net/protocol/RankGifts.h"
#include "server/StatusCheck.h"

namespace server {

namespace cmd = net::protocol;

using namespace reply;

bool LadderCommands::closePeriod(std::uint32_t period, CommandContext& ctx) {
  // The claim comes before any gift is written, so a later caller stops here and the places are
  // not paid twice.
  if (!ctx.storage.claimPeriodClosing(period)) return true;  // closed before
  // The victory ladder pays nothing; the rob and slay ladders pay every place their tables hold.
  for (Ladder ladder : {Ladder::Rob, Ladder::Slay}) {
    // The cast goes through the plain number, so both enums must give a ladder the same value.
    const auto gifts = static_cast<net::protocol::GiftLadder>(static_cast<std::int32_t>(ladder));
    std::uint32_t rank = 0;
    for (const LadderRow& row : ctx.storage.ladder(ladder, period, net::protocol::kLastGiftRank)) {
      // Places count from 1 in row order, and before the zero check: if the second row pays
      // nothing, the third still has rank 3.
      ++rank;
      const std::int32_t amount = net::protocol::giftAmount(gifts, rank);
      if (amount == 0) continue;
      // Clan places reward every present member; the slay ladder rewards the player.
      const std::vector<std::uint32_t> winners =
          ladder == Ladder::Slay ? std::vector<std::uint32_t>{row.id} : ctx.storage.members(row.id);
      // Each winner gets the full amount, not a share: a clan place with three members makes three
      // records.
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
  // Stays at its defaults when the sender has no clan or the clan has no position in this period.
  LadderPosition own;
  if (const auto clanId = ctx.storage.clanOf(ctx.accountId)) {
    own = ctx.storage.position(ladder, ctx.period(), *clanId).value_or(LadderPosition{});
  }
  if (ladder == Ladder::Victory) {
    ctx.replies.add(cmd::reply::kRankVictory, entries(list(std::move(rows)), u(own.rank), f(own.value)));
  } else {
    ctx.replies.add(cmd::reply::kRankRob,
                    entries(list(std::move(rows)), u(own.rank), f(own.value), u(ctx.periodEnd())));
  }
}

void LadderCommands::slayLadder(CommandContext& ctx) {
  MsgPack::ElementVector rows;
  for (const LadderRow& row : ctx.storage.ladder(Ladder::Slay, ctx.period(), kLadderRows)) {
    // Flag 0 and three spaces are sent for a player without a clan or whose clan record is not
    // found.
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
  const LadderPosition own = ctx.storage.position(Ladder::Slay, ctx.period(), ctx.accountId).value_or(LadderPosition{});
  ctx.replies.add(cmd::reply::kRankSlay, entries(list(std::move(rows)), u(own.rank), f(own.value), u(ctx.periodEnd())));
}

CommandOutcome LadderCommands::ladders(int command, PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  r.u32(1);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  // Period 0 has no predecessor; without the first test, 0 - 1 would become 4294967295 in the
  // unsigned parameter.
  if (ctx.period() > 0 && !closePeriod(ctx.period() - 1, ctx)) return CommandOutcome::Failed;
  if (command == cmd::request::kRankVictory || command == cmd::request::kRankRob)
    clanLadder(command == cmd::request::kRankVictory ? Ladder::Victory : Ladder::Rob, ctx);
  if (command == cmd::request::kRankVictory) clanLadder(Ladder::Rob, ctx);
  if (command == cmd::request::kRankVictory || command == cmd::request::kRankSlay) slayLadder(ctx);
  if (command == cmd::request::kRankVictory && !giveGifts(ctx)) return CommandOutcome::Failed;
  return CommandOutcome::Answered;
}

// Closes the period itself because a caller need not come through ladders(); after ladders() the
// claim is already taken and that step does nothing.
bool LadderCommands::giveGifts(CommandContext& ctx) {
  if (ctx.period() > 0 && !closePeriod(ctx.period() - 1, ctx)) return false;
  for (const RankGiftRecord& gift : ctx.storage.pendingRankGifts(ctx.accountId)) {
    ctx.replies.add(cmd::reply::kRankGift,
                    entries(i(static_cast<std::int32_t>(gift.ladder)), u(gift.rank), i(gift.amount), u(0)));
    if (!ctx.storage.removeRankGift(gift.id)) return false;
    // The gold reaches the village once the player takes the gift: its next report may show it.
    const double gold = gift.amount;
    if (!StatusCheck::grant(
            ctx.accountId, [gold](simulation::rules::KnownGrants& g) { g.gold += gold; }, ctx))
      return false;
  }
  return true;
}

}  // namespace server
