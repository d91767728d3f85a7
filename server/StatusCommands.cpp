/*
 * Decodes status reports and item lists from the wire and refuses malformed ones before anything
 * is held or stored. With a rule book the decoded values go on to StatusCheck, which decides
 * whether they are stored; without one they are stored directly. Shape, range and clock checks
 * happen here, while comparison with the player's earlier village is left to the rules.
 */
#include "server/StatusCommands.h"

#include "server/Refusals.h"
#include "server/StatusCheck.h"

#include "net/protocol/CommandIds.h"

#include <set>

namespace server {

namespace cmd = net::protocol;

namespace {

bool withinWindow(std::uint32_t stamp, const CommandContext& ctx) {
  // Signed 64-bit values keep the difference of two unsigned stamps from wrapping. Both ends are
  // included: with now at 1000 and a window of 300, 700 and 1300 pass and 699 does not.
  const std::int64_t diff = static_cast<std::int64_t>(stamp) - static_cast<std::int64_t>(ctx.now);
  return diff <= static_cast<std::int64_t>(ctx.settings.timeWindowSeconds) &&
         -diff <= static_cast<std::int64_t>(ctx.settings.timeWindowSeconds);
}

}  // namespace

std::optional<PlayerStatus> StatusCommands::plausibleStatus(PayloadReader& r, const std::optional<PlayerStatus>& last,
                                                            const CommandContext& ctx) {
  if (!r.hasExactly(16)) return std::nullopt;
  PlayerStatus p;
  p.accountId = ctx.accountId;
  p.reportedAt = r.u32(1);
  p.receivedAt = ctx.now;
  // Wire order of the amounts: resources 0, 3, 1, 2, 4 unsigned, then 5, 6, 7, 8 signed.
  static constexpr int kOrder[9] = {0, 3, 1, 2, 4, 5, 6, 7, 8};
  for (std::size_t k = 0; k < 9; ++k) {
    // The last four are read signed so that a negative amount shows as one and is refused below.
    // The value at k = 1 comes from payload index 3 and lands in resources[3].
    const double v = k < 5 ? static_cast<double>(r.u32(2 + k)) : static_cast<double>(r.i32(2 + k));
    p.resources[static_cast<std::size_t>(kOrder[k])] = v;
  }
  double employed = 0;
  for (std::size_t j = 0; j < 5; ++j) {
    p.jobs[j] = static_cast<double>(r.u32(11 + j));
    employed += p.jobs[j];
  }
  if (!r.ok()) return std::nullopt;
  for (double v : p.resources) {
    if (v < 0 || v > kMaxAmount) return std::nullopt;
  }
  if (p.resources[5] > 100 || p.resources[6] > 100) return std::nullopt;
  // The five jobs together may not exceed resource 0: jobs of 3, 2, 0, 0 and 1 make 6, which is
  // refused when resource 0 is 5.
  if (employed > p.resources[0]) return std::nullopt;
  if (!withinWindow(p.reportedAt, ctx)) return std::nullopt;
  // With the rules, a clock that runs backwards gains nothing (StatusCheck); without, it is refused.
  if (!ctx.rules && last && p.reportedAt < last->reportedAt) return std::nullopt;
  return p;
}

// One bad pair refuses the whole list. An empty list is valid and gives an empty vector, which is
// not the same as none.
std::optional<std::vector<ItemAmount>> StatusCommands::itemList(PayloadReader list) {
  if (!list.ok()) return std::nullopt;
  std::vector<ItemAmount> items;
  std::set<std::int32_t> seen;
  for (std::size_t k = 0; k < list.size(); ++k) {
    PayloadReader pair = list.array(k, 2);
    if (!pair.hasExactly(2)) return std::nullopt;
    ItemAmount item{pair.i32(0), pair.real(1)};
    if (!pair.ok() || !list.ok()) return std::nullopt;
    if (item.itemId < 0 || item.itemId > kMaxItemId || item.amount < 0 || item.amount > kMaxAmount) return std::nullopt;
    // insert() reports false for an id already seen; a repeated id would leave its amount
    // ambiguous.
    if (!seen.insert(item.itemId).second) return std::nullopt;
    items.push_back(item);
  }
  return items;
}

CommandOutcome StatusCommands::sendStatus(PayloadReader r, CommandContext& ctx) {
  const auto last = ctx.storage.findStatus(ctx.accountId);
  const auto status = plausibleStatus(r, last, ctx);
  if (!status) {
    if (!ctx.rules) return ctx.refuse("malformed report");
    return Refusals::refuse(cmd::request::kPlayerStatus, "malformed report", ctx) ? CommandOutcome::Refused
                                                                                  : CommandOutcome::Failed;
  }
  // Nothing is stored yet at this point: the answer only says that the report is held, and the
  // verdict follows with the item list or at the packet's end.
  if (ctx.rules) return StatusCheck::holdStatus(*status, ctx);
  return ctx.storage.putStatus(*status) ? CommandOutcome::Answered : CommandOutcome::Failed;
}

CommandOutcome StatusCommands::sendItems(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  r.u32(1);
  const auto items = itemList(r.array(2, kMaxItems));
  if (!r.ok() || !items) {
    if (!ctx.rules) return ctx.refuse("malformed item list");
    return Refusals::refuse(cmd::request::kPlayerItems, "malformed item list", ctx) ? CommandOutcome::Refused
                                                                                    : CommandOutcome::Failed;
  }
  // Judged together with a report held from the same packet, if there is one.
  if (ctx.rules) return StatusCheck::takeItems(*items, ctx);
  return ctx.storage.putItems(ctx.accountId, *items) ? CommandOutcome::Answered : CommandOutcome::Failed;
}

}  // namespace server
