// Refusals: the one place that says how a refused report or request is answered, so that a
// client always hears back (never silence) and a change of those answers is made here alone.
// Each gets the refusal the protocol defines for its request (RefusalReply: the general refusal
// naming a status report, item list, trade or battle result), and a clan creation its own failure
// reply 179 with the fee-unpaid error.
// The refusal is also counted on the account's check record with its reason, for the operator,
// and noted for the log as a refusal of the rule checks (RefusalLog).
#pragma once

#include "server/CommandContext.h"

#include <string>

namespace server {

class Refusals {
public:
  // Adds the refusal answer of request `command` to the reply list, and counts it against the
  // sender with `reason`. False only when storage failed.
  static bool refuse(int command, const std::string& reason, CommandContext& ctx);
  // Only the answer (the refusal is counted elsewhere or not at all).
  static void answer(int command, CommandContext& ctx);
  // Only the count.
  static bool count(const std::string& reason, CommandContext& ctx);
};

}  // namespace server
