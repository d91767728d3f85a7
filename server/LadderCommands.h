// LadderCommands: the victory, rob and slay ladders (requests 70, 86, 71; replies 170, 186, 171)
// and rank gifts (reply 177). Points count per ladder period; a ladder request is also where a
// finished period is closed: the first request after a period ends (from any process) hands the
// top places of that period their gifts, which then go out with the winners' next ladder replies.
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

namespace server {

class LadderCommands {
public:
  static constexpr std::size_t kLadderRows = 10;

  // 70 answers all three ladders and any waiting gifts; 71 and 86 their own ladder.
  static CommandOutcome ladders(int command, PayloadReader r, CommandContext& ctx);
  // Gold for a place on a closed ladder (0 past the gift places).
  static std::int32_t giftAmount(std::uint32_t rank);
  // Gives the places of `period` their gifts unless that period was closed already.
  static bool closePeriod(std::uint32_t period, CommandContext& ctx);

private:
  static void clanLadder(Ladder ladder, CommandContext& ctx);
  static void slayLadder(CommandContext& ctx);
};

} // namespace server
