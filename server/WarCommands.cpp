#include "server/WarCommands.h"

#include "server/BattleRerun.h"
#include "server/Refusals.h"
#include "server/RuleBook.h"
#include "server/SecureRandom.h"
#include "server/StatusCheck.h"
#include "server/StatusCommands.h"
#include "server/TargetMatching.h"
#include "server/WarTimers.h"

#include "net/protocol/CommandIds.h"
#include "war/BattleBounds.h"

namespace server {

namespace cmd = net::protocol;

using namespace reply;

namespace {

// Soldiers are job 4 of the status.
double soldiersOf(const PlayerStatus& status) {
  return status.jobs[4];
}

// Items 4 to 21 arm soldiers or fortify the village: what a target fights with.
bool isWarItem(std::int32_t id) {
  return id >= 4 && id <= 21;
}

// Both outputs are set before the look-ups, so an account without a clan, or whose clan is not
// found, gets flag 0 and three blanks, the same width as a real short form.
void clanMark(std::uint32_t accountId, CommandContext& ctx, std::int32_t& flag, std::string& shortForm) {
  flag = 0;
  shortForm = "   ";
  if (const auto clanId = ctx.storage.clanOf(accountId)) {
    if (const auto clan = ctx.storage.findClan(*clanId)) {
      flag = clan->flag;
      shortForm = clan->shortForm;
    }
  }
}

MsgPack::ElementPtr itemRows(const std::vector<ItemAmount>& items) {
  MsgPack::ElementVector rows;
  for (const ItemAmount& item : items) {
    if (isWarItem(item.itemId)) rows.push_back(list(entries(i(item.itemId), f(item.amount))));
  }
  return list(std::move(rows));
}

// Shows a target; with the rule checks the server keeps what it showed, which a permission and
// the battle's result are then checked against. False only when storage failed.
bool addTarget(std::uint32_t id, CommandContext& ctx) {
  const auto status = ctx.storage.findStatus(id);
  if (!status) return true;
  std::int32_t flag = 0;
  std::string shortForm;
  clanMark(id, ctx, flag, shortForm);
  const std::vector<ItemAmount> items = ctx.storage.items(id);
  ctx.replies.add(cmd::reply::kWarTarget,
                  entries(u(id), f(soldiersOf(*status)), s(shortForm), i(flag), itemRows(items)));
  if (!ctx.rules) return true;
  WarOffer offer{ctx.accountId, id, ctx.now, soldiersOf(*status), {}};
  for (const ItemAmount& item : items) {
    if (isWarItem(item.itemId)) offer.items.push_back(item);
  }
  return ctx.storage.putWarOffer(offer);
}

// Costs of an item in food, water and production, from the rule book's catalogue.
war::rules::ItemCosts itemCosts(const RuleBook& rules) {
  return [&rules](int id, std::array<double, 3>& costs) {
    const catalogue::ItemSetting* item = rules.records().item(id);
    if (!item) return false;
    costs = {static_cast<double>(item->getFoodCost()), static_cast<double>(item->getWaterCost()),
             static_cast<double>(item->getProductionCost())};
    return true;
  };
}

// Two new targets for the sender, matched by strength (TargetMatching) among a random sample
// of the players that reported a status.
std::vector<std::uint32_t> matchedOpponents(CommandContext& ctx) {
  constexpr std::size_t kSample = 24;
  const auto own = ctx.storage.findStatus(ctx.accountId);
  const auto clan = ctx.storage.clanOf(ctx.accountId);
  std::vector<MatchCandidate> candidates;
  for (std::uint32_t id : ctx.storage.randomOpponents(ctx.accountId, kSample)) {
    const auto status = ctx.storage.findStatus(id);
    const auto account = ctx.storage.findAccount(id);
    if (!status || !account) continue;
    MatchCandidate c;
    c.id = id;
    c.army = soldiersOf(*status);
    // The world's practice villages are the accounts it was made with, at time 0.
    c.practice = account->createdAt == 0;
    c.clanMate = clan && ctx.storage.clanOf(id) == clan;
    c.newcomer = ctx.now < account->createdAt + ctx.settings.newcomerSeconds;
    candidates.push_back(c);
  }
  const MatchRules rules{ctx.settings.matchBandPercent / 100.0};
  return chooseTargets(ctx.accountId, own ? soldiersOf(*own) : 0.0, candidates, 2, rules,
                       [](std::uint32_t n) { return SecureRandom::below(n); });
}

}  // namespace

bool WarCommands::plausibleResult(const BattleRecord& b, const std::optional<PlayerStatus>& attacker,
                                  const std::optional<PlayerStatus>& target) {
  if (!attacker || !target) return false;
  if (b.lost != 0 && b.lost != 1) return false;
  if (b.soldiers < 0 || b.kills < 0 || b.loot < 0 || b.loot > kMaxLoot) return false;
  // Armies change between two status reports (training, losses), so the bounds leave room.
  if (b.soldiers > WarCommands::withMargin(soldiersOf(*attacker))) return false;
  if (b.kills > WarCommands::withMargin(soldiersOf(*target))) return false;
  if (b.kills == 0 && b.loot > 0) return false;  // loot comes only from fallen defenders
  return true;
}

namespace {

// What a list or a challenge costs by the server's own timers: nothing when free, else its price,
// charged when the last accepted status can pay it (the next report must show it paid). False
// when it cannot: the request is refused and counted, nothing changed.
bool payTimer(bool free, double price, const char* reason, CommandContext& ctx, CommandOutcome& outcome) {
  if (free || !ctx.rules) return true;
  bool failed = false;
  if (StatusCheck::chargeGold(price, ctx, failed)) return true;
  if (failed) {
    outcome = CommandOutcome::Failed;
  } else {
    outcome =
        Refusals::refuse(cmd::request::kBattlePlayer, reason, ctx) ? CommandOutcome::Refused : CommandOutcome::Failed;
  }
  return false;
}

}  // namespace

CommandOutcome WarCommands::target(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(4);
  r.u32(1);
  const std::int32_t type = r.i32(2);
  const std::uint32_t id = r.u32(3);
  if (!r.ok() || type < 0 || type > 2) return ctx.refuse(kUnreadablePayload);
  const WarTimers timers = ctx.rules ? StatusCheck::timers(ctx) : WarTimers{};
  CommandOutcome outcome = CommandOutcome::Answered;
  // The targets to show, chosen before anything is charged.
  std::vector<std::uint32_t> shown;
  if (type == 0) {
    // The client completes its list after two answers; with one opponent in the world it gets
    // that one twice rather than waiting for an answer that never comes.
    shown = matchedOpponents(ctx);
    if (shown.size() == 1) shown.push_back(shown.front());
  } else if (type == 1) {
    if (id != ctx.accountId && ctx.storage.findStatus(id)) shown.push_back(id);
  } else {
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t member : ctx.storage.members(id)) {
      if (member != ctx.accountId && ctx.storage.findStatus(member)) candidates.push_back(member);
    }
    if (!candidates.empty())
      shown.push_back(candidates[SecureRandom::below(static_cast<std::uint32_t>(candidates.size()))]);
  }
  // No one to fight: refused, so the screen that asked is told instead of waiting.
  if (shown.empty()) return ctx.refuse("no one to fight");
  if (type == 0) {
    // A new list is free once the refresh period has passed, or after a battle (the war screen
    // refreshes when one it started ends); sooner the player pays the refresh price.
    if (!payTimer(wartimers::refreshIsFree(timers, ctx.now), wartimers::kRefreshPrice,
                  "a refresh of war targets without the gold", ctx, outcome))
      return outcome;
  } else {
    // A player or clan challenged again before its timer ran out only after the reset price was
    // paid, unless it is revenge on a player whose attack on the sender came since.
    const ChallengeKind kind = type == 1 ? ChallengeKind::Player : ChallengeKind::Clan;
    bool free = true;
    if (const auto at = wartimers::runningChallenge(timers, kind, id, ctx.now)) {
      const auto attack = type == 1 ? ctx.storage.lastBattleBy(id) : std::nullopt;
      free = attack && attack->targetId == ctx.accountId && attack->time >= *at;
    }
    if (!payTimer(free, wartimers::kChallengeResetPrice, "a challenge before its timer without the gold", ctx, outcome))
      return outcome;
  }
  for (std::uint32_t target : shown) {
    if (!addTarget(target, ctx)) return CommandOutcome::Failed;
  }
  if (ctx.rules && !StatusCheck::keepTimers(
                       [&](WarTimers& t) {
                         if (type == 0)
                           wartimers::noteList(t, ctx.now);
                         else
                           wartimers::noteChallenge(t, type == 1 ? ChallengeKind::Player : ChallengeKind::Clan, id,
                                                    ctx.now);
                       },
                       ctx))
    return CommandOutcome::Failed;
  return CommandOutcome::Answered;
}

