// HairCommands: hair uploads (41–48, one per hair level, reply 149 with the new id), hair downloads
// (49, replies 141–148 by level) and the traded-hair list (93, reply 193). An upload must fit its
// level: a rectangle of at most 15 × 15 cells inside the 16 × 16 grid, with no more cells than the
// level allows and exactly one colour index per cell. Uploading the owner's newest hair again
// answers its stored id, so a retried upload makes no second copy.
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

namespace server {

class HairCommands {
public:
  static constexpr std::int32_t kMaxColour = 255;
  static constexpr std::size_t kTradeHairs = 8;

  // Cells a hair of the level (1..8) may have.
  static std::size_t cellLimit(std::int32_t level);

  static CommandOutcome upload(int command, PayloadReader r, CommandContext& ctx);
  static CommandOutcome download(PayloadReader r, CommandContext& ctx);
  static CommandOutcome tradeList(PayloadReader r, CommandContext& ctx);
};

}  // namespace server
