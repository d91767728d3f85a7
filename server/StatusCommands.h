// StatusCommands: the player's status report (77) and item list (78). A report is stored only when
// it is plausible: every amount finite, non-negative and below a ceiling, happiness and morale
// within 0..100, no more people in jobs than the population, and a time stamp inside the server's
// time window that does not go back behind the last report. Refused reports leave the last good
// one in place. Neither request has a reply command.
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

#include <optional>

namespace server {

class StatusCommands {
public:
  static constexpr double kMaxAmount = 1e12;
  static constexpr std::size_t kMaxItems = 256;
  static constexpr std::int32_t kMaxItemId = 9999;

  static CommandOutcome sendStatus(PayloadReader r, CommandContext& ctx);
  static CommandOutcome sendItems(PayloadReader r, CommandContext& ctx);

  // The report as a status, or none when it is not plausible after `last` (if any).
  static std::optional<PlayerStatus> plausibleStatus(PayloadReader& r, const std::optional<PlayerStatus>& last,
                                                     const CommandContext& ctx);
  // An [[item id, amount]...] list, or none when an entry is malformed or repeated.
  static std::optional<std::vector<ItemAmount>> itemList(PayloadReader list);
};

}  // namespace server