CommandOutcome WarCommands::battleRequest(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  const std::uint32_t targetId = r.u32(1);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  bool granted = targetId != ctx.accountId && ctx.storage.findStatus(targetId).has_value() &&
                 ctx.storage.findStatus(ctx.accountId).has_value();
  // An army needs a rest between battles.
  if (const auto last = ctx.storage.lastBattleBy(ctx.accountId)) {
    if (ctx.now < last->time + ctx.settings.battleCooldownSeconds) granted = false;
  }
  // With the rule checks, only a target the server showed this attacker, not too long ago.
  if (granted && ctx.rules) {
    const auto offer = ctx.storage.findWarOffer(ctx.accountId, targetId);
    if (!offer || ctx.now > offer->offeredAt + ctx.settings.warOfferSeconds) {
      granted = false;
      if (!Refusals::count("battle with a target never shown", ctx)) return CommandOutcome::Failed;
    }
  }
  if (granted && !ctx.storage.putBattleGrant({ctx.accountId, targetId, ctx.now})) return CommandOutcome::Failed;
  // The war screen asks for new targets when the battle ends: that list is free.
  if (granted && ctx.rules && !StatusCheck::keepTimers([](WarTimers& t) { wartimers::noteBattle(t); }, ctx))
    return CommandOutcome::Failed;
  // Every battle fought moves the attacker's morale, reported or not.
  if (granted && !StatusCheck::grant(
                     ctx.accountId, [](simulation::rules::KnownGrants& g) { g.battles += 1; }, ctx))
    return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kBattlePermission, entries(i(granted ? 1 : 0), u(0)));
  return CommandOutcome::Answered;
}

