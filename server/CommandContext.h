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

namespace server {

class PacketSeal;
class RuleBook;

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

  std::uint32_t period() const { return now / settings.ladderPeriodSeconds; }
  std::uint32_t periodEnd() const { return (period() + 1) * settings.ladderPeriodSeconds; }
};

// How a command was taken.
enum class CommandOutcome {
  Answered,  // handled (any reply entries are in the list)
  Refused,   // payload of the wrong shape or kind, out of range, not allowed for the sender
  Unknown,   // no such request command
  Failed,    // storage failed: the whole packet must be retried
};

}  // namespace server
