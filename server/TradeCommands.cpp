#include "server/TradeCommands.h"

#include "server/Refusals.h"
#include "server/RuleBook.h"
#include "server/StatusCheck.h"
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
bool validPayment(std::int32_t type) {
  return type >= 250 && type <= 254;
}

bool validAmount(double v) {
  return v >= 0 && v <= StatusCommands::kMaxAmount;
}

// The resource a trade code names (250 population, 251 food, 252 water, 253 production, 254
// gold), or -1.
int resourceOf(std::int32_t code) {
  switch (code) {
    case 250:
      return 0;
    case 251:
      return 1;
    case 252:
      return 3;
    case 253:
      return 2;
    case 254:
      return 8;
    default:
      return -1;
  }
}

// The most gold a trade can cost: the dearest boost.
constexpr double kDearestBoost = 10;

}  // namespace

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
    return ctx.refuse("a trade of goods, payment or amount the game does not have");
  if (ctx.rules) {
    // An exchange gives at most a store of what it gives and asks at most what a store holds; a
    // boost costs at most its dearest price. What it gives may show in the next report.
    std::map<int, double> owned;
    for (const ItemAmount& item : ctx.storage.items(ctx.accountId)) owned[item.itemId] = item.amount;
    const auto limits = simulation::rules::storeLimits(ctx.rules->catalogue(), owned);
    const int received = resourceOf(t.type);
    const int paid = resourceOf(t.sourceType);
    const bool coins = t.type == 254 && t.sourceType == 254 && t.sourceCount == 0;
    const bool givesResource = received >= 0 && received != 8;
    if (!coins &&
        (t.type == 254 || (givesResource && t.count > limits[static_cast<std::size_t>(received)] + 1) ||
         (paid == 8 ? t.sourceCount > kDearestBoost : t.sourceCount > limits[static_cast<std::size_t>(paid)] + 1))) {
      return Refusals::refuse(cmd::request::kBuyItem, "trade beyond what a store holds", ctx) ? CommandOutcome::Refused
                                                                                              : CommandOutcome::Failed;
    }
    // What it takes must be in the village now (or can have come in since its last report), and
    // the next report must show it paid.
    if (!coins && t.sourceCount > 0) {
      bool failed = false;
      if (!StatusCheck::charge(paid, t.sourceCount, ctx, failed)) {
        if (failed) return CommandOutcome::Failed;
        return Refusals::refuse(cmd::request::kBuyItem, "trade the village cannot pay", ctx) ? CommandOutcome::Refused
                                                                                             : CommandOutcome::Failed;
      }
    }
    if (givesResource) {
      const double count = t.count;
      if (!StatusCheck::grant(
              ctx.accountId,
              [count, received](simulation::rules::KnownGrants& g) {
                g.amount[static_cast<std::size_t>(received)] += count;
              },
              ctx))
        return CommandOutcome::Failed;
    }
  }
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
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  addRates(ctx);
  return CommandOutcome::Answered;
}

}  // namespace server