CommandOutcome WarCommands::battleResult(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(8);
  r.i32(1);
  BattleRecord b;
  b.attackerId = ctx.accountId;
  b.targetId = r.u32(2);
  b.lost = r.i32(3);
  b.loot = r.real(4);
  b.kills = r.real(5);
  b.soldiers = r.real(6);
  const auto items = StatusCommands::itemList(r.array(7, StatusCommands::kMaxItems));
  if (!r.ok() || !items) return ctx.refuse(kUnreadablePayload);
  b.items = *items;
  b.time = ctx.now;
  const auto grant = ctx.storage.findBattleGrant(ctx.accountId);
  auto refuse = [&](const char* reason) {
    if (!ctx.rules) return ctx.refuse(reason);
    return Refusals::refuse(cmd::request::kSendBattleResult, reason, ctx) ? CommandOutcome::Refused
                                                                          : CommandOutcome::Failed;
  };
  if (!grant || grant->targetId != b.targetId || ctx.now > grant->grantedAt + ctx.settings.battleGrantSeconds)
    return refuse("battle result without a permission");
  const auto attacker = ctx.storage.findStatus(ctx.accountId);
  if (!ctx.rules && !plausibleResult(b, attacker, ctx.storage.findStatus(b.targetId)))
    return ctx.refuse("an implausible battle result");
  if (ctx.rules) {
    // The shape, then the soldiers: no more than the attacker's village can hold (an army grows
    // fast between two reports: a villager trains in a tenth of a second).
    if (!attacker || (b.lost != 0 && b.lost != 1) || b.soldiers < 0 || b.kills < 0 || b.loot < 0 || b.loot > kMaxLoot)
      return refuse("malformed battle result");
    std::map<int, double> owned;
    for (const ItemAmount& item : ctx.storage.items(ctx.accountId)) owned[item.itemId] = item.amount;
    const double room =
        std::max(simulation::rules::storeLimits(ctx.rules->catalogue(), owned)[0], attacker->resources[0]);
    if (b.soldiers > room + 1) return refuse("more soldiers than the village holds");
    // The outcome against the army as it was shown to the attacker.
    const auto offer = ctx.storage.findWarOffer(ctx.accountId, b.targetId);
    if (!offer) return refuse("battle result against a target never shown");
    std::map<int, double> weapons;
    for (const ItemAmount& item : offer->items) weapons[item.itemId] = item.amount;
    const auto why =
        war::rules::checkResult(offer->soldiers, weapons, b.lost == 0, b.kills, b.loot, itemCosts(*ctx.rules));
    if (why != war::rules::ResultImplausible::None) return refuse(war::rules::resultImplausibleName(why));
    // The server fights the attack again with draws of its own: the attacker's army as its last
    // accepted status and items show it, the target's as it was shown. Villagers turn soldier in
    // an instant, so the attacker fields the soldiers it claims, up to the change a player can
    // make before the next report and never more than the people its last status counted. A win
    // no run gives or comes close to, or more kills than the runs allow, did not happen.
    const double fielded = std::min(
        {b.soldiers, withMargin(soldiersOf(*attacker)), std::max(soldiersOf(*attacker), attacker->resources[0])});
    // Weapons bought since the report count alike: the claimed ones (as the battle left them) up
    // to the same change.
    std::map<int, double> armed = owned;
    for (const ItemAmount& item : b.items) {
      if (!isWarItem(item.itemId)) continue;
      double& count = armed[item.itemId];
      count = std::max(count, std::min(item.amount, withMargin(count)));
    }
    const war::rules::BattleArmy own{fielded, armed};
    const war::rules::BattleArmy enemy{offer->soldiers, weapons};
    const RerunVerdict verdict = BattleRerun::judge(
        *ctx.rules, own, enemy, attacker->resources[5],
        BattleRerun::seedOf(grant->attackerId, grant->targetId, grant->grantedAt), b.lost == 0, b.kills);
    if (b.lost == 0 && !verdict.winPossible(offer->soldiers))
      return refuse("a win the server's runs of the battle do not give");
    if (b.kills > verdict.mostKillsAllowed(offer->soldiers))
      return refuse("kills beyond the server's runs of the battle");
  }
  const PlayerScore points{b.lost == 0 ? 1.0 : 0.0, b.loot, b.kills};
  if (!ctx.storage.removeBattleGrant(ctx.accountId) || !ctx.storage.addBattle(b) ||
      !ctx.storage.addScore(ctx.accountId, ctx.period(), points))
    return CommandOutcome::Failed;
  // A won attack brings its loot home into one of food, water and production (the client draws
  // which), and may pay battle coins.
  const double loot = b.lost == 0 ? b.loot : 0.0;
  const bool won = b.lost == 0;
  if (!StatusCheck::grant(
          ctx.accountId,
          [loot, won](simulation::rules::KnownGrants& g) {
            for (int r : {1, 2, 3}) g.amount[static_cast<std::size_t>(r)] += loot;
            if (won) g.wonAttacks += 1;
          },
          ctx))
    return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kBattleResultTaken, entries(i(0), u(0)));
  return CommandOutcome::Answered;
}

