/*
 * Turns hair requests into storage calls and replies. Each handler reads its fields through a
 * PayloadReader and refuses the request when ok() is false, before it acts on what it read. Upload
 * unpacks size and place from one number each and stores the hair under the context's account;
 * download packs them back the same way.
 */
#include "server/HairCommands.h"

#include "net/protocol/CommandIds.h"
#include "net/protocol/HairShapes.h"

namespace server {

namespace cmd = net::protocol;

using namespace reply;

std::size_t HairCommands::cellLimit(std::int32_t level) {
  const auto& limits = cmd::kHairShapeCells;
  // Zero for an unknown level leaves no room for cells, and the check keeps the index below inside
  // the table.
  if (level < 1 || level > static_cast<std::int32_t>(limits.size())) return 0;
  return limits[static_cast<std::size_t>(level - 1)];
}

CommandOutcome HairCommands::upload(int command, PayloadReader r, CommandContext& ctx) {
  r.hasExactly(8);
  HairRecord hair;
  hair.ownerId = ctx.accountId;
  hair.level = command - cmd::request::kHairShapeFirst + 1;
  const std::int32_t size = r.i32(1);
  const std::int32_t place = r.i32(2);
  PayloadReader cells = r.array(3, cellLimit(hair.level));
  r.u32(4);
  r.u32(5);
  r.u32(6);
  r.i32(7);
  if (!r.ok() || size < 0 || place < 0 || size > 0xFF || place > 0xFF) return ctx.refuse(kUnreadablePayload);
  // Width and x sit in the high four bits, height and y in the low four: size 53 (0x35) is 3 wide
  // and 5 high. The range check above keeps each at 15 or less.
  hair.width = size / 16;
  hair.height = size % 16;
  hair.x = place / 16;
  hair.y = place % 16;
  const auto count = static_cast<std::size_t>(hair.width * hair.height);
  if (hair.width < 1 || hair.height < 1 || hair.x + hair.width > 16 || hair.y + hair.height > 16 ||
      count > cellLimit(hair.level) || cells.size() != count)
    return ctx.refuse("a hair outside its grid or with the wrong number of cells");
  for (std::size_t k = 0; k < count; ++k) {
    const std::int32_t colour = cells.i32(k);
    if (!cells.ok() || colour < 0 || colour > kMaxColour) return ctx.refuse("a hair cell of no colour the game has");
    hair.cells.push_back(colour);
  }
  hair.createdAt = ctx.now;
  // Uploading the same hair again (a retry) answers the hair already stored.
  for (const HairRecord& stored : ctx.storage.hairsOf(ctx.accountId, 1)) {
    // Place counts too: the same hair moved by one cell is stored as a new one.
    if (stored.level == hair.level && stored.width == hair.width && stored.height == hair.height &&
        stored.x == hair.x && stored.y == hair.y && stored.cells == hair.cells) {
      ctx.replies.add(cmd::reply::kOwnHairId, entries(u(stored.id)));
      return CommandOutcome::Answered;
    }
  }
  const auto id = ctx.storage.addHair(hair);
  // A storage failure is reported as Failed, not as a refusal of the client's request.
  if (!id) return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kOwnHairId, entries(u(*id)));
  return CommandOutcome::Answered;
}

CommandOutcome HairCommands::download(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  PayloadReader ids = r.array(1, 5);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const std::uint32_t id = ids.u32(k);
    if (!ids.ok()) return ctx.refuse(kUnreadablePayload);
    const auto hair = ctx.storage.findHair(id);
    // An id with no stored hair is skipped, so the client may get fewer replies than it asked for.
    if (!hair) continue;
    MsgPack::ElementVector cells;
    for (std::int32_t c : hair->cells) cells.push_back(i(c));
    // The level picks the reply command: level 1 gives kHairShapeFirst itself, level 3 the id two
    // above it.
    ctx.replies.add(cmd::reply::kHairShapeFirst - 1 + hair->level,
                    entries(u(hair->id), i(hair->width * 16 + hair->height), i(hair->x * 16 + hair->y), i(hair->level),
                            list(std::move(cells))));
  }
  return CommandOutcome::Answered;
}

CommandOutcome HairCommands::tradeList(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  r.u32(1);
  r.i32(2);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  MsgPack::ElementVector rows;
  for (const HairRecord& hair : ctx.storage.tradeHairs(ctx.accountId, kTradeHairs)) {
    rows.push_back(list(entries(u(hair.id), u(hair.ownerId))));
  }
  ctx.replies.add(cmd::reply::kTradeHairs, entries(list(std::move(rows))));
  return CommandOutcome::Answered;
}

}  // namespace server
