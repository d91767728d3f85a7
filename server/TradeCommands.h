// TradeCommands: completed exchanges the player reports (85, reply 185) and the exchange rates
// (95, reply 195; also sent with status reports so clients keep current rates). A report names a
// known trade code or an item id and finite, non-negative amounts.
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

namespace server {

class TradeCommands {
public:
  static CommandOutcome buyItem(PayloadReader r, CommandContext& ctx);
  static CommandOutcome rates(PayloadReader r, CommandContext& ctx);
  static void addRates(CommandContext& ctx);
};

}  // namespace server
