// CommandContext: what one command handler works with: the storage (inside the packet's
// transaction), the game settings, the server clock, who sent the packet (the account and device
// key its ticket is bound to), the checks of the shared protocol, and the reply list to append to.
// Not owned by the handlers; lives for one packet.
#pragma once

#include "server/ReplyList.h"
#include "server/ServerConfig.h"
#include "server/Storage.h"

#include "simulation/StatusBounds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

class PacketSeal;
class RuleBook;

// How a command was taken.
enum class CommandOutcome {
  Answered,  // handled (any reply entries are in the list)
  Refused,   // payload of the wrong shape or kind, out of range, not allowed for the sender
  Unknown,   // no such request command
  Failed,    // storage failed: the whole packet must be retried
};

// A request the server refused, for the log (RefusalLog): which, why (a short fixed text that
// names no secret), whether the rule checks refused it, and for a ticket request the account it
// names (not verified: the ticket acts for none yet).
struct RefusalNote {
  int command = 0;
  std::string reason;
  bool ruleCheck = false;
  std::uint32_t namedAccount = 0;
};

// The reason of a request whose payload's fields are missing, of another kind or beyond their
// limits.
inline constexpr const char* kUnreadablePayload = "a payload of the wrong shape";

struct CommandContext {
  Storage& storage;
  const GameSettings& settings;
  const PacketSeal& seal;
  std::uint32_t now = 0;
  std::uint32_t ticket = 0;     // the ticket the packet came under
  std::uint32_t accountId = 0;  // 0 while the ticket is not bound to an account
  std::string deviceKey;        // its digest, as stored
  ReplyList& replies;
  // The game's rules for the checks of reports and results; none: only their shape is checked.
  const RuleBook* rules = nullptr;
  // A status report waiting for the item list that follows it in the packet (StatusCheck).
  std::optional<PlayerStatus> pendingStatus;
  // Grants to the sender made while its report was held: they happened after that report was
  // made, so they count towards the next one.
  simulation::rules::KnownGrants grantsAfterReport;
  // The request being run (GameService sets it) and the refusals of the packet so far.
  int command = 0;
  std::vector<RefusalNote> refusals;

  // Refuses the request being run for `reason` (a short fixed text): noted for the log.
  CommandOutcome refuse(std::string reason, std::uint32_t namedAccount = 0) {
    refusals.push_back({command, std::move(reason), false, namedAccount});
    return CommandOutcome::Refused;
  }

  std::uint32_t period() const { return now / settings.ladderPeriodSeconds; }
  std::uint32_t periodEnd() const { return (period() + 1) * settings.ladderPeriodSeconds; }
};

}  // namespace server