CommandOutcome WarCommands::offlineResults(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  r.u32(1);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  MsgPack::ElementVector rows;
  for (const BattleRecord& b : ctx.storage.undeliveredAttacksOn(ctx.accountId)) {
    std::int32_t flag = 0;
    std::string shortForm;
    clanMark(b.attackerId, ctx, flag, shortForm);
    // The defender's view: it won when the attacker lost.
    rows.push_back(list(entries(u(b.attackerId), u(b.time), i(static_cast<std::int32_t>(b.soldiers)),
                                i(b.lost != 0 ? 1 : 0), i(flag), s(shortForm))));
    if (!ctx.storage.markDelivered(b.id)) return CommandOutcome::Failed;
  }
  ctx.replies.add(cmd::reply::kOfflineAttacks, entries(list(std::move(rows))));
  return CommandOutcome::Answered;
}

bool WarCommands::deliverOnlineAttacks(CommandContext& ctx) {
  for (const BattleRecord& b : ctx.storage.undeliveredAttacksOn(ctx.accountId)) {
    std::int32_t flag = 0;
    std::string shortForm;
    clanMark(b.attackerId, ctx, flag, shortForm);
    ctx.replies.add(cmd::reply::kAttack,
                    entries(u(b.attackerId), i(0), f(b.soldiers), u(b.time), i(flag), s(shortForm), itemRows(b.items)));
    if (!ctx.storage.markDelivered(b.id)) return false;
    // The client replays the attack, and the replay moves its morale.
    if (!StatusCheck::grant(
            ctx.accountId, [](simulation::rules::KnownGrants& g) { g.battles += 1; }, ctx))
      return false;
  }
  return true;
}

CommandOutcome WarCommands::onlineResults(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  r.u32(1);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  return deliverOnlineAttacks(ctx) ? CommandOutcome::Answered : CommandOutcome::Failed;
}

}  // namespace server
