// WarCommands: war targets (76, reply 176), battle permission (91, reply 191), battle reports
// (88, reply 188) and the attacks made on a player (90, reply 190 for the time away; 87 and the
// status report, reply 187, while playing). A report counts only against a permission granted for
// that target a short while before, and only when it is plausible against the last statuses: no
// more soldiers than the attacker reported, no more kills than the target fields (each with a
// margin for the change since the last report), no loot without kills. Each attack is shown to its target once.
// With the rule checks the server keeps the war timers (WarTimers): a refresh of targets or a
// challenge before its timer costs its price, and is refused when the village cannot pay it.
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

#include <algorithm>

namespace server {

class WarCommands {
public:
  static constexpr double kMaxLoot = 1e9;
  // An army size as reported, plus the change a player can make before the next report.
  static double withMargin(double reported) { return reported + std::max(10.0, reported * 0.5); }

  static CommandOutcome target(PayloadReader r, CommandContext& ctx);
  static CommandOutcome battleRequest(PayloadReader r, CommandContext& ctx);
  static CommandOutcome battleResult(PayloadReader r, CommandContext& ctx);
  static CommandOutcome offlineResults(PayloadReader r, CommandContext& ctx);
  static CommandOutcome onlineResults(PayloadReader r, CommandContext& ctx);
  // Appends reply 187 for every attack on the sender not shown yet and marks them shown.
  static bool deliverOnlineAttacks(CommandContext& ctx);

  // Whether a report fits the statuses: attacker soldiers, target soldiers, kills and loot.
  static bool plausibleResult(const BattleRecord& battle, const std::optional<PlayerStatus>& attacker,
                              const std::optional<PlayerStatus>& target);
};

}  // namespace server
