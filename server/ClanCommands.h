// ClanCommands: the clan list (72, reply 172), the own clan (73, replies 173 / 133), clan and
// player names (74, 75; replies 174, 175 / 135), slogans (83, 84; replies 183, 184), creating,
// joining and leaving clans (79–82; replies 179–182) and member details (92, reply 132). The
// server decides membership: a player is in at most one clan, a clan holds at most 20, only the
// leader removes others or changes the slogan, and a leader who leaves hands the clan to the
// longest-standing member (an emptied clan is removed).
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

namespace server {

class ClanCommands {
public:
  static constexpr std::size_t kMaxMembers = 20;
  static constexpr std::size_t kListedClans = 20;
  static constexpr std::int32_t kFlagCount = 18;
  static constexpr double kClanFee = 10;  // gold the clan screen charges for a new clan

  static CommandOutcome clanList(PayloadReader r, CommandContext& ctx);
  static CommandOutcome ownClan(PayloadReader r, CommandContext& ctx);
  static CommandOutcome clanName(PayloadReader r, CommandContext& ctx);
  static CommandOutcome playerName(PayloadReader r, CommandContext& ctx);
  static CommandOutcome createClan(PayloadReader r, CommandContext& ctx);
  static CommandOutcome joinById(PayloadReader r, CommandContext& ctx);
  static CommandOutcome joinByCode(PayloadReader r, CommandContext& ctx);
  static CommandOutcome kick(PayloadReader r, CommandContext& ctx);
  static CommandOutcome updateSlogan(PayloadReader r, CommandContext& ctx);
  static CommandOutcome slogan(PayloadReader r, CommandContext& ctx);
  static CommandOutcome memberInfo(PayloadReader r, CommandContext& ctx);

  // Takes the account out of its clan, passing leadership on or removing the emptied clan.
  static bool leave(std::uint32_t accountId, std::uint32_t clanId, CommandContext& ctx);
};

}  // namespace server
