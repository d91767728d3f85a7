// Refusals: the one place that says how a refused report or request is answered, so that a
// client always hears back (never silence) and a change of those answers is made here alone.
// Each uses a reply the client already handles without harm: a status report or item list is
// answered with 194 (a sequence step only), a battle result with 188, a trade with 185 and a clan
// creation with 179 (an error the clan screen shows no text for), each
// carrying a non-zero code where the accepted answer carries 0; the client reads none of them.
// The refusal is also counted on the account's check record with its reason, for the operator.
#pragma once

#include "server/CommandContext.h"

#include <string>

namespace server {

class Refusals {
public:
  // Why a request was refused, as the reply's code.
  static constexpr std::int32_t kImplausible = 1;
  // A clan creation the village cannot pay for: an error code the client shows no text for.
  static constexpr std::int32_t kClanFeeUnpaid = 5;

  // Adds the refusal answer of request `command` to the reply list, and counts it against the
  // sender with `reason`. False only when storage failed.
  static bool refuse(int command, const std::string& reason, CommandContext& ctx);
  // Only the answer (the refusal is counted elsewhere or not at all).
  static void answer(int command, CommandContext& ctx);
  // Only the count.
  static bool count(const std::string& reason, CommandContext& ctx);
};

} // namespace server
