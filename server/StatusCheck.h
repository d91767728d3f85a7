// StatusCheck: the rule checks of a status report (77) and its item list (78) against the
// account's last accepted ones, with the server's rule book (RuleBook). The client sends the two
// in one packet, the list right after the report, so a report is held until its list arrives or
// the packet ends (a report without a list keeps the items as they were), and both are judged
// together: stored when plausible, otherwise not stored, answered as a refusal and counted.
// The grants the server makes between two reports (gifts, loot, trades, battles) are noted here
// for the next report to show. Used only while the server has a rule book.
#pragma once

#include "server/CommandContext.h"
#include "server/ReportCheckState.h"

#include <functional>
#include <optional>
#include <vector>

namespace server {

class StatusCheck {
public:
  // A report that passed the shape checks; held until its list or the end of the packet.
  static CommandOutcome holdStatus(const PlayerStatus& status, CommandContext& ctx);
  // An item list that passed the shape checks: judged with the held report, or alone.
  static CommandOutcome takeItems(const std::vector<ItemAmount>& items, CommandContext& ctx);
  // Judges a report still held when the packet's commands have run.
  static CommandOutcome finishPacket(CommandContext& ctx);

  // Adds what the server granted `accountId` to what its next report may show.
  static bool grant(std::uint32_t accountId, const std::function<void(simulation::rules::KnownGrants&)>& add,
                    CommandContext& ctx);

  // Charges `amount` gold for something the server does (the clan fee): false with nothing
  // charged when even the most gold the village can hold now does not pay it; the next report
  // must show it paid. Storage failure leaves `failed` set.
  static bool chargeGold(double amount, CommandContext& ctx, bool& failed);
  // The same for `amount` of any resource (a trade's payment), against the most of it the
  // village can hold now.
  static bool charge(int resource, double amount, CommandContext& ctx, bool& failed);

  // The sender's war timers (WarTimers) as its check record holds them, and a change of them.
  static WarTimers timers(CommandContext& ctx);
  static bool keepTimers(const std::function<void(WarTimers&)>& change, CommandContext& ctx);

  // The check itself, on a report and its items (none: the items stay as they were).
  static CommandOutcome judge(int command, const PlayerStatus& status,
                              const std::optional<std::vector<ItemAmount>>& items, CommandContext& ctx);
};

}  // namespace server
