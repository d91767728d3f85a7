// LadderCommands: the victory, rob and slay ladders (requests 70, 86, 71; replies 170, 186, 171)
// and rank gifts (reply 177). Points count per ladder period; a ladder request or a status report
// is also where a finished period is closed: the first one after a period ends (from any process)
// hands the places of that period their gifts by the protocol's gift tables, which then go out
// with the winner's next victory-ladder request or status report (every playing client reports,
// so players in no clan, who never ask for the clan ladders, get their slay gifts too).
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

namespace server {

class LadderCommands {
public:
  static constexpr std::size_t kLadderRows = 10;

  // 70 answers all three ladders and any waiting gifts; 71 and 86 their own ladder.
  static CommandOutcome ladders(int command, PayloadReader r, CommandContext& ctx);
  // Gives the places of `period` their gifts unless that period was closed already.
  static bool closePeriod(std::uint32_t period, CommandContext& ctx);
  // Closes the last period if no one did yet and adds the sender's waiting gifts (177) to the
  // replies, handing each out once; false when storage failed.
  static bool giveGifts(CommandContext& ctx);

private:
  static void clanLadder(Ladder ladder, CommandContext& ctx);
  static void slayLadder(CommandContext& ctx);
};

}  // namespace server
