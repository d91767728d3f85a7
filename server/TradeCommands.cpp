#include "server/TradeCommands.h"

#include "server/StatusCommands.h"

#include "net/protocol/CommandIds.h"

namespace server {

namespace cmd = net::protocol;

using namespace reply;

namespace {

// What a trade gives: a boost or resource code (247..254) or a catalogue item.
bool validGoods(std::int32_t type) {
  return (type >= 247 && type <= 254) || (type >= 0 && type <= StatusCommands::kMaxItemId);
}

// What a trade is paid with: population, food, water, production or gold.
bool validPayment(std::int32_t type) { return type >= 250 && type <= 254; }

bool validAmount(double v) { return v >= 0 && v <= StatusCommands::kMaxAmount; }

} // namespace

CommandOutcome TradeCommands::buyItem(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(6);
  TradeRecord t;
  t.accountId = ctx.accountId;
  r.u32(1);
  t.type = r.i32(2);
  t.count = r.real(3);
  t.sourceType = r.i32(4);
  t.sourceCount = r.real(5);
  t.time = ctx.now;
  if (!r.ok() || !validGoods(t.type) || !validPayment(t.sourceType) || !validAmount(t.count) ||
      !validAmount(t.sourceCount))
    return CommandOutcome::Refused;
  if (!ctx.storage.addTrade(t)) return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kItemBought, entries(i(0)));
  return CommandOutcome::Answered;
}

void TradeCommands::addRates(CommandContext& ctx) {
  const auto& rates = ctx.settings.exchangeRates;
  ctx.replies.add(cmd::reply::kExchangeRates, entries(f(rates[0]), f(rates[1]), f(rates[2]), list({})));
}

CommandOutcome TradeCommands::rates(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  r.u32(1);
  if (!r.ok()) return CommandOutcome::Refused;
  addRates(ctx);
  return CommandOutcome::Answered;
}

} // namespace server
