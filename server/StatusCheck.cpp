/*
 * Judges a player's reported village against the last accepted one and keeps account of what the
 * server granted or charged in between. A report waits in ctx.pendingStatus until an item list, a
 * second report or finishPacket() sends it to judge(), which stores it or counts a refusal. Grants
 * to the sender made while a report waits collect in ctx.grantsAfterReport, and judge() moves them
 * into the pending grants of the stored check record; other grants go into that record at once.
 * finishPacket() must run after the packet's last command, or a report without a list is not
 * judged.
 */
#include "server/StatusCheck.h"

#include "server/Refusals.h"
#include "server/RuleBook.h"

#include "net/protocol/CommandIds.h"

#include <algorithm>
#include <utility>

namespace server {

namespace rules = simulation::rules;

namespace {

rules::VillageReport villageOf(const PlayerStatus& status, const std::vector<ItemAmount>& items) {
  rules::VillageReport v;
  v.amount = status.resources;
  v.jobs = status.jobs;
  // Should an id occur twice, the last amount wins; itemList() refuses such lists before they get
  // here.
  for (const ItemAmount& item : items) v.items[item.itemId] = item.amount;
  return v;
}

struct Checked {
  ReportCheckRecord record;
  ReportCheckState state;
};

// Hands out a private copy of the account's record. Changes count only once state.write() is put
// into record.state and the record is stored, and a second copy written later would overwrite the
// first.
Checked checkedOf(std::uint32_t accountId, CommandContext& ctx) {
  Checked c;
  c.record = ctx.storage.findReportCheck(accountId).value_or(ReportCheckRecord{});
  c.record.accountId = accountId;
  // A state this version cannot read starts over from the last accepted report.
  if (auto state = ReportCheckState::read(c.record.state)) c.state = *state;
  return c;
}

// Adds the grants of `from` to `to`.
void addGrants(rules::KnownGrants& to, const rules::KnownGrants& from) {
  // A field left out here would be lost when judge() moves grantsAfterReport into the pending
  // grants.
  to.gold += from.gold;
  for (std::size_t r = 0; r < to.amount.size(); ++r) {
    to.amount[r] += from.amount[r];
    to.spent[r] += from.spent[r];
  }
  to.battles += from.battles;
  to.wonAttacks += from.wonAttacks;
  to.goldSpent += from.goldSpent;
}

}  // namespace

CommandOutcome StatusCheck::holdStatus(const PlayerStatus& status, CommandContext& ctx) {
  // A second report in one packet: the first is judged on its own.
  if (ctx.pendingStatus) {
    const PlayerStatus earlier = *ctx.pendingStatus;
    ctx.pendingStatus.reset();
    // Only a storage failure stops the newer report; a refused earlier one does not. This call
    // also moves the grants made between the two reports into the pending ones, where the newer
    // report is judged with them.
    if (judge(net::protocol::request::kPlayerStatus, earlier, std::nullopt, ctx) == CommandOutcome::Failed)
      return CommandOutcome::Failed;
  }
  ctx.pendingStatus = status;
  return CommandOutcome::Answered;
}

CommandOutcome StatusCheck::takeItems(const std::vector<ItemAmount>& items, CommandContext& ctx) {
  if (ctx.pendingStatus) {
    const PlayerStatus status = *ctx.pendingStatus;
    ctx.pendingStatus.reset();
    return judge(net::protocol::request::kPlayerItems, status, items, ctx);
  }
  // A list on its own changes the items at the last accepted amounts, with no time passed.
  PlayerStatus status;
  if (const auto last = ctx.storage.findStatus(ctx.accountId)) {
    // Keeping both old stamps makes judge() count zero seconds for the list, and the next report
    // still gets its full time since the last one.
    status = *last;
  } else {
    const rules::VillageReport start = rules::newVillage();
    status.accountId = ctx.accountId;
    status.resources = start.amount;
    status.jobs = start.jobs;
    const auto account = ctx.storage.findAccount(ctx.accountId);
    status.reportedAt = status.receivedAt = account ? account->createdAt : ctx.now;
  }
  return judge(net::protocol::request::kPlayerItems, status, items, ctx);
}

CommandOutcome StatusCheck::finishPacket(CommandContext& ctx) {
  if (!ctx.pendingStatus) return CommandOutcome::Answered;
  const PlayerStatus status = *ctx.pendingStatus;
  ctx.pendingStatus.reset();
  return judge(net::protocol::request::kPlayerStatus, status, std::nullopt, ctx);
}

bool StatusCheck::grant(std::uint32_t accountId, const std::function<void(rules::KnownGrants&)>& add,
                        CommandContext& ctx) {
  if (!ctx.rules) return true;
  // The held report was made before this grant and cannot show it, so the grant must not count for
  // that report. Another account's grant goes straight to its record.
  if (accountId == ctx.accountId && ctx.pendingStatus) {
    add(ctx.grantsAfterReport);
    return true;
  }
  Checked c = checkedOf(accountId, ctx);
  add(c.state.pending);
  c.record.state = c.state.write();
  return ctx.storage.putReportCheck(c.record);
}

WarTimers StatusCheck::timers(CommandContext& ctx) {
  return checkedOf(ctx.accountId, ctx).state.timers;
}

bool StatusCheck::keepTimers(const std::function<void(WarTimers&)>& change, CommandContext& ctx) {
  Checked c = checkedOf(ctx.accountId, ctx);
  // The change runs between the read and the write of the record, so it must not store the same
  // account's record itself: the write below would overwrite that.
  change(c.state.timers);
  c.record.state = c.state.write();
  return ctx.storage.putReportCheck(c.record);
}

bool StatusCheck::chargeGold(double amount, CommandContext& ctx, bool& failed) {
  return charge(rules::kGold, amount, ctx, failed);
}

// Returns false with `failed` clear when the village cannot pay, and false with `failed` set when
// noting the charge did not work. Needs ctx.rules, which grant() can do without.
bool StatusCheck::charge(int resource, double amount, CommandContext& ctx, bool& failed) {
  failed = false;
  Checked c = checkedOf(ctx.accountId, ctx);
  rules::VillageReport last = rules::newVillage();
  std::uint32_t since = 0;
  if (const auto stored = ctx.storage.findStatus(ctx.accountId)) {
    last = villageOf(*stored, ctx.storage.items(ctx.accountId));
    since = stored->receivedAt;
  } else if (const auto account = ctx.storage.findAccount(ctx.accountId)) {
    since = account->createdAt;
  }
  if (!c.state.started) c.state.budget = rules::budgetFrom(last, since != 0);
  rules::BoundSettings bounds;
  bounds.maxTapsPerSecond = ctx.settings.maxTapsPerSecond;
  // A stamp ahead of the server's clock counts as no time.
  const double seconds = ctx.now > since ? static_cast<double>(ctx.now - since) : 0.0;
  rules::KnownGrants known = c.state.pending;
  // Charges noted earlier in this packet may sit in either place, so both are passed to the
  // ceiling.
  addGrants(known, ctx.grantsAfterReport);
  // Paying with the very last unit is allowed: with a ceiling of 500, a charge of 500 passes and
  // one of 501 does not.
  if (rules::amountCeiling(ctx.rules->catalogue(), bounds, last, seconds, known, c.state.budget, resource) < amount)
    return false;
  const bool gold = resource == rules::kGold;
  const auto i = static_cast<std::size_t>(resource);
  // grant() reads the record afresh and picks where the charge is noted, so the copy in `c` is not
  // written back.
  if (!grant(
          ctx.accountId,
          [amount, gold, i](rules::KnownGrants& g) {
            if (gold)
              g.goldSpent += amount;
            else
              g.spent[i] += amount;
          },
          ctx))
    failed = true;
  return !failed;
}

CommandOutcome StatusCheck::judge(int command, const PlayerStatus& status,
                                  const std::optional<std::vector<ItemAmount>>& items, CommandContext& ctx) {
  Checked c = checkedOf(ctx.accountId, ctx);
  // The last accepted report, or the village the account started with when it was made.
  PlayerStatus last;
  std::vector<ItemAmount> lastItems;
  const auto stored = ctx.storage.findStatus(ctx.accountId);
  if (stored) {
    last = *stored;
    lastItems = ctx.storage.items(ctx.accountId);
  } else {
    const rules::VillageReport start = rules::newVillage();
    last.resources = start.amount;
    last.jobs = start.jobs;
    const auto account = ctx.storage.findAccount(ctx.accountId);
    last.reportedAt = last.receivedAt = account ? account->createdAt : ctx.now;
  }
  const std::vector<ItemAmount>& nextItems = items ? *items : lastItems;
  const rules::VillageReport before = villageOf(last, lastItems);
  const rules::VillageReport after = villageOf(status, nextItems);
  if (!c.state.started) {
    // A village checked from its start; one that reported before the checks began has a past
    // they do not know.
    c.state.budget = rules::budgetFrom(before, !stored);
    c.state.started = true;
  }
  // Time passes by the client's clock, but never faster than the server's since the last report
  // arrived (both stamps may sit anywhere in the time window); a clock that runs backwards gives
  // no time at all.
  double seconds = 0;
  if (status.reportedAt > last.reportedAt) {
    const double byServer = static_cast<double>(ctx.now) - static_cast<double>(last.receivedAt) +
                            static_cast<double>(ctx.settings.timeWindowSeconds);
    // With a window of 300, a client claiming 1000 seconds when the server counts 400 since the
    // last arrival gets min(1000, 700) = 700.
    seconds = std::min(static_cast<double>(status.reportedAt - last.reportedAt), std::max(0.0, byServer));
  }
  rules::BoundSettings bounds;
  bounds.maxTapsPerSecond = ctx.settings.maxTapsPerSecond;
  // The check works on a copy that is kept only on acceptance, so a refused report leaves the
  // stored budget as it was.
  rules::ReportBudget budget = c.state.budget;
  const rules::ReportVerdict verdict =
      rules::checkReport(ctx.rules->catalogue(), bounds, before, after, seconds, c.state.pending, budget);
  // What the server granted after this report was made waits for the next one.
  const rules::KnownGrants later = std::exchange(ctx.grantsAfterReport, rules::KnownGrants{});
  auto addLater = [&later](rules::KnownGrants& g) { addGrants(g, later); };
  if (!verdict.plausible()) {
    Refusals::answer(command, ctx);
    // The old pending grants stay and the later ones join them, as the next report is still
    // compared with the last accepted one. The record must be stored even for a refusal, since
    // ctx.grantsAfterReport is already emptied.
    addLater(c.state.pending);
    c.record.state = c.state.write();
    ++c.record.refusals;
    c.record.lastReason = rules::implausibleName(verdict.why);
    ctx.refusals.push_back({command, c.record.lastReason, true, 0});
    c.record.lastRefusedAt = ctx.now;
    return ctx.storage.putReportCheck(c.record) ? CommandOutcome::Refused : CommandOutcome::Failed;
  }
  PlayerStatus accepted = status;
  // The stored stamp does not go back. If a report stamped 900 were stored as such after one
  // stamped 1000, the next at 1000 could claim those 100 seconds again.
  accepted.reportedAt = std::max(status.reportedAt, last.reportedAt);
  c.state.budget = budget;
  // The accepted report has settled these grants. Clearing must come before addLater(), or the
  // later grants would be wiped too.
  c.state.pending = rules::KnownGrants{};
  addLater(c.state.pending);
  c.record.state = c.state.write();
  if (!ctx.storage.putStatus(accepted) || (items && !ctx.storage.putItems(ctx.accountId, *items)) ||
      !ctx.storage.putReportCheck(c.record))
    return CommandOutcome::Failed;
  return CommandOutcome::Answered;
}

}  // namespace server
